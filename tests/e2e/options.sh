#!/usr/bin/env bash
# The options screen from the game's test-scene program, driven by the first keyboard set (arrows,
# jump SLASH): in English every page (the gameplay page after a few steps and a page turn, the
# binding editor waiting for a pad, the audio/visual page after a volume and a language change,
# the screen rebuilt in Japanese), then back, which writes the options files; the frame of a
# resolution step; in Japanese, Russian and Chinese the three pages as they open.
set -euo pipefail
export GLURB_SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"

# press FRAME KEY: one key down at FRAME and up two frames later.
press() { echo "$1 down $2"; echo "$(($1 + 2)) up $2"; }
{
  press 40 DOWN; press 50 DOWN        # the mode title, then the stock row
  press 60 RIGHT                      # stock 6 -> 7
  press 70 SLASH                      # switch to time
  press 80 RIGHT                      # 1:30 -> 2:00
  press 90 DOWN; press 100 RIGHT      # draft -> free-for-all
  press 130 UP; press 140 UP          # the stock row, the mode title
  press 150 LEFT                      # turn to the last mode's page
  press 200 UP; press 210 RIGHT       # the Gameplay button, then Controls
  press 250 DOWN; press 260 SLASH     # "New binding": waiting for a pad
} > "$SHOTS/gameplay.txt"
run_scene options-en --input "$SHOTS/gameplay.txt" 30 en/gameplay.png 125 en/gameplay-edited.png \
  200 en/gameplay-turned.png 240 en/controls.png 280 en/controls-waiting.png

{
  press 40 RIGHT; press 50 RIGHT      # Controls, then Audio/Visual
  press 70 DOWN                       # master volume
  echo "80 down LEFT"; echo "140 up LEFT"   # held: 100% steps down faster and faster
  press 150 SLASH                     # mute the master volume
  for f in 160 170 180 190 200; do press $f DOWN; done   # music, sound, resolution, fullscreen, language
  press 210 RIGHT                     # the next language (Japanese), shown in its own name
  press 250 SLASH                     # rebuild the screen in Japanese
  for f in 300 310 320 330 340 350 360; do press $f UP; done   # up to the back button
  press 380 SLASH                     # back: the options files are written
} > "$SHOTS/av.txt"
run_scene options-en --input "$SHOTS/av.txt" 65 en/av.png 240 en/av-language.png 290 en/av-rebuilt-ja.png 400 en/back.png
out="$SHOTS/options-en.out"
grep -q "Back from the options screen" "$out" || { echo "the back button did not leave:"; cat "$out"; exit 1; }
opts="$XDG_DATA_HOME/GlurbGame/options/options.xml"
[ -f "$opts" ] || { echo "no options file written"; exit 1; }
grep -q '<LocaleOptions val="1" auto="false"/>' "$opts" || { echo "language not saved:"; cat "$opts"; exit 1; }
grep -q 'MasterMute="true"' "$opts" || { echo "master mute not saved:"; cat "$opts"; exit 1; }
if grep -q 'MasterVolume="1"' "$opts"; then echo "master volume not lowered:"; cat "$opts"; exit 1; fi
[ "$(cat "$XDG_DATA_HOME/GlurbGame/options/vidoptions.xml")" = '<VideoOptions resolution="3" fullscreen="false"/>' ] ||
  { echo "unexpected video options"; exit 1; }

# The resolution stepped up (960x540 to 1280x720): the frame of the step is drawn whole at the new
# size, with no border around the picture of the old size.
{
  press 40 RIGHT; press 50 RIGHT      # Controls, then Audio/Visual
  for f in 70 80 90 100; do press $f DOWN; done   # master, music and sound volume, resolution
  press 120 RIGHT                     # the next size
} > "$SHOTS/resolution.txt"
run_scene options-en --input "$SHOTS/resolution.txt" 120 en/resolution-step.png

{ press 40 RIGHT; press 80 RIGHT; } > "$SHOTS/pages.txt"
for lang in ja ru zh; do
  run_scene "options-$lang" --input "$SHOTS/pages.txt" 30 "$lang/gameplay.png" 70 "$lang/controls.png" 110 "$lang/av.png"
done

for shot in en/gameplay en/gameplay-edited en/gameplay-turned en/controls en/controls-waiting en/av en/av-language \
             en/av-rebuilt-ja en/back en/resolution-step ja/gameplay ja/controls ja/av ru/gameplay ru/controls ru/av zh/gameplay \
             zh/controls zh/av; do
  check_golden "$shot.png" "options/$shot.png"
done
finish_goldens
