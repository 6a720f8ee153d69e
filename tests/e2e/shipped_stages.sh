#!/usr/bin/env bash
# The stage list read at start-up, and the twelve shipped stages as a match shows them, each with four glurbs of the shipped roster that
# have landed and stand (build/stage_view --glurbs 4 --still), compared with their goldens.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
viewer="$bin_dir/stage_view"

# The program reads and checks every stage folder at start-up: twelve stages, none left out.
"$bin_dir/glurbgame" --headless --frames 5 > "$SHOTS/startup.out" 2>&1 || { cat "$SHOTS/startup.out"; exit 1; }
grep -q "finished loading levels" "$SHOTS/startup.out" || { echo "no stage list at start-up"; cat "$SHOTS/startup.out"; exit 1; }
if grep -q "is not a valid level" "$SHOTS/startup.out"; then grep "is not a valid level" "$SHOTS/startup.out"; exit 1; fi
[ "$(grep -c "loading level from" "$SHOTS/startup.out")" -eq 12 ] || { echo "not twelve stages at start-up"; exit 1; }

for name in arena casino clock deep factory jungle seige station sweets theater throne worm; do
  mkdir -p "$SHOTS/shipped"
  "$viewer" --stage "$name" --root "$repo_root" --glurbs 4 --still --headless --frames 150 \
    --screenshot "150:$SHOTS/shipped/$name.png" > "$SHOTS/$name.out" 2>&1 || {
    echo "stage $name failed:"; cat "$SHOTS/$name.out"; exit 1; }
  if grep -q "is not a valid level" "$SHOTS/$name.out"; then cat "$SHOTS/$name.out"; exit 1; fi
  check_golden "shipped/$name.png" "stages/shipped/$name.png"
done
finish_goldens
