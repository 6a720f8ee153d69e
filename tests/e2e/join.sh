#!/usr/bin/env bash
# The player join screen and the game mode select from the game's test-scene program, with four
# keyboard players (the two shipped keyboard sets and two from tests/e2e/data/join_controllers/):
# one after another they steer into the cauldron (the labels P1 to P4 in order of arrival, "Press
# start when everyone is ready" from the second), ENTER starts, the screen slides away and the game
# mode select comes in with the four cursors gathered at the top right; the first player's cursor
# then moves onto Elimination, which shows its picture and description. In Russian and Japanese the
# same start with two players.
set -euo pipefail
export GLURB_SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"

# hold FROM TO KEY: the key down at FROM and up at TO.
hold() { echo "$1 down $3"; echo "$2 up $3"; }
{
  hold 30 95 S                 # WASD & QE keys: P1
  hold 100 165 DOWN            # arrow keys: P2
  hold 170 235 K               # IJKL: P3
  hold 240 305 NUMPADFIVE      # number pad: P4
  hold 320 322 ENTER           # start
  hold 530 613 A               # P1's cursor left
  hold 615 624 S               # and down onto Elimination
} > "$SHOTS/four.txt"
run_scene join-en --input "$SHOTS/four.txt" 20 en/empty.png 100 en/one.png 170 en/two.png 240 en/three.png \
  310 en/four.png 340 en/sliding.png 520 en/modes.png 650 en/elimination.png
out="$SHOTS/join-en.out"
if grep -q "Error" "$out"; then echo "the scene reported an error:"; cat "$out"; exit 1; fi

{
  hold 30 95 S
  hold 100 165 DOWN
  hold 180 182 ENTER
} > "$SHOTS/two.txt"
for lang in ru ja; do
  run_scene "join-$lang" --input "$SHOTS/two.txt" 170 "$lang/two.png" 400 "$lang/modes.png"
done

for shot in en/empty en/one en/two en/three en/four en/sliding en/modes en/elimination ru/two ru/modes ja/two ja/modes; do
  check_golden "$shot.png" "join/$shot.png"
done
finish_goldens
