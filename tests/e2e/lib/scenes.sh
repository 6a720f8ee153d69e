# Shared by the end-to-end scripts that run engine test scenes and compare screenshots with goldens.
# Source it after `set -euo pipefail` with the path of glurbgame in $1:
#
#   source "$(dirname "$0")/lib/scenes.sh" "$1"
#   run_scene sprites-zoom 10 shots/a.png 30 shots/b.png   # scene, then FRAME PATH pairs
#   check_golden shots/a.png sprites/zoom-10.png            # against tests/e2e/golden/sprites/zoom-10.png
#   meadow_root "$SHOTS/root"                              # a data folder with the test stage only
#   finish_goldens
#
# Screenshots go to $SHOTS (a temporary folder, removed at exit unless GLURB_KEEP_SHOTS=1).
# GLURB_UPDATE_GOLDENS=1 writes the screenshots over the goldens instead of comparing (look at each
# one before committing it). A failed comparison leaves the screenshot and a difference picture
# (differing pixels in red) in build/e2e-failures/.
bin_dir="$(cd "$(dirname "$1")" && pwd)"
repo_root="$(pwd)"
scene_program="$bin_dir/${GLURB_SCENE_PROGRAM:-engine_test_scene}"
pngdiff="$bin_dir/tools/pngdiff"
golden_dir="$repo_root/tests/e2e/golden"
failure_dir="$bin_dir/e2e-failures"
SHOTS="$(mktemp -d)"
if [ "${GLURB_KEEP_SHOTS:-0}" != 1 ]; then trap 'rm -rf "$SHOTS"' EXIT; else echo "screenshots in $SHOTS"; fi
# The runs never touch the user's saved data.
export XDG_DATA_HOME="$SHOTS/data"
golden_failures=0

# gl_asan_options: the AddressSanitizer options for a run that draws with GL (GL views, shader
# passes, --draw gl). Such a program ends with the software GL's own drawing threads still running,
# and under the sanitizers (GLURB_SANITIZED=1) the leak check's stop of every thread at exit now and
# then fails itself there ("Tracer caught signal 11 ... LeakSanitizer has encountered a fatal
# error": the checker's fault, not a leak). These runs leave the leak check out under the
# sanitizers; the unit tests of the GL renderer, the GL view and the shader passes keep it in the
# same pass, and every other check of the run (addresses, undefined behaviour, the pictures) stays.
gl_asan_options() {
  local options="${ASAN_OPTIONS:-}"
  [ "${GLURB_SANITIZED:-0}" = 1 ] && options="${options:+$options:}detect_leaks=0"
  echo "$options"
}

# run_scene NAME [--input FILE] FRAME PATH [FRAME PATH ...]: runs the scene headless until the last
# screenshot frame, writing each screenshot to $SHOTS/PATH.
run_scene() {
  local name="$1"; shift
  local args=() last=0
  if [ "${1:-}" = "--input" ]; then args+=(--input "$2"); shift 2; fi
  while [ $# -ge 2 ]; do
    mkdir -p "$(dirname "$SHOTS/$2")"
    args+=(--screenshot "$1:$SHOTS/$2")
    [ "$1" -gt "$last" ] && last="$1"
    shift 2
  done
  "$scene_program" --scene "$name" --headless --frames "$last" "${args[@]}" > "$SHOTS/$name.out" 2>&1 || {
    echo "scene $name failed:"; cat "$SHOTS/$name.out"; exit 1; }
}

# meadow_root DIR: a data folder for the game's test-scene program at DIR (run the program from it):
# the shipped assets with the test stage meadow as the only stage, and the engine's data.
meadow_root() {
  local root="$1"
  mkdir -p "$root/assets"
  cp -r "$repo_root/assets/." "$root/assets/"
  rm -rf "$root/assets/levels" && mkdir -p "$root/assets/levels"
  cp -r "$repo_root/tests/game/glurbLevel/stages/meadow" "$root/assets/levels/"
  cp -r "$repo_root/pebblemint" "$root/pebblemint"
}

# check_golden SHOT GOLDEN [pngdiff options]: SHOT relative to $SHOTS, GOLDEN to tests/e2e/golden.
# keys_to_match: the scripted keys (one command a line) that take the game from start-up to a local
# match, as a player does: jump skips the intro and opens the main menu, Start, Local, both keyboard
# players (arrows and Z; W A S D and Q) steer their icons into the join screen's cauldron, player 1
# picks Shuffle, player 2 the random stage. The match starts at about frame 1430.
keys_to_match() {
  cat <<'KEYS'
# the intro (from frame 221, after the splash): jump skips it
221 down Z
225 up Z
# the title: jump opens the main menu; jump again skips its intro
320 down Z
324 up Z
400 down Z
404 up Z
# Start, then Local
500 down Z
504 up Z
600 down Z
604 up Z
# the join screen: both icons down into the cauldron, then start
720 down DOWN
720 down S
800 up DOWN
800 up S
830 down ENTER
834 up ENTER
# the game mode select: player 1's cursor onto Shuffle, jump
1110 down LEFT
1110 down DOWN
1135 up DOWN
1210 up LEFT
1220 down Z
1224 up Z
# the stage select: player 2's cursor starts on the random stage, jump
1410 down Q
1414 up Q
KEYS
}

check_golden() {
  local shot="$SHOTS/$1" golden="$golden_dir/$2"; shift 2
  [ -s "$shot" ] || { echo "missing screenshot $shot"; golden_failures=$((golden_failures + 1)); return; }
  if [ "${GLURB_UPDATE_GOLDENS:-0}" = 1 ]; then
    mkdir -p "$(dirname "$golden")"; cp "$shot" "$golden"; echo "updated $golden"; return
  fi
  [ -s "$golden" ] || { echo "no golden $golden (run with GLURB_UPDATE_GOLDENS=1 and look at it)"; golden_failures=$((golden_failures + 1)); return; }
  local name; name="$(echo "${golden#"$golden_dir"/}" | tr '/' '_')"
  mkdir -p "$failure_dir"
  if ! "$pngdiff" "$shot" "$golden" --diff "$failure_dir/${name%.png}.diff.png" "$@"; then
    cp "$shot" "$failure_dir/$name"
    echo "differs from golden: $golden (see $failure_dir/$name and its .diff.png)"
    golden_failures=$((golden_failures + 1))
  fi
}

finish_goldens() {
  [ "$golden_failures" -eq 0 ] || { echo "$golden_failures screenshot(s) differ"; exit 1; }
  echo ok
}
