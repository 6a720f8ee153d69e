#!/usr/bin/env bash
# An auto-tiled maze drawn from a sheet of wall shapes with the path found between two cells, and
# a ball that falls down a shaft and lands on the maze (separation against the map's tiles).
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
run_scene tilemap-path 3 path-3.png 60 path-60.png
check_golden path-3.png tilemaps/path-3.png
check_golden path-60.png tilemaps/path-60.png
finish_goldens
