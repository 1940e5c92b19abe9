# Sourced by the demonstration scripts: finds the worker, the test host and the scene tool in the
# build folder given as $1 and ends the script with 1 when one is missing (a build that did not
# finish). $2 names the calling script in the message.
build="$(cd "${1:?build folder}" && pwd)" || exit 1
worker="$build/bin/vestiform"
host="$build/tools/testhost/vestiform-testhost"
scenetool="$build/tools/scene/vestiform-scene"
for program in "$worker" "$host" "$scenetool"; do
  if [ ! -x "$program" ]; then
    echo "$2: $program is missing; build first (make build-release)" >&2
    exit 1
  fi
done

# Whether a host transcript (the host's standard output) reports a failed call or a missing answer,
# and the first line that does.
failure_lines='result -?[1-9]|no answer'
run_failed() { grep -q -E "$failure_lines" "$1"; }
first_failure() { grep -m 1 -E "$failure_lines" "$1"; }
