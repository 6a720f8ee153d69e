#!/usr/bin/env bash
# Cameras: one world through two cameras of different zoom and scroll side by side, a fade and a
# flash halfway through, and a substate's half-transparent background over the state below it.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
run_scene two-cameras 3 two-cameras.png
run_scene camera-fade-flash 31 fade-flash-halfway.png
run_scene substate-background 3 substate-background.png
check_golden two-cameras.png cameras/two-cameras.png
check_golden fade-flash-halfway.png cameras/fade-flash-halfway.png
check_golden substate-background.png cameras/substate-background.png
finish_goldens
