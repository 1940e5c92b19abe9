#!/usr/bin/env bash
# Runs every test program of a build ($1, default build/test) once whole, its cases in a shuffled
# order of a fixed seed (SEED, default 20261228), JOBS programs at a time, each under its own
# virtual display as ctest's run has one. ctest runs each case in a process of its own, which hides
# a case that leaves state (a translator, settings, a style, files) for the next one: this run
# shows it. The caller passes the environment of the ctest run (the Makefile's TEST_ENV); programs
# ctest runs under the C.UTF-8 locale and in UTC (tests/CMakeLists.txt) get them here too.
# Logs go to <build>/shuffle/<program>.log; any failing program fails the run.
set -uo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$(cd "${1:-$root/build/test}" && pwd)"
seed="${SEED:-20261228}"
jobs="${JOBS:-$(nproc)}"
logs="$build/shuffle"
rm -rf "$logs"
mkdir -p "$logs"

fixed_locale=" $(sed -n '/^set(vf_fixed_locale_tests/,/)/p' "$root/tests/CMakeLists.txt" |
  sed 's/set(vf_fixed_locale_tests//; s/)//' | tr -s ' \n' '  ') "

run_one() {
  local program="$1" name
  name="${program#test_}"
  local extra=()
  if [[ "$fixed_locale" == *" $name "* ]]; then
    extra=(LC_ALL=C.UTF-8 TZ=UTC)
  fi
  # ctest's working folder for the programs.
  # The program's wall and processor seconds (with the display server's) go to <program>.time.
  if (cd "$build/tests" && /usr/bin/time -f "%e %U %S" -o "$logs/$program.time" \
        env "${extra[@]}" timeout 1800 xvfb-run -a -s "-screen 0 1280x1024x24" \
        "./$program" --gtest_shuffle --gtest_random_seed="$seed") >"$logs/$program.log" 2>&1; then
    echo "ok     $program"
  else
    echo "FAILED $program (log: $logs/$program.log)"
    return 1
  fi
}
export -f run_one
export build logs seed fixed_locale

start=$(date +%s)
programs=$(cd "$build/tests" && find . -maxdepth 1 -name 'test_*' -type f -perm -u+x -printf '%f\n' | sort)
if [[ -z "$programs" ]]; then
  echo "shuffle-tests: no test programs in $build/tests" >&2
  exit 1
fi
results=$(printf '%s\n' $programs | xargs -P "$jobs" -I{} bash -c 'run_one "$@"' _ {})
status=$?
failed=$(grep -c '^FAILED' <<<"$results" || true)
total=$(wc -l <<<"$programs")
grep '^FAILED' <<<"$results" || true
# The processor time of the run and the programs that took most of it.
for program in $programs; do
  [[ -f "$logs/$program.time" ]] && echo "$program $(tail -n 1 "$logs/$program.time")"
done >"$logs/times.txt"
awk '{ printf "%8.1f s processor %8.1f s wall  %s\n", $3 + $4, $2, $1 }' "$logs/times.txt" | sort -gr | head -n 10
cpu=$(awk '{ s += $3 + $4 } END { printf "%.1f", s / 60 }' "$logs/times.txt")
echo "shuffle-tests: $total programs, seed $seed, $jobs at a time, $failed failed, $(( $(date +%s) - start )) s, $cpu processor-min"
[[ $status -eq 0 && $failed -eq 0 ]]
