#!/usr/bin/env bash
# GL drawing against the software rasteriser: every engine and game test scene is drawn both ways
# (headless, GL on EGL: Mesa's software GL where there is no GPU) and the two screenshots must agree
# pixel by pixel within a small tolerance. Scenes where the two still differ by design get a larger
# allowance, named in SCENE_ALLOWANCE with the reason (see docs/PLATFORM.md, "Drawing by GL").
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"

# Per channel, a difference up to this counts as equal (rounding of premultiplied textures and of
# GL's colour arithmetic).
TOLERANCE=3
# Pixels allowed beyond the tolerance in any scene (edges lying exactly on pixel centres).
MAX_PIXELS=64
# Scenes that still differ, as "tolerance:pixels", with the reason.
declare -A SCENE_ALLOWANCE=(
  # Name labels bobbing over the glurbs land a hair (1e-14 pixel) past a texel boundary: the
  # rasteriser's doubles see it, GL's floats do not, so the label's rows shift by one.
  [glurbs-fight]="3:200"
  # A sheet frame at y = 171.5, zoom 3: a pixel centre exactly on a texel boundary, which the
  # rasteriser's inverse matrix (1/3 is no double) puts a hair before it: rows one pixel apart.
  [select-characters-2p]="3:250"
  [select-characters-4p]="3:250"
  # The notice line fades in as a stack of layers at 1% alpha each: GL rounds each blend on its own
  # way, up to 6 levels apart after the stack.
  [options-en]="8:64" [options-ja]="8:64" [options-ru]="8:64" [options-zh]="8:64"
)

frame="${GLURB_GL_FRAME:-20}"
# The scenes run in a copy of the asset tree with the test stage meadow among the levels (the match
# scenes play on it), as tests/e2e/match.sh does.
root="$SHOTS/root"
mkdir -p "$root"
cp -r "$repo_root/assets" "$root/assets"
cp -r "$repo_root/tests/game/glurbLevel/stages/meadow" "$root/assets/levels/"
cp -r "$repo_root/pebblemint" "$root/pebblemint"
# Under the sanitizers (GLURB_SANITIZED=1) every fourth scene is drawn: the sweep is about the two
# paths agreeing, which the release pass checks on every scene.
step=1
[ "${GLURB_SANITIZED:-0}" = 1 ] && step=4
# The scenes to draw, as "program scene".
scenes=()
index=0
for program in engine_test_scene game_test_scene; do
  for scene in $("$bin_dir/$program" --list | awk '{print $1}'); do
    # Scenes that need a second program to meet are not drawn alone.
    case "$scene" in online-host|online-client) continue ;; esac
    index=$((index + 1))
    [ $(((index - 1) % step)) -eq 0 ] || continue
    scenes+=("$program $scene")
  done
done

# draw PROGRAM SCENE MODE: one drawing, its output in $SHOTS/PROGRAM-SCENE-MODE.out and its exit
# status in .status (the drawings run side by side as background jobs).
draw() {
  local program="$1" scene="$2" mode="$3" base="$SHOTS/$1-$2-$3"
  # The GL runs leave the leak check out under the sanitizers (see gl_asan_options); the software
  # runs of the same scenes keep it.
  local options="${ASAN_OPTIONS:-}"
  [ "$mode" = gl ] && options="$(gl_asan_options)"
  local status=0
  (cd "$root" && ASAN_OPTIONS="$options" "$bin_dir/$program" --scene "$scene" --headless --frames "$frame" \
    --draw "$mode" --seed 7 --screenshot "$frame:$base.png") > "$base.out" 2>&1 || status=$?
  echo "$status" > "$base.status"
}

# Every drawing of every scene, as many at once as there are cores to run them (GLURB_JOBS, else
# the cores this process may use: two on CI), each scene's two drawings compared once both are done.
jobs="${GLURB_JOBS:-$(nproc)}"
[ "$jobs" -ge 1 ] 2>/dev/null || jobs=1
running=0
for entry in "${scenes[@]}"; do
  for mode in software gl; do
    if [ "$running" -ge "$jobs" ]; then wait -n || true; running=$((running - 1)); fi
    draw ${entry} "$mode" &
    running=$((running + 1))
  done
done
wait

failures=0
compared=0
for entry in "${scenes[@]}"; do
  read -r program scene <<< "$entry"
  sw="$SHOTS/$program-$scene-software.png" gl="$SHOTS/$program-$scene-gl.png"
  for mode in software gl; do
    [ "$(cat "$SHOTS/$program-$scene-$mode.status" 2>/dev/null)" = 0 ] ||
      { echo "$program $scene failed ($mode):"; cat "$SHOTS/$program-$scene-$mode.out"; exit 1; }
  done
  allowance="${SCENE_ALLOWANCE[$scene]:-$TOLERANCE:$MAX_PIXELS}"
  compared=$((compared + 1))
  mkdir -p "$failure_dir"
  if ! "$pngdiff" "$gl" "$sw" --tolerance "${allowance%%:*}" --max-pixels "${allowance##*:}" \
      --diff "$failure_dir/gl-$scene.diff.png" > "$SHOTS/$scene.diff.txt" 2>&1; then
    cp "$gl" "$failure_dir/gl-$scene.png"
    echo "$program $scene: GL and software differ: $(cat "$SHOTS/$scene.diff.txt") (see $failure_dir/gl-$scene.png)"
    failures=$((failures + 1))
  fi
done
[ "$failures" -eq 0 ] || { echo "$failures of $compared scenes differ"; exit 1; }
echo "gl_drawing: $compared scenes agree"

# In a real window (under Xvfb, where installed) frames drawn by GL (`--draw gl`: on Mesa's software
# GL the window would choose the rasteriser by itself): the screenshot,
# read back from the window, shows the software picture. A still scene: windowed runs keep the real
# clock, not the fixed one. The engine's cursor (172 pixels) stands where the pointer is: in the
# window's middle under Xvfb, in the corner headless.
if ! command -v xvfb-run > /dev/null 2>&1; then
  echo "gl_drawing: no Xvfb here, the windowed run was skipped"
  exit 0
fi
export LSAN_OPTIONS="suppressions=$repo_root/tests/platform/lsan_window_system.supp"
(cd "$root" && env -u SDL_VIDEODRIVER SDL_AUDIODRIVER=dummy timeout 120 xvfb-run -a -s '-screen 0 1280x720x24' \
  "$bin_dir/engine_test_scene" --scene text-ttf-borders --frames "$frame" --draw gl --seed 7 --screenshot "$frame:$SHOTS/window.png") \
  > "$SHOTS/window.out" 2>&1 || { echo "the windowed run failed:"; cat "$SHOTS/window.out"; exit 1; }
reference="$SHOTS/engine_test_scene-text-ttf-borders-software.png"
# (The sampled sweep of the sanitized build may have left the scene out: draw its reference.)
[ -s "$reference" ] || (cd "$root" && "$bin_dir/engine_test_scene" --scene text-ttf-borders --headless --frames "$frame" \
  --draw software --seed 7 --screenshot "$frame:$reference") > "$SHOTS/reference.out" 2>&1 ||
  { echo "the reference run failed:"; cat "$SHOTS/reference.out"; exit 1; }
"$pngdiff" "$SHOTS/window.png" "$reference" --tolerance "$TOLERANCE" \
  --max-pixels 350 || { echo "the window's GL picture differs from the software one"; exit 1; }
echo "gl_drawing: the window draws by GL as the software does"
