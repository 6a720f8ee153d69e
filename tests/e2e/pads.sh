#!/usr/bin/env bash
# Gamepads end to end, from scripted joysticks (`joy` commands), which the game's own pad reader
# finds and reads as input event devices:
# - four pads (three of models the shipped bindings know) steer into the join screen's cauldron and
#   the first one starts: the game mode select comes in with four cursors (game test scene join-en);
# - four pads play a timed match on the meadow (scene match-4pads); the fourth is unplugged in the
#   middle: its glurb stands, the match runs to its game-over overlay;
# - a pad no binding set knows is bound in the options' binding editor (a button to pick the pad,
#   each action twice, Save): the set is written to the user's custombindings.xml; after a restart
#   the game binds the pad with it, and the pad's jump opens the main menu;
# - the controller test screen (CONTROL+SHIFT+C on the title) shows a pad's buttons, axes and hat.
set -euo pipefail
export GLURB_SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"
game="$bin_dir/$(basename "$1")"
fail() { echo "$1"; [ -n "${2:-}" ] && cat "$2"; exit 1; }
press() { echo "$1 down $2"; echo "$(($1 + 2)) up $2"; }
# tap FRAME PAD BUTTON: the pad's button down for four frames.
tap() { echo "$1 joy down $2 $3"; echo "$(($1 + 4)) joy up $2 $3"; }

# Four pads join.
{
  for d in 0 1 3; do echo "1 joy add $d xinput"; done
  echo "1 joy add 2 ps4"
  for d in 0 1 2 3; do echo "20 joy axis $d 1 1"; echo "90 joy axis $d 1 0"; done
  tap 110 0 7                                  # start
} > "$SHOTS/join.txt"
run_scene join-en --input "$SHOTS/join.txt" 105 join/four.png 340 join/modes.png
out="$SHOTS/join-en.out"
[ "$(grep -c "Gamepad connected: Scripted pad" "$out")" = 4 ] || fail "not four pads connected:" "$out"
grep -q "Gamepad connected: Scripted pad 2 (ps4) (bindings: DualShock 4)" "$out" || fail "the ps4 pad unbound:" "$out"
check_golden join/four.png pads/join-four.png
check_golden join/modes.png pads/join-modes.png

# Four pads play; the fourth is unplugged while it runs right.
root="$SHOTS/root"
meadow_root "$root"
{
  for d in 0 1 3; do echo "1 joy add $d xinput"; done
  echo "1 joy add 2 ps4"
  echo "30 joy axis 0 0 1"; echo "30 joy axis 1 0 -1"; echo "30 joy axis 2 0 1"; echo "30 joy axis 3 0 -1"
  tap 90 0 0
  echo "120 joy axis 0 0 0"
  tap 120 1 0
  echo "150 joy axis 1 0 1"; echo "160 joy axis 2 0 0"
  tap 160 2 0
  echo "200 joy axis 3 0 1"; echo "220 joy axis 1 0 0"
  tap 240 0 2                                  # attack
  echo "300 joy remove 3"                      # unplugged while running right
  echo "400 joy axis 0 0 -1"; echo "460 joy axis 0 0 0"
} > "$SHOTS/match.txt"
(cd "$root" && run_scene match-4pads --input "$SHOTS/match.txt" 250 match/playing.png 330 match/unplugged.png \
  1080 match/awards.png)
out="$SHOTS/match-4pads.out"
grep -q "Gamepad disconnected: 3" "$out" || fail "the unplugged pad was not noticed:" "$out"
if grep -q "Error" "$out"; then fail "the scene reported an error:" "$out"; fi
check_golden match/unplugged.png pads/match-unplugged.png
check_golden match/awards.png pads/match-awards.png

# The binding editor makes a set for an unknown pad (keys: arrows and SLASH on the options screen).
{
  echo "1 joy add 0 unknown"
  press 20 RIGHT; press 30 DOWN; press 40 SLASH      # Controls, "New binding"
  tap 60 0 0                                         # this pad
  f=80
  for b in 1 2 3 4 5 6 7 8; do tap $f 0 $b; tap $((f + 16)) 0 $b; f=$((f + 32)); done   # up … start, twice each
  for f in 440 450 460 470; do press $f DOWN; done
  press 490 RIGHT; press 510 SLASH                   # Save
} > "$SHOTS/editor.txt"
run_scene options-en --input "$SHOTS/editor.txt" 430 editor/created.png 530 editor/saved.png
out="$SHOTS/options-en.out"
grep -q "Scripted pad 0 (unknown) (no bindings" "$out" || fail "the unknown pad was bound already:" "$out"
custom="$XDG_DATA_HOME/GlurbGame/controllers/custombindings.xml"
[ -f "$custom" ] || fail "no custombindings.xml written:" "$out"
grep -q '<controller name="Scripted pad 0 (unknown)" icon="9" type="pad">' "$custom" || fail "the set:" "$custom"
grep -q '<jump type="button" id="5"/>' "$custom" || fail "the set's jump:" "$custom"
check_golden editor/created.png pads/editor-created.png

# After a restart the set binds the pad: its jump (button 5) opens the main menu from the title and
# skips the menu's intro.
{
  echo "1 joy add 0 unknown"
  tap 221 0 5                                 # skips the game's intro (after the engine splash)
  tap 320 0 5; tap 400 0 5                    # opens the menu, skips its intro
} > "$SHOTS/restart.txt"
mkdir -p "$SHOTS/restart" "$SHOTS/test"
(cd "$bin_dir" && "$game" --headless --seed 20261214 --frames 480 --input "$SHOTS/restart.txt" \
  --screenshot "480:$SHOTS/restart/menu.png" > "$SHOTS/restart.out" 2>&1) || fail "the restarted game failed:" "$SHOTS/restart.out"
grep -q "Gamepad connected: Scripted pad 0 (unknown) (bindings: Scripted pad 0 (unknown))" "$SHOTS/restart.out" ||
  fail "the saved set was not used after the restart:" "$SHOTS/restart.out"
check_golden restart/menu.png pads/restart-menu.png

# The controller test screen with a pad.
{
  echo "1 joy add 0 ps4"
  press 221 Z                                 # skips the game's intro
  echo "320 down CONTROL"; echo "320 down SHIFT"; press 322 C; echo "326 up SHIFT"; echo "326 up CONTROL"
  echo "340 joy down 0 3"; echo "340 joy down 0 9"; echo "340 joy axis 0 0 -1"; echo "340 joy axis 0 4 0.5"
  echo "340 joy hat 0 1 0"
} > "$SHOTS/test.txt"
(cd "$bin_dir" && "$game" --headless --seed 20261214 --frames 360 --input "$SHOTS/test.txt" --screenshot "360:$SHOTS/test/pad.png" \
  > "$SHOTS/test.out" 2>&1) || fail "the controller test run failed:" "$SHOTS/test.out"
check_golden test/pad.png pads/controller-test.png
finish_goldens
