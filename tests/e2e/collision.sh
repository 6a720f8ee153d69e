#!/usr/bin/env bash
# Pixel-perfect collision inside camera walls of brick tile blocks (a spinning bar crossing a gem
# and missing it), and tile blocks painted with a fixed seed.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
run_scene collision-pixels 3 pixels-3.png 30 pixels-30.png
check_golden pixels-3.png collision/pixels-3.png
check_golden pixels-30.png collision/pixels-30.png
run_scene tile-blocks 3 tile-blocks.png
check_golden tile-blocks.png collision/tile-blocks.png
finish_goldens
