#!/usr/bin/env bash
# A whole four-player match from a scripted input file (the game's test-scene program, scene
# "match-4p", on the test stage meadow): the glurbs running and jumping, the pause opened by
# player 2's start and closed again, the clock running out, and the game-over overlay with its
# awards.
set -euo pipefail
export GLURB_SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"
meadow_root "$SHOTS/root"
# The program reads its assets from the folder it starts in.
(cd "$SHOTS/root" && run_scene match-4p --input "$repo_root/tests/e2e/data/match_4p_input.txt" 250 match.png 320 pause.png 1080 awards.png)
check_golden match.png match/match.png
check_golden pause.png match/pause.png
check_golden awards.png match/awards.png
finish_goldens
