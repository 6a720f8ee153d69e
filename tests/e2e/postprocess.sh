#!/usr/bin/env bash
# Post-processing on the GL context, headless: the picture through colour inversion and then
# scanlines with a band rolling down over uTime, at two frames; and where no GL can be made, the
# scene that makes a pass stops with a clear error instead of drawing without it.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
ASAN_OPTIONS="$(gl_asan_options)" run_scene postprocess-chain 3 chain-3.png 40 chain-40.png
check_golden chain-3.png postprocess/chain-3.png
check_golden chain-40.png postprocess/chain-40.png
finish_goldens

# No EGL driver to be found: constructing the pass fails with the reason.
set +e
__EGL_VENDOR_LIBRARY_FILENAMES=/nonexistent/none.json "$scene_program" --scene postprocess-chain --headless \
  --frames 2 > "$SHOTS/nogl.out" 2>&1
status=$?
set -e
if [ "$status" -ne 255 ] || ! grep -q "Error : No OpenGL ES 2.0 context could be made" "$SHOTS/nogl.out"; then
  echo "without GL the scene should stop with a clear error (exit $status):"; cat "$SHOTS/nogl.out"; exit 1
fi
echo "postprocess: ok"
