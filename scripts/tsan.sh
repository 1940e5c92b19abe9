#!/usr/bin/env bash
# Builds the storage and job-pool concurrency tests with ThreadSanitizer (build/tsan) and runs
# them. Any report of ThreadSanitizer fails the run.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/tsan"
jobs="${JOBS:-$(nproc)}"

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vestiform-ccache}"

# The test programs whose sources exist (tests/<folder>/<Name>_test.cpp -> test_<folder>_<Name>).
candidates=(
  pixels/DataChannel_concurrency
  pixels/PixelPlane_concurrency
  pixels/ChannelTile
  pixels/RasterAlgorithms_concurrency
  pixels/GaussianBlurChannel_concurrency
  compositing/DataProcessing_ipol5_concurrency
  document/Scriptable_concurrency
  frame/SpinLock
  frame/JobsPool
  frame/ProgressData
  colour/ColourThreads
  colour/XFormCacheThreads
  colour/cXForm
  engine/doProcess
  engine/PlaneRescale
  engine/BufferRescale
  engine/ReliefCoordinates
  engine/TextureSynthesis
  engine/TextureSynthesisGolden
  engine/TextureMappingGolden
)
targets=()
for c in "${candidates[@]}"; do
  if [[ -f "$root/tests/${c}_test.cpp" ]]; then
    targets+=("test_${c//\//_}")
  fi
done
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "tsan: no concurrency tests found" >&2
  exit 1
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVF_TSAN=ON -DVF_SANITIZE=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:exitcode=66"
status=0
for t in "${targets[@]}"; do
  echo "== $t =="
  if ! "$build/tests/$t"; then
    echo "tsan: $t failed" >&2
    status=1
  fi
done
exit $status
