#!/usr/bin/env bash
# The engine test-scene program: it lists its scenes, refuses an unknown one with exit code 2, and
# the empty scene fills the 960x540 window with its background colour.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
"$scene_program" --list | grep -q "^  empty "
set +e
"$scene_program" --scene no-such-scene --headless --frames 1 2>/dev/null; rc=$?
set -e
[ "$rc" -eq 2 ] || { echo "unknown scene gave exit code $rc"; exit 1; }
run_scene empty 3 empty.png
check_golden empty.png engine/empty.png
finish_goldens
