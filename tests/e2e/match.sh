#!/usr/bin/env bash
# A whole four-player match from a scripted input file (the game's test-scene program, scene
# "match-4p", on the test stage meadow): the glurbs running and jumping, the pause opened by
# player 2's start and closed again, the clock running out, and the game-over overlay with its
# awards.
set -euo pipefail
export GLURB_SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"
root="$SHOTS/root"
mkdir -p "$root/assets/levels"
cp -r "$repo_root/assets/." "$root/assets/"
rm -rf "$root/assets/levels" && mkdir -p "$root/assets/levels"
cp -r "$repo_root/tests/game/glurbLevel/stages/meadow" "$root/assets/levels/"
cp -r "$repo_root/pebblemint" "$root/pebblemint"
cat > "$SHOTS/input.txt" <<'INPUT'
30 down RIGHT
30 down A
30 down L
30 down F
90 down Z
100 up Z
120 up RIGHT
120 down Q
130 up Q
150 up A
150 down D
160 up L
160 down U
175 up U
200 up F
200 down V
212 up V
220 up D
240 down X
246 up X
300 down T
304 up T
340 down T
344 up T
400 down LEFT
460 up LEFT
470 down I
480 up I
INPUT
# The program reads its assets from the folder it starts in.
(cd "$root" && run_scene match-4p --input "$SHOTS/input.txt" 250 match.png 320 pause.png 1080 awards.png)
check_golden match.png match/match.png
check_golden pause.png match/pause.png
check_golden awards.png match/awards.png
finish_goldens
