#!/usr/bin/env bash
# The test stages drawn as a match draws them (build/stage_view), compared with their goldens:
# the meadow (sprites, boxes, platforms, a moving platform, the sun, fireflies, foreground grass),
# the casino (the slot machine spinning and standing) and the packed factory.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
viewer="$bin_dir/stage_view"
stage_root="$SHOTS/root"
mkdir -p "$stage_root/assets/levels"
cp -r "$repo_root/tests/game/glurbLevel/stages/"{meadow,casino,factory} "$stage_root/assets/levels/"
ln -s "$repo_root/pebblemint" "$stage_root/pebblemint"

# run_stage NAME FRAME PATH [FRAME PATH ...]
run_stage() {
  local name="$1"; shift
  local args=() last=0
  while [ $# -ge 2 ]; do
    mkdir -p "$(dirname "$SHOTS/$2")"
    args+=(--screenshot "$1:$SHOTS/$2")
    [ "$1" -gt "$last" ] && last="$1"
    shift 2
  done
  "$viewer" --stage "$name" --root "$stage_root" --headless --frames "$last" "${args[@]}" > "$SHOTS/$name.out" 2>&1 || {
    echo "stage $name failed:"; cat "$SHOTS/$name.out"; exit 1; }
}

run_stage meadow 2 stages/meadow-start.png 400 stages/meadow-later.png
run_stage casino 20 stages/casino-spinning.png 300 stages/casino-standing.png
run_stage factory 200 stages/factory.png
check_golden stages/meadow-start.png stages/meadow-start.png
check_golden stages/meadow-later.png stages/meadow-later.png
check_golden stages/casino-spinning.png stages/casino-spinning.png
check_golden stages/casino-standing.png stages/casino-standing.png
check_golden stages/factory.png stages/factory.png
finish_goldens
