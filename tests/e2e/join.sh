#!/usr/bin/env bash
# The player join screen and the game mode select from the game's test-scene program, with four
# keyboard players (the two shipped keyboard sets and two from tests/e2e/data/join_controllers/):
# one after another they steer into the cauldron (the labels P1 to P4 in order of arrival, "Press
# start when everyone is ready" from the second), ENTER starts, the screen slides away and the game
# mode select comes in with the four cursors gathered at the top right; the first player's cursor
# then moves onto Elimination, which shows its picture and description. In Russian and Japanese the
# same start with two players. Then the names at their most crowded: a full first row of six keyboard
# sets with long names (English, Russian, Japanese: the names in two bands, the configuration
# message where the banner was, six ready labels over the cauldron), and eight sets, more than a
# row, where only the name of the icon used last shows.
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

# The full row: the six players sink one after another (the fourth to the bottom of the cauldron).
{
  hold 10 12 BACKSPACE         # configuration mode
  hold 40 42 BACKSPACE         # and back
  hold 50 115 S                # WASD & QE keys
  hold 50 115 DOWN             # arrow & . / keys
  hold 50 115 K                # IJKL & UO keys
  hold 50 200 NUMPADFIVE       # number pad keys, down to the bottom
  hold 50 115 F8               # F1 to F8 function keys
  hold 50 115 EIGHT            # 1 to 8 number row keys
} > "$SHOTS/row.txt"
for lang in en ru ja; do
  run_scene "join-row-$lang" --input "$SHOTS/row.txt" 5 "row/$lang-names.png" 30 "row/$lang-config.png" \
    210 "row/$lang-ready.png"
done
{
  hold 30 32 G                 # a player of the second row moves right
  hold 60 70 LEFT              # then the arrow keys' player
  hold 100 165 S               # WASD & QE keys sinks
} > "$SHOTS/crowd.txt"
run_scene join-crowd --input "$SHOTS/crowd.txt" 20 crowd/none.png 50 crowd/second-row.png 90 crowd/arrows.png \
  170 crowd/ready.png

for shot in en/empty en/one en/two en/three en/four en/sliding en/modes en/elimination ru/two ru/modes ja/two ja/modes \
  row/en-names row/en-config row/en-ready row/ru-names row/ru-config row/ru-ready row/ja-names row/ja-config row/ja-ready \
  crowd/none crowd/second-row crowd/arrows crowd/ready; do
  check_golden "$shot.png" "join/$shot.png"
done
finish_goldens
