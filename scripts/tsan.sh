#!/usr/bin/env bash
# Builds the storage and job-pool concurrency tests with ThreadSanitizer (build/tsan) and runs
# them, or only those whose entry contains one of the arguments (plain substrings, e.g. "product/").
# Any report of ThreadSanitizer fails the run.
#   scripts/tsan.sh --list [SUBSTRING...]   prints the programs (and filters) it would run, and
#                                           fails on an entry that names none, without building.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="$root/build/tsan"
jobs="${JOBS:-$(nproc)}"

export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/vestiform-ccache}"

# The test programs (tests/<folder>/<Name>_test.cpp -> test_<folder>_<Name>); an entry whose source
# does not exist fails the run, so that a moved test cannot drop out unseen. An entry may end in
# ":<gtest filter>" (death tests cannot fork under ThreadSanitizer once the job pool's threads run);
# each pattern of a filter must match a case of the source, or a renamed case would leave the
# program running nothing and passing.
candidates=(
  pixels/DataChannel_concurrency
  pixels/PixelPlane_concurrency
  pixels/ChannelTile
  pixels/TileMemory
  pixels/RasterAlgorithms_concurrency
  pixels/GaussianBlurChannel_concurrency
  pixels/DataPyramid:-DataPyramid.UseFromAnotherThreadIsFatal:DataPyramid.LayoutChecksAreFatalInsideAndErrorsAtTheBoundary
  pixels/PlanePyramid
  pixels/MaskOutline_concurrency
  compositing/DataProcessing_ipol5_concurrency
  document/Scriptable_concurrency
  document/LayerTree_concurrency
  document/LayerCombine_concurrency
  document/WorkJobContext
  formats/native/NativeConcurrency
  formats/psd/PsdTextLayers:PsdTextLayers.TwoThreadsLoadTextAndShapeLayers
  document/ThumbnailThread
  document/SceneGraph_storm
  document/ShapePaths_concurrency
  document/ShapesLayer_concurrency
  panels/adjustments/AdjustmentPanels:AdjustmentPanelsTest.AnEditStorm*
  panels/adjustments/Adj_LUT3D_UI:LUTPanelTest.PreviewsWhileTheGraphRenders
  panels/effects/EffectPanels:EffectPanelsTest.SliderStepsWhileTheGraphRenders
  document/TextLayers_concurrency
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
  product/TFolderIconModel
  product/tools/ThreadTool
  product/tools/ShapeSelectionTool_job
  product/tools/BrushTool
  product/tools/SmartTool_concurrency
  formats/bmp/FileFormatBMP_concurrency
  formats/raw/RawFileFormat_concurrency
  formats/raw/RawDecoderProcess:RawDecoderProcess.RoadsAtOnceRunInDecodersOfTheirOwn:RawDecoderProcess.ACancelAtADecoderStepStopsTheRoad
  document/effects/InnerShadow_concurrency
  document/effects/CoverageEffects_concurrency
  formats/svg/SvgNames_concurrency
  formats/svg/SvgLoad_concurrency
  formats/svg/SvgSave_concurrency
)
# Adjustments rendered on two workers while the interface thread edits a detached copy.
candidates+=(document/adjustments/Adjustments_concurrency)
candidates+=(document/adjustments/HueSaturation_concurrency)
# Seeded noise maps on two threads beside a user of the C library's generator.
candidates+=(document/adjustments/GradientMapNoise_concurrency)
# LUT adjustments loading their tables on two workers while the interface thread edits the library.
candidates+=(document/lut/LUTLibrary_concurrency)
# The selection image's smoothing rows and colour bands on the pool's workers.
candidates+=(workimages/Transcate_PP workimages/DataUtils)
# The shader warm-up's thread and context beside the interface thread's own.
candidates+=(display/ShaderWarmUp)
listing=0
if [[ "${1:-}" == --list ]]; then
  listing=1
  shift
fi
targets=()
declare -A filters=()
patterns=("$@")
selected() {
  [[ ${#patterns[@]} -eq 0 ]] && return 0
  local p
  for p in "${patterns[@]}"; do
    [[ "$1" == *"$p"* ]] && return 0
  done
  return 1
}
missing=0
for entry in "${candidates[@]}"; do
  c="${entry%%:*}"
  selected "$c" || continue
  if [[ ! -f "$root/tests/${c}_test.cpp" ]]; then
    echo "tsan: no test program for the entry $c (tests/${c}_test.cpp)" >&2
    missing=1
    continue
  fi
  targets+=("test_${c//\//_}")
  if [[ "$entry" == *:* ]]; then
    filters["test_${c//\//_}"]="${entry#*:}"
    python3 "$root/scripts/check-program-names.py" --root "$root" --source "tests/${c}_test.cpp" \
      --filter="${entry#*:}" || missing=1
  fi
done
[[ $missing -eq 0 ]] || exit 1
if [[ ${#targets[@]} -eq 0 ]]; then
  echo "tsan: no concurrency tests found${1:+ matching: $*}" >&2
  exit 1
fi
if [[ $listing -eq 1 ]]; then
  for t in "${targets[@]}"; do
    echo "$t${filters[$t]:+ --gtest_filter=${filters[$t]}}"
  done
  exit 0
fi

cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DVF_TSAN=ON -DVF_SANITIZE=OFF >/dev/null
cmake --build "$build" -j "$jobs" --target "${targets[@]}"

export QT_QPA_PLATFORM=offscreen
# Tests on the image window need a display: their GL cases switch their own process to xcb. With
# no display of the caller's, each program gets a virtual one.
display=()
if [[ -z "${DISPLAY:-}" ]] && command -v xvfb-run >/dev/null; then
  display=(xvfb-run -a -s "-screen 0 1280x1024x24")
fi
# The longest history: a report whose earlier access has lost its stack cannot match a suppression.
# The toolkit and the C library are not built with ThreadSanitizer: accesses inside them (the
# toolkit's posted-event queue, the C library's time-zone state) are not ours to judge; ours still
# are, with the toolkit's hand-overs marked in our code (frame/ThreadAnnotations.h).
export TSAN_OPTIONS="ignore_noninstrumented_modules=1:halt_on_error=1:second_deadlock_stack=1:history_size=7:exitcode=66:suppressions=$root/scripts/tsan.supp"
status=0
for t in "${targets[@]}"; do
  echo "== $t =="
  args=()
  if [[ -n "${filters[$t]:-}" ]]; then
    args+=("--gtest_filter=${filters[$t]}")
  fi
  if ! "${display[@]}" "$build/tests/$t" "${args[@]}"; then
    echo "tsan: $t failed" >&2
    status=1
  fi
done
exit $status
