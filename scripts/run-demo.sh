#!/usr/bin/env bash
# What `make run` shows: the worker started as a double click would start it, then one whole filter
# run without the dialog, driven by the test host the way the host editor's plug-in drives it: the
# host's document is a sample scene (or SCENE with its selection MASK), the texture an entry of the
# built-in archive (or TEXTURE), and the document after the run is written as a picture.
#
#   scripts/run-demo.sh BUILD_DIR        (SCENE=FILE MASK=FILE TEXTURE=zipframe://Folder/Name)
#
# A run that the worker or the host reports as failed is printed and recorded in status.txt; the
# script still ends with 0. Missing programs (a build that did not finish) end it with 1.
set -u
# shellcheck source=scripts/demo-programs.sh
. "$(dirname "$0")/demo-programs.sh" "${1:?usage: run-demo.sh BUILD_DIR}" run-demo
out="$build/run"
texture="${TEXTURE:-zipframe://Fabrics/Denim.png}"

message="$("$worker" 2>&1 | head -n 1)"
echo "== vestiform alone says: ${message:-(nothing)}"

mkdir -p "$out" || exit 1
rm -f "$out/result.png" "$out/status.txt"
scene="${SCENE:-}"
mask="${MASK:-}"
if [ -z "$scene" ]; then
  echo "== drawing the sample scene (a folded cloth and a sphere) into $out"
  "$scenetool" --kind both "$out" >/dev/null || exit 1
  scene="$out/scene.png"
  mask="${mask:-$out/mask.png}"
fi
mask_args=()
if [ -n "$mask" ]; then
  mask_args=(--mask "$mask")
else
  echo "== no MASK given: the host has no selection, and the filter refuses to run without one"
fi

echo "== the test host runs the filter on $scene with $texture"
"$host" --worker "$worker" --image "$scene" ${mask_args[@]+"${mask_args[@]}"} --texture "$texture" \
  --out "$out/result.png" run >"$out/calls.txt" 2>"$out/host.log"
status=$?
sed 's/^/   /' "$out/calls.txt"
{
  cat "$out/calls.txt"
  echo "exit status $status"
} >"$out/status.txt"

failed=$status
if [ "$failed" -eq 0 ] && run_failed "$out/calls.txt"; then
  failed=1
fi
if [ "$failed" -eq 0 ] && [ -s "$out/result.png" ]; then
  echo "== done: the re-textured document is $out/result.png"
else
  first="$(first_failure "$out/calls.txt")"
  echo "== the run failed (${first:-no result}, exit status $status); messages in $out/host.log:"
  # The worker's own messages, without the toolkit's informational log lines.
  grep -v -E '\] \[(inf|dbg)\] ' "$out/host.log" | tail -n 5 | sed 's/^/   /'
fi
echo "== status: $out/status.txt"
exit 0
