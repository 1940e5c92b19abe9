#!/usr/bin/env bash
# What `make run` shows: the worker started as a person double-clicking it would start it, then
# driven over the RPC channel by the test host, the way the host editor's plug-in drives it.
set -u
build="${1:?build folder}"
echo "== vestiform started without the host's three arguments =="
"$build/bin/vestiform"
echo "== vestiform exited with status $? =="
host="$build/tools/testhost/vestiform-testhost"
if [ -x "$host" ]; then
  echo "== the test host runs one filter call sequence through the worker =="
  "$host" --worker "$build/bin/vestiform" run
  echo "== the test host exited with status $? =="
fi
exit 0
