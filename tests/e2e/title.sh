#!/usr/bin/env bash
# The title screen and the main menu from the game's test-scene program (scene "title-en": the
# default bindings, the shipped stages, fixed random draws), driven by the first keyboard set
# (arrows, jump SLASH, attack PERIOD): the title left alone until its attract demo runs; then a
# press, the main menu's intro with the rising bubbles, the top page, the Start page, back, the
# Bonus page, and Escape back to the title. In Chinese the title
# and the main menu after skipping its intro.
set -euo pipefail
export GLURB_SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"

press() { echo "$1 down $2"; echo "$(($1 + 2)) up $2"; }

# Left alone: the title, then the demo match 25 s in (after the fade to black and back).
run_scene title-en 60 en/title.png 1800 en/demo.png

{
  press 30 SLASH                       # the title leaves for the main menu, with its intro
  press 450 SLASH                      # Start
  press 510 DOWN                       # onto Online (its screens: online_lobby.sh)
  press 530 PERIOD                     # attack: back to the top page
  press 570 DOWN; press 580 DOWN       # Options, Bonus
  press 590 SLASH                      # the Bonus page
  press 650 ESCAPE                     # back to the title
} > "$SHOTS/menu.txt"
run_scene title-en --input "$SHOTS/menu.txt" 250 en/bubbles.png 440 en/menu-top.png 500 en/menu-start.png \
  640 en/menu-bonus.png 700 en/back-to-title.png
out="$SHOTS/title-en.out"

{ press 30 SLASH; press 100 SLASH; } > "$SHOTS/skip.txt"
run_scene title-zh --input "$SHOTS/skip.txt" 20 zh/title.png 160 zh/menu.png

for shot in en/title en/demo en/bubbles en/menu-top en/menu-start en/menu-bonus en/back-to-title zh/title zh/menu; do
  check_golden "$shot.png" "title/$shot.png"
done
finish_goldens
