#!/usr/bin/env bash
# The credits screen from the game's test-scene program (scenes "credits-<language>": the default
# bindings, the shipped stages and roster), left alone from start to end in English, Japanese,
# simplified Chinese and Russian: a screenshot while each of the seven blocks is in view (with the
# vignette open at that moment), and in English the title screen that follows the natural end.
# Then the credits after a switch to traditional Chinese in the options, in the same run. No run
# may write an error line or show a text without a translation.
set -euo pipefail
export GLURB_SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"

# Frames (60 a second) at which blocks 1-7 stand in view: block 1 beside vignette 1, block 2 after
# vignette 2, 3 beside vignette 5, 4 beside vignette 7, 5 (with the fonts) beside vignette 9, 6
# beside vignette 10, 7 beside the last vignette, and its end during the final music fade.
frames=(330 800 1440 1980 2520 2820 3360 3840)
for lang in en ja zh ru; do
  args=()
  for i in "${!frames[@]}"; do args+=("${frames[$i]}" "$lang/block$((i + 1)).png"); done
  [ "$lang" = en ] && args+=(4020 en/title.png)
  run_scene "credits-$lang" "${args[@]}"
  out="$SHOTS/credits-$lang.out"
  if grep -E "Error|NO TL:|invalid credit line" "$out"; then echo "credits-$lang wrote the lines above"; exit 1; fi
  for i in "${!frames[@]}"; do check_golden "$lang/block$((i + 1)).png" "credits/$lang/block$((i + 1)).png"; done
done
check_golden en/title.png credits/en/title.png

# From the main menu: a press on the title, Bonus, Credits (after its fade), then a jump press
# leaves the credits for the title at once.
press() { echo "$1 down $2"; echo "$(($1 + 2)) up $2"; }
{
  press 30 SLASH                       # the title leaves for the main menu, with its intro
  press 450 DOWN; press 460 DOWN       # Options, Bonus
  press 470 SLASH                      # the Bonus page
  press 530 SLASH                      # Credits
  press 800 SLASH                      # jump: back to the title
} > "$SHOTS/menu.txt"
run_scene title-en --input "$SHOTS/menu.txt" 700 en/from-menu.png 830 en/pressed.png
check_golden en/from-menu.png credits/en/from-menu.png
check_golden en/pressed.png credits/en/pressed.png

# After the language was switched in the options: the title in English, Options, the Audio/Visual
# page's language row stepped to traditional Chinese and the screen rebuilt in it, back to the main
# menu, Bonus, Credits. The credits are whole in that language: the blocks with the headers
# "音樂製作" and "Mac版" (the language's large text and its underline).
{
  press 30 SLASH                       # the title leaves for the main menu, with its intro
  press 450 DOWN; press 470 SLASH      # Options
  press 560 RIGHT; press 570 RIGHT     # Controls, then Audio/Visual
  for f in 590 600 610 620 630 640; do press $f DOWN; done   # master volume ... the language
  for f in 660 670 680 690 700 710 720 730; do press $f RIGHT; done   # eight steps: Chinese (T)
  press 780 SLASH                      # rebuild the screen in it
  for f in 880 890 900 910 920 930 940; do press $f UP; done   # up to the back button
  press 960 SLASH                      # back to the main menu
  press 1160 DOWN; press 1170 DOWN     # Options, Bonus
  press 1180 SLASH                     # the Bonus page
  press 1240 SLASH                     # Credits
} > "$SHOTS/language.txt"
run_scene title-en --input "$SHOTS/language.txt" 2740 zh-t/music.png 3820 zh-t/mac.png
if grep -E "Error|NO TL:|invalid credit line" "$SHOTS/title-en.out"; then echo "the run after the language switch wrote the lines above"; exit 1; fi
check_golden zh-t/music.png credits/zh-t-after-options/music.png
check_golden zh-t/mac.png credits/zh-t-after-options/mac.png
finish_goldens
