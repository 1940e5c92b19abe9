#!/usr/bin/env bash
# Builds the benchmarks in Release and runs them all (or those whose name matches $1); the display
# benchmarks run under xvfb-run on the xcb platform.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/install-deps.sh"
# Reference libraries the benchmarks compare against; never needed by the product or the tests.
for p in libbenchmark-dev liblcms2-dev libfftw3-dev libopencv-core-dev libopencv-imgproc-dev libopencv-imgcodecs-dev libmagickcore-6.q16-dev libpixman-1-dev libvips-dev libexiv2-dev libpng-dev libspng-dev libturbojpeg0-dev libtiff-dev libopenimageio-dev libavfilter-dev libgsl-dev; do
  dpkg -s "$p" >/dev/null 2>&1 || { apt-get update -qq && apt-get install -y -qq "$p"; }
done
cmake -S "$root" -B "$root/build/bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVF_BUILD_TESTS=OFF -DVF_BUILD_BENCH=ON
cmake --build "$root/build/bench"
for b in "$root"/build/bench/bench/bench_*; do
  [ -x "$b" ] || continue
  case "$(basename "$b")" in *"${1:-}"*) ;; *) continue ;; esac
  echo "== $(basename "$b")"
  case "$(basename "$b")" in
    bench_display_*|bench_view_*|bench_filter_run)
      # The display benchmarks draw through OpenGL in a window: an X server of their own (Mesa's
      # software renderer), with a screen larger than a full-HD viewport. The filter's run times
      # the product window there too.
      xvfb-run -a -s "-screen 0 2560x1600x24" env QT_QPA_PLATFORM=xcb LIBGL_ALWAYS_SOFTWARE=1 \
        "$b" --benchmark_counters_tabular=true ;;
    *) "$b" --benchmark_counters_tabular=true ;;
  esac
done
