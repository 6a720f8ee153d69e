#!/usr/bin/env bash
# The intro as a fresh start shows it: the real program started headless in English with fixed
# random draws (the fireflies' and the wings' starts), the engine splash, then the whole intro
# (from frame 221, the presented-by scene first), then the title screen; every scene at the middle
# of its time on screen, and the arena scene's end revealing the title, against
# tests/e2e/golden/intro/. No line may be written once start-up has loaded its data (a missing
# picture or sound would be). Then the intro's arena scene in Chinese (Simplified) from the game's
# test-scene program: it reveals the Chinese title, then the Chinese title screen follows.
set -euo pipefail
export GLURB_SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"
game="$bin_dir/$(basename "$1")"

# A frame of the first intro by its clock: the intro's first step is frame 221 (clock -2.5 s).
at() { awk -v t="$1" 'BEGIN { printf "%d", 220 + int((t + 2.5) * 60 + 0.5) }'; }
# scene, then the middle of its time on screen (seconds on the intro clock)
scenes=(
  "01-presented-by:-1.25" "02-sun:2.575" "03-jungle:5.967" "04-comic:7.542" "05-king-and-knight:10.358"
  "06-elemental:12.775" "07-jump:13.883" "08-teleport:15.092" "09-angel-and-devil:16.65"
  "10-yee-haw:19.15" "11-wizard:23.008" "12-second-jump:26.058" "13-rainbow:27.35"
  "14-beam-and-bop:28.425" "15-bomb:30.242" "16-neon-genesis:32.075" "17-wing-and-wave:34.083"
  "18-thief:36.433" "19-arena:39.667" "20-title-revealed:41.9")
args=()
for entry in "${scenes[@]}"; do
  args+=(--screenshot "$(at "${entry#*:}"):$SHOTS/en/${entry%%:*}.png")
done
args+=(--screenshot "2950:$SHOTS/en/21-title.png")
mkdir -p "$SHOTS/en" "$SHOTS/zh"
LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= "$game" --headless --seed 7 --frames 2950 "${args[@]}" \
  > "$SHOTS/en.out" 2>&1 || { echo "glurbgame failed:"; cat "$SHOTS/en.out"; exit 1; }

# after_loading OUT: the lines written after start-up's data was loaded.
after_loading() { sed '1,/finished loading levels/d' "$1"; }
if [ -n "$(after_loading "$SHOTS/en.out")" ]; then
  echo "lines written during the intro:"; after_loading "$SHOTS/en.out"; exit 1
fi

run_scene intro-zh 280 zh/20-title-revealed.png 340 zh/21-title.png
if [ -n "$(after_loading "$SHOTS/intro-zh.out")" ]; then
  echo "lines written during the Chinese intro:"; after_loading "$SHOTS/intro-zh.out"; exit 1
fi

for entry in "${scenes[@]}"; do check_golden "en/${entry%%:*}.png" "intro/en/${entry%%:*}.png"; done
check_golden en/21-title.png intro/en/21-title.png
check_golden zh/20-title-revealed.png intro/zh/20-title-revealed.png
check_golden zh/21-title.png intro/zh/21-title.png
finish_goldens
