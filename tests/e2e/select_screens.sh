#!/usr/bin/env bash
# The character select and the stage select under scripted keys (game scenes, cursor mode):
# - two players pick three glurbs each with their cursors and reach the stage select, where the
#   first player's cursor rests on the random button, moves on to a stage and starts the match;
# - the first player opens a glurb's info card with swap and closes it with jump;
# - four players draft two glurbs each in snake order (only the cursor holding the turn shows).
set -euo pipefail
export GLURB_SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"

cat > "$SHOTS/two.txt" <<'KEYS'
55 down LEFT
55 down DOWN
55 down S
61 up DOWN
61 up S
65 up LEFT
70 down Z
72 up Z
72 down Q
74 up Q
80 down LEFT
80 down S
89 up S
93 up LEFT
100 down Z
100 down Q
102 up Z
102 up Q
110 down LEFT
110 down S
119 up S
123 up LEFT
130 down Z
130 down Q
132 up Z
132 up Q
245 down RIGHT
266 up RIGHT
280 down Z
282 up Z
KEYS
run_scene select-characters-2p --input "$SHOTS/two.txt" 50 two-start.png 105 two-picking.png 140 two-leaving.png \
  240 stages-random.png 275 stages-arena.png 320 two-end.png
out="$SHOTS/select-characters-2p.out"
for screen in CharacterSelectState StageSelectState GameState; do
  grep -q "screen $screen" "$out" || { echo "never reached $screen:"; cat "$out"; exit 1; }
done

cat > "$SHOTS/card.txt" <<'KEYS'
55 down LEFT
55 down DOWN
61 up DOWN
65 up LEFT
70 down C
72 up C
100 down Z
102 up Z
KEYS
run_scene select-characters-2p --input "$SHOTS/card.txt" 90 card-open.png 110 card-closed.png

run_scene select-characters-4p --input "$repo_root/tests/e2e/data/select_four_input.txt" 62 four-start.png 116 four-drafting.png 200 four-end.png
grep -q "screen StageSelectState" "$SHOTS/select-characters-4p.out" || {
  echo "the draft never finished:"; cat "$SHOTS/select-characters-4p.out"; exit 1; }

for shot in two-start two-picking two-leaving stages-random stages-arena card-open card-closed four-start four-drafting; do
  check_golden "$shot.png" "select/$shot.png"
done
finish_goldens
