#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when something is missing,
# so that a run on a prepared machine costs a second.
set -euo pipefail

packages=(
  build-essential cmake ninja-build ccache pkg-config python3
  # The linker the build takes when present (CMakeLists.txt): much faster than the default one.
  lld
  # clang 14 with its sanitizer and libFuzzer runtimes builds the test configuration and the fuzz
  # targets (Makefile, scripts/fuzz.sh); gcc builds Release.
  clang-14 libclang-rt-14-dev
  qtbase5-dev libqt5svg5-dev qttools5-dev-tools qttranslations5-l10n
  # fontconfig's headers: the application asks it which family draws the interface's Latin text.
  libfontconfig-dev
  libboost-dev libboost-date-time-dev
  zlib1g-dev libjpeg62-turbo-dev libraw-dev libwebp-dev libminizip-dev libdeflate-dev
  libgtest-dev libgmock-dev xvfb xauth libgl1-mesa-dri libgl-dev liblcms2-dev
  imagemagick netpbm libpng-dev
  icc-profiles-free colord-data libgs-common
  # Independent readers and writers of EXIF and IPTC blocks and a JPEG encoder for the tag engine's
  # tests; the product never runs them.
  libimage-exiftool-perl libjpeg-turbo-progs
  # PNG checkers for the PNG writer's tests (pngcheck; pngfix of libpng-tools).
  pngcheck libpng-tools
  # TIFF fixture writers (tiffcp, raw2tiff) and libtiff as the TIFF reader's test oracle; the
  # product never links it.
  libtiff-tools libtiff-dev
  # libwebp's programs (cwebp, dwebp, webpmux, webpinfo) write and check the WebP format's fixtures.
  webp
  # LibRaw's own programs (raw-identify, simple_dcraw) as the RAW format's test oracle.
  libraw-bin
  # The one font of the golden pictures of windows, panels and styles, and the one font of their
  # Chinese and Japanese glyphs, which DejaVu Sans lacks.
  fonts-dejavu-core fonts-droid-fallback
  # Independent readers and writers of the Radiance, ODI and PDF formats' tests: pfstools and
  # ImageMagick convert Radiance pictures, Info-ZIP checks and builds archives, qpdf and poppler
  # check and render the written documents. The product never runs them.
  pfstools qpdf poppler-utils zip unzip
  # Independent appliers and bakers of 3D LUT files for the LUT tests (ffmpeg's lut3d and lut1d
  # filters, OpenColorIO's ociobakelut); the product never runs them.
  ffmpeg opencolorio-tools
  # rsvg-convert, an independent SVG renderer that the SVG reader's pictures and the writer's
  # files are compared with, and xmllint, which checks that every written file is well-formed;
  # the product never runs them.
  librsvg2-bin libxml2-utils
  # An independent reader of PSD and PSB files for the PSD format's tests, run as a program; the
  # product never runs or links it.
  python3-psd-tools
  # GSL's natural cubic spline as the curve model's oracle; the product never links it.
  libgsl-dev
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg -s "$p" >/dev/null 2>&1; then missing+=("$p"); fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
