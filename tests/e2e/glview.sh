#!/usr/bin/env bash
# A GL view between software-drawn layers: the game's picture under a shader-drawn portal, a sign
# and a gem over it. Headless (EGL), compared with goldens at two frames; then, where Xvfb is
# installed, the same scene in a real window on its own SDL GL context, whose screenshot (read back
# from the window) must show the same picture.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
ASAN_OPTIONS="$(gl_asan_options)" run_scene glview-layers 3 layers-3.png 30 layers-30.png
check_golden layers-3.png glview/layers-3.png
check_golden layers-30.png glview/layers-30.png
finish_goldens

if ! command -v xvfb-run > /dev/null 2>&1; then
  echo "glview: ok (no Xvfb here: the windowed run was skipped)"
  exit 0
fi
# The window system's libraries keep a D-Bus allocation to the end (leak checking builds).
export LSAN_OPTIONS="suppressions=$repo_root/tests/platform/lsan_window_system.supp"
env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy ASAN_OPTIONS="$(gl_asan_options)" timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' \
  "$scene_program" --scene glview-layers --frames 3 --screenshot "3:$SHOTS/window-3.png" > "$SHOTS/window.out" 2>&1 || {
  echo "the windowed run failed:"; cat "$SHOTS/window.out"; exit 1; }
# The window shows no engine cursor until the pointer moves (up to 200 pixels in the corner).
if [ "${GLURB_UPDATE_GOLDENS:-0}" != 1 ]; then
  check_golden window-3.png glview/layers-3.png --max-pixels 200
  finish_goldens
fi
echo "glview: ok"
