#!/bin/sh
# Regenerates resources/translations/*.ts from the sources with lupdate, keeping the translations
# already made. Run it after adding, changing or removing a text that the program translates.
set -e
cd "$(dirname "$0")/.."
exec python3 scripts/translations.py update
