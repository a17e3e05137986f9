#!/bin/sh
# Installs what is missing, builds, creates a demo data folder (once) and starts Lading.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
BIN=build/bin
DEMO="$(pwd)/demo"
if [ ! -f "$DEMO/Control.adt" ]; then
    "$BIN/Lading" --new-data-folder "$DEMO" --connect-file "$(pwd)/$BIN"
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display is available, so Lading cannot show its window here."
    echo "The demo data folder is ready in $DEMO; start build/bin/Lading on a desktop to use it."
    exit 0
fi
exec "$BIN/Lading"
