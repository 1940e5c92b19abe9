#!/usr/bin/env bash
# CI's cold run, timed: `.ci/run` (make test VF_WERROR=ON VF_SHUFFLED=ON) on a checkout with no
# build folder and the compiler cache off, pinned to two cores, as on a fresh CI machine with
# nothing cached.
#
#   scripts/ci-time.sh [CHECKOUT]      (default: the checkout holding this script)
#
# CI_TIME_CORES (default 0,1) and CI_TIME_JOBS (default 2) choose the cores and the job count.
# Prints the build and test minutes (wall and processor time: the second stays meaningful when
# something else shares the cores), the build's steps by kind and its slowest steps (.ninja_log),
# ninja's own statistics, and the slowest test cases (ctest's cost data). Logs and the report stay
# in CHECKOUT/build/ci-time/. The checkout's build/test folder is removed first: run it on a fresh
# clone, not on a working tree.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "${1:-$here/..}" && pwd)
cores=${CI_TIME_CORES:-0,1}
jobs=${CI_TIME_JOBS:-2}
out=$src/build/ci-time
export CCACHE_DISABLE=1

rm -rf "$src/build/test" "$out"
mkdir -p "$out"

# phase NAME COMMAND...: runs the command pinned to the cores, its output in NAME.log and its
# wall, user and system seconds (children included) in NAME.time.
phase() {
  local name=$1 TIMEFORMAT="%R %U %S" status=0
  shift
  { time taskset -c "$cores" "$@" >"$out/$name.log" 2>&1; } 2>"$out/$name.time" || status=$?
  return "$status"
}

# The build step alone first (with ninja's statistics), then the whole of `.ci/run`, whose build
# step is then a no-op: the two phases add up to one cold `.ci/run`.
phase build make -C "$src" build-test VF_WERROR=ON VF_SHUFFLED=ON JOBS="$jobs" NINJA_ARGS="-d stats" ||
  { tail -50 "$out/build.log"; exit 1; }
status=0
phase test make -C "$src" test VF_WERROR=ON VF_SHUFFLED=ON JOBS="$jobs" || status=$?

python3 "$here/ci-time-report.py" "$src/build/test" "$out" "$cores" "$jobs" | tee "$out/report.txt"
grep -E "tests passed|tests failed" "$out/test.log" | tee -a "$out/report.txt" || true
exit "$status"
