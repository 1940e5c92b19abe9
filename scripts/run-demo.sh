#!/usr/bin/env bash
# What `make run` shows: the worker started as a person double-clicking it would start it.
set -u
build="${1:?build folder}"
echo "== vestiform started without the host's three arguments =="
"$build/vestiform"
status=$?
echo "== vestiform exited with status $status =="
exit 0
