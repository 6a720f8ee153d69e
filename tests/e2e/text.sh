#!/usr/bin/env bash
# Text: TrueType text in the default font with each border style, and bitmap-font text wrapped and
# aligned in the content tree's bitmap font and the built-in font.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
run_scene text-ttf-borders 3 ttf-borders.png
run_scene text-bitmap-wrapped 3 bitmap-wrapped.png
check_golden ttf-borders.png text/ttf-borders.png
check_golden bitmap-wrapped.png text/bitmap-wrapped.png
finish_goldens
