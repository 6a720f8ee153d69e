#!/usr/bin/env bash
# Two glurbs of the shipped roster on the harness stage, played from the keyboard: walking,
# jumping (one from the floor, one onto a platform), an attack press, a switch of glurbs, a
# knock-out with its burst and ghosts, and the respawn with its bubble.
set -euo pipefail
export SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"

cat > "$SHOTS/fight.txt" <<'INPUT'
# player 1: arrows, Z jump, X attack, C swap; player 2: A/D/W/S, G jump, H attack, J swap
5 down RIGHT
5 down A
30 down Z
44 up Z
50 up A
60 up RIGHT
64 down X
65 up X
70 down G
90 up G
100 down C
101 up C
110 down LEFT
150 up LEFT
160 down K
161 up K
INPUT
run_scene glurbs-fight --input "$SHOTS/fight.txt" 40 fight/jump.png 66 fight/attack.png 108 fight/switch.png \
  170 fight/knockout.png 215 fight/ghosts.png 300 fight/respawn.png
for shot in jump attack switch knockout ghosts respawn; do
  check_golden "fight/$shot.png" "glurbs/fight-$shot.png"
done
finish_goldens
