#!/usr/bin/env bash
# Builds the fuzz targets with clang and libFuzzer; runs one ($1) for $2 seconds (default 60).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build/fuzz" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVF_BUILD_TESTS=OFF -DVF_BUILD_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang-14 -DCMAKE_CXX_COMPILER=clang++-14
cmake --build "$root/build/fuzz"
if [ -n "${1:-}" ]; then
  mkdir -p "$root/build/fuzz/corpus/$1"
  "$root/build/fuzz/fuzz/fuzz_$1" -max_total_time="${2:-60}" "$root/build/fuzz/corpus/$1"
fi
