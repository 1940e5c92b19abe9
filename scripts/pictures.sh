#!/usr/bin/env bash
# Before/after pictures a person can judge: the sample cloth and sphere re-textured with textures
# of the built-in archive from several folders, a plain colour, a rotated texture, a texture that follows the relief,
# a 16-bit and a gray document, each run through the test host and the worker as a filter run
# without the dialog.
#
#   scripts/pictures.sh BUILD_DIR
#
# Writes BUILD_DIR/pictures/CASE/{before,after,contact}.png (contact: before | after) and prints
# the list. Ends with 1 when a case failed (its folder then holds host.log), else 0.
set -u
# shellcheck source=scripts/demo-programs.sh
. "$(dirname "$0")/demo-programs.sh" "${1:?usage: pictures.sh BUILD_DIR}" pictures
pictures="$build/pictures"

rm -rf "$pictures"
mkdir -p "$pictures/scenes" || exit 1
draw() { "$scenetool" --size 900x600 "$@" >/dev/null || exit 1; }
draw --kind cloth "$pictures/scenes/cloth"
draw --kind sphere "$pictures/scenes/sphere"
draw --kind both --depth 16 "$pictures/scenes/both-16bit"
draw --kind cloth --gray "$pictures/scenes/cloth-gray"

# name | scene folder | host options (host image modes: 1 gray, 3 RGB, 11 16-bit RGB)
cases=(
  "cloth-denim|cloth|--texture zipframe://Fabrics/Denim.png"
  "cloth-oak|cloth|--texture zipframe://Wood/Oak.jpg"
  "cloth-marble|cloth|--texture zipframe://Stone/Marble.jpg"
  "cloth-crocodile|cloth|--texture zipframe://Leather/Crocodile.png"
  "sphere-denim|sphere|--texture zipframe://Fabrics/Denim.png"
  "sphere-oak|sphere|--texture zipframe://Wood/Oak.jpg"
  "sphere-marble|sphere|--texture zipframe://Stone/Marble.jpg"
  "sphere-crocodile|sphere|--texture zipframe://Leather/Crocodile.png"
  "cloth-colour|cloth|--colour #2E6B8F"
  "sphere-colour|sphere|--colour #C0392B"
  "both-16bit-oak|both-16bit|--image-mode 11 --texture zipframe://Wood/Oak.jpg"
  "cloth-gray-tweed|cloth-gray|--image-mode 1 --texture zipframe://Fabrics/Tweed.jpg"
  "cloth-knit-rotated|cloth|--texture zipframe://Fabrics/Knit.png --rotate 35"
  # Relief follows the shading only when a light direction is given.
  "cloth-cobblestone-relief|cloth|--texture zipframe://Stone/Cobblestone.png --light -0.5,-0.5 --relief 50"
)

failures=0
listing=()
for entry in "${cases[@]}"; do
  IFS='|' read -r name kind options <<<"$entry"
  dir="$pictures/$name"
  mkdir -p "$dir" || exit 1
  cp "$pictures/scenes/$kind/scene.png" "$dir/before.png" || exit 1
  # shellcheck disable=SC2086 # the options are words on purpose
  "$host" --worker "$worker" --image "$dir/before.png" --mask "$pictures/scenes/$kind/mask.png" \
    $options --out "$dir/after.png" run >"$dir/calls.txt" 2>"$dir/host.log"
  status=$?
  if [ "$status" -eq 0 ] && ! run_failed "$dir/calls.txt" && [ -s "$dir/after.png" ] &&
    "$scenetool" --side-by-side "$dir/before.png" "$dir/after.png" "$dir/contact.png" >/dev/null; then
    rm -f "$dir/host.log"
    listing+=("$dir/contact.png   ($options)")
  else
    failures=$((failures + 1))
    listing+=("$dir: FAILED, exit status $status ($options); see $dir/calls.txt and host.log")
  fi
done

echo "Before | after pictures in $pictures:"
printf '  %s\n' "${listing[@]}"
[ "$failures" -eq 0 ] || {
  echo "$failures of ${#cases[@]} runs failed"
  exit 1
}
exit 0
