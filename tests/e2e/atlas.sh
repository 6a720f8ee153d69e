#!/usr/bin/env bash
# Atlas frames: the engine's virtual-input image drawn region by region from the atlas collection
# read from its region table, and the same regions inset by a border; a run-time atlas packed from
# a queue of sixty images and drawn from its frames.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
run_scene atlas-virtual-input 3 virtual-input.png
check_golden virtual-input.png atlas/virtual-input.png
run_scene atlas-packing 3 packing.png
check_golden packing.png atlas/packing.png
finish_goldens
