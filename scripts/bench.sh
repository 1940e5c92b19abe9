#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all (or those whose name matches $1); the display
# benchmarks run under xvfb-run on the xcb platform.
#   scripts/bench.sh --list [MATCH]   prints the benchmarks and how each runs, and fails on a name
#                                     below that no benchmark has, without installing or building.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
# The display benchmarks draw through OpenGL in a window: an X server of their own (Mesa's
# software renderer), with a screen larger than a full-HD viewport. The filter's run times the
# product window there too, and the window's benchmark resizes it there.
display_benchmarks=('bench_display_*' 'bench_view_*' bench_product_window bench_filter_run)
on_display() {
  local pattern
  for pattern in "${display_benchmarks[@]}"; do
    # shellcheck disable=SC2053 # the pattern is a glob on purpose
    [[ "$1" == $pattern ]] && return 0
  done
  return 1
}
if [ "${1:-}" = --list ]; then
  status=0
  for pattern in "${display_benchmarks[@]}"; do
    found=0
    for source in "$root"/bench/*.cpp; do
      # shellcheck disable=SC2053 # the pattern is a glob on purpose
      [[ "bench_$(basename "$source" .cpp)" == $pattern ]] && { found=1; break; }
    done
    [ $found -eq 1 ] || { echo "bench: no benchmark bench/*.cpp is $pattern" >&2; status=1; }
  done
  for source in "$root"/bench/*.cpp; do
    b="bench_$(basename "$source" .cpp)"
    case "$b" in *"${2:-}"*) ;; *) continue ;; esac
    if on_display "$b"; then echo "$b display"; else echo "$b"; fi
  done
  exit $status
fi
"$root/scripts/install-deps.sh"
# Reference libraries the benchmarks compare against; never needed by the product or the tests.
for p in libbenchmark-dev liblcms2-dev libfftw3-dev libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev libmagickcore-6.q16-dev libpixman-1-dev libvips-dev libexiv2-dev libpng-dev libspng-dev libturbojpeg0-dev libtiff-dev libopenimageio-dev libavfilter-dev libgsl-dev libboost-graph-dev; do
  dpkg -s "$p" >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq "$p"; }
done
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVF_BUILD_TESTS=OFF -DVF_BUILD_BENCH=ON
cmake --build "$root/build/bench"
for b in "$root"/build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  case "$(basename "$b")" in *"${1:-}"*) ;; *) continue ;; esac
  echo "== $(basename "$b")"
  if on_display "$(basename "$b")"; then
    xvfb-run -a -s "-screen 0 2560x1600x24" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 \
      "$b" --benchmark_counters_tabular=true
  else
    "$b" --benchmark_counters_tabular=true
  fi
done
