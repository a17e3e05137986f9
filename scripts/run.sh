#!/bin/sh
# Installs what is missing, builds, creates a demo data folder (once) and starts Lading.
set -eu
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh
BIN=build/bin
DEMO="$(pwd)/demo"
if [ ! -f "$DEMO/Control.adt" ]; then
    "$BIN/Lading" --new-data-folder "$DEMO" --connect-file "$(pwd)/$BIN" --demo
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    # No window here: print the demo folder's first bill to a PDF file instead.
    BILLS="$("$BIN/Lading" --data-folder "$DEMO" --list-bills)"
    FIRST="$(printf '%s\n' "$BILLS" | head -n 1)"
    if [ -z "$FIRST" ]; then
        echo "No display is available, and the demo data folder $DEMO holds no bill yet, so there is nothing to print."
        echo "Start build/bin/Lading on a desktop to add bills."
        exit 0
    fi
    "$BIN/Lading" --data-folder "$DEMO" --print-bill "$FIRST" --pdf "$DEMO/bill.pdf"
    echo "No display is available, so Lading printed bill $FIRST to $DEMO/bill.pdf instead of showing its window."
    exit 0
fi
exec "$BIN/Lading"
