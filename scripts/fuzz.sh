#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer; runs one ($1) for $2 seconds (default 60),
# handing any further arguments to libFuzzer.
# A run starts from the seeds fuzz/make-seeds.py writes, the inputs committed under
# fuzz/corpus/NAME and what earlier runs found (build/fuzz/corpus/NAME, where new finds go), with
# fuzz/NAME.dict as its dictionary when there is one. The inputs under fuzz/slow/NAME take seconds
# each in the fuzz build or ask for more than -malloc_limit_mb=256 (pictures and frames as large as
# the limits let a few bytes code): the tests replay them, but a run does not start from them. VF_JOBS limits the build's jobs (default 3).
# VF_FUZZ_CORPUS=DIR takes DIR as the folder of new finds instead. VF_FUZZ_PREBUILT=1 neither
# builds nor writes the seeds (a batch that did both once runs several targets side by side).
# VF_FUZZ_MUTATOR=0 runs the targets of whole TIFF-style files (raw, tiff, ifd) without their TIFF
# directory mutator (fuzz/mutator/), on libFuzzer's byte mutation alone.
#   scripts/fuzz.sh --list   prints the targets with what a run of each starts from, and fails on
#                            a dictionary, a committed corpus or a name here whose target is gone.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# The targets that also start from the machine's ICC profiles.
profile_targets=(colour_profile colour_transform)
if [ "${1:-}" = --list ]; then
  status=0
  for name in "${profile_targets[@]}"; do
    [ -f "$root/fuzz/$name.cpp" ] || { echo "fuzz: no target $name (fuzz/$name.cpp) for the installed profiles" >&2; status=1; }
  done
  for dict in "$root"/fuzz/*.dict; do
    [ -e "$dict" ] || continue
    name="$(basename "$dict" .dict)"
    [ -f "$root/fuzz/$name.cpp" ] || { echo "fuzz: no target $name (fuzz/$name.cpp) for fuzz/$name.dict" >&2; status=1; }
  done
  for corpus in "$root"/fuzz/corpus/*/ "$root"/fuzz/slow/*/; do
    [ -d "$corpus" ] || continue
    name="$(basename "$corpus")"
    folder="$(basename "$(dirname "$corpus")")"
    [ -f "$root/fuzz/$name.cpp" ] || { echo "fuzz: no target $name (fuzz/$name.cpp) for fuzz/$folder/$name" >&2; status=1; }
  done
  for source in "$root"/fuzz/*.cpp; do
    name="$(basename "$source" .cpp)"
    line="fuzz_$name"
    [ -f "$root/fuzz/$name.dict" ] && line+=" dict"
    [ -d "$root/fuzz/corpus/$name" ] && line+=" corpus"
    [ -d "$root/fuzz/slow/$name" ] && line+=" slow"
    [[ " ${profile_targets[*]} " == *" $name "* ]] && line+=" installed-profiles"
    echo "$line"
  done
  exit $status
fi
if [ "${VF_FUZZ_PREBUILT:-0}" != 1 ]; then
  "$root/scripts/install-deps.sh"
  cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVF_BUILD_TESTS=OFF -DVF_BUILD_FUZZ=ON \
    -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
  cmake --build "$root/build/fuzz" -j "${VF_JOBS:-3}" ${1:+--target "fuzz_$1"}
fi
if [ -n "${1:-}" ]; then
  found="${VF_FUZZ_CORPUS:-$root/build/fuzz/corpus/$1}"
  seeds="$root/build/fuzz/seeds"
  mkdir -p "$found"
  [ "${VF_FUZZ_PREBUILT:-0}" = 1 ] || python3 "$root/fuzz/make-seeds.py" "$seeds"
  corpora=("$found")
  for extra in "$seeds/$1" "$root/fuzz/corpus/$1"; do
    [ -d "$extra" ] && corpora+=("$extra")
  done
  # The profile targets also start from the ICC profiles installed on the machine, copied into a
  # folder of the build so that the fuzzer never writes next to them.
  if [[ " ${profile_targets[*]} " == *" $1 "* ]] && [ -d /usr/share/color/icc ]; then
    installed="$root/build/fuzz/installed-profiles/$1"
    rm -rf "$installed"
    mkdir -p "$installed"
    n=0
    while IFS= read -r -d '' f; do
      cp "$f" "$installed/$n-$(basename "$f")"
      n=$((n + 1))
    done < <(find /usr/share/color/icc -type f \( -iname '*.icc' -o -iname '*.icm' \) -print0)
    corpora+=("$installed")
  fi
  # The project's LeakSanitizer suppressions (the system's and the toolkit's libraries only): a
  # leak inside the font library would otherwise end every run of the text targets at once.
  export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
  # Undefined behaviour ends the run like a crash, so that libFuzzer keeps the input that caused it
  # (the fuzz build lets the checks go on by default, and such a report would come without it).
  export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
  # An input that takes over 2 s is written as a slow unit (libFuzzer's default waits for its timeout).
  options=(-max_total_time="${2:-60}" -print_final_stats=1 -report_slow_units=2)
  [ -f "$root/fuzz/$1.dict" ] && options+=(-dict="$root/fuzz/$1.dict")
  # Options after the name and the seconds go to libFuzzer as they are (-rss_limit_mb=...).
  "$root/build/fuzz/fuzz/fuzz_$1" "${options[@]}" "${@:3}" "${corpora[@]}"
fi
