#!/usr/bin/env bash
# What `make window` shows: the filter with its window, end to end. The test host loads the sample
# scene as the host's document, without a selection, and starts vestiform-session, the worker with
# a scripted player in its window, under xvfb-run: the script loads the scene's mask with "Load
# selection", picks Fabrics/Linen.png in the texture library, sets the scale, runs, grabs the
# window and applies. Then the same filter runs on the road without the dialog, with that mask,
# texture and scale, and the two documents are compared.
#
#   scripts/window-demo.sh BUILD_DIR
#
# BUILD_DIR/window/ gets result.png (the window's road), nowindow.png (the road without the
# dialog), host.log, status.txt and the window's pictures shot-loaded.png, shot-processed.png and
# shot-colour.png (ModernGray at interface scale 1.0). A failed road is printed and recorded; the
# script still ends with 0. Missing programs end it with 1.
set -u
# shellcheck source=scripts/demo-programs.sh
. "$(dirname "$0")/demo-programs.sh" "${1:?usage: window-demo.sh BUILD_DIR}" window-demo
session="$build/bin/vestiform-session"
if [ ! -x "$session" ]; then
  echo "window-demo: $session is missing; build first (make build-release)" >&2
  exit 1
fi
if ! command -v xvfb-run >/dev/null; then
  echo "window-demo: xvfb-run is missing (scripts/install-deps.sh installs it)" >&2
  exit 1
fi
out="$build/window"
texture="zipframe://Fabrics/Linen.png"
scale=80

mkdir -p "$out" || exit 1
rm -f "$out"/result.png "$out"/nowindow.png "$out"/shot-*.png "$out"/status.txt "$out"/host.log
echo "== drawing the sample scene (a folded cloth and a sphere) into $out"
"$scenetool" --kind both "$out" >/dev/null || exit 1

# A home of its own: fresh settings in the default style at scale 1.0, no news from the network.
# The selection is shown under a light fill: once the player has typed into the window it is the
# active one, where the marching ants move with the clock and a grab of them never settles.
home="$(mktemp -d)" || exit 1
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/.config/ZENFA"
printf '[General]\nNoInternet=true\nUIScale=1.0\nInitAnts=false\nFillOpacity=0.2\n' \
  >"$home/.config/ZENFA/Vestiform.conf"

cat >"$out/demo.script" <<SCRIPT
# The demonstration: select, pick Linen, set the scale, run, look, apply.
timeout 120
wait loaded
grab PluginUIClass $out/shot-loaded.png
click btnStrokeLoad
answer-file $out/mask.png
wait idle
texture Fabrics/Linen.png
wait idle
set textureScaleParam $scale
click btnRun
wait idle
grab PluginUIClass $out/shot-processed.png
click btnColorSelect
wait idle
grab PluginUIClass $out/shot-colour.png
click btnTextureSelect
wait idle
click btnOK
SCRIPT

echo "== the window's road: the test host runs vestiform-session with $out/demo.script"
HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb \
  xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$host" --worker "$session" --image "$out/scene.png" --ui-script "$out/demo.script" \
  --out "$out/result.png" run >"$out/window-calls.txt" 2>"$out/host.log"
window_status=$?
sed 's/^/   /' "$out/window-calls.txt"

echo "== the road without the dialog: $texture at scale $scale with $out/mask.png"
HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=offscreen \
  "$host" --worker "$worker" --image "$out/scene.png" --mask "$out/mask.png" --texture "$texture" \
  --scale "$scale" --out "$out/nowindow.png" run >"$out/nowindow-calls.txt" 2>>"$out/host.log"
nowindow_status=$?
sed 's/^/   /' "$out/nowindow-calls.txt"

same=no
if [ -s "$out/result.png" ] && [ -s "$out/nowindow.png" ] && cmp -s "$out/result.png" "$out/nowindow.png"; then
  same=yes
fi
{
  echo "window road:"
  cat "$out/window-calls.txt"
  echo "exit status $window_status"
  echo "road without the dialog:"
  cat "$out/nowindow-calls.txt"
  echo "exit status $nowindow_status"
  echo "documents the same: $same"
} >"$out/status.txt"
rm -f "$out/window-calls.txt" "$out/nowindow-calls.txt"

if [ "$window_status" -ne 0 ] || grep -q -E "$failure_lines" <(sed -n '/^window road:/,/^road without/p' "$out/status.txt"); then
  echo "== the window's road failed; the player's and the worker's last messages in $out/host.log:"
  grep -E 'vestiform-session|Exception' "$out/host.log" | tail -n 5 | sed 's/^/   /'
fi
echo "== the documents are the same: $same"
echo "== pictures: $out/result.png, $out/nowindow.png, $out/shot-*.png; status: $out/status.txt"
exit 0
