#!/usr/bin/env bash
# Soak of the title screen's attract mode: runs the title left alone headless for 216,000 steps
# (one hour of play at 60 steps per second: demos, their ends, the intro's restarts), prints the
# resident memory at each minute (with what explains it: heap in use and free, cached sounds and
# graphics, the demos' stages, the screen), and fails when it grows by more than 5 MB after the
# first minute. A minute read while the intro runs is shown but not counted: it holds the pictures
# of the intro's scenes alive at that moment (up to about 45 MB, depending on the scene), which the
# intro releases when it ends, and the title's later minutes show that it did.
# Not part of the test suite (it takes a while); run it from the repository root after a release
# build:  nice scripts/soak_title.sh [build-dir] [steps]
set -euo pipefail
build="${1:-build}"
steps="${2:-216000}"
limit_kb=$((5 * 1024))
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
# The run never touches the user's saved data.
export XDG_DATA_HOME="$(mktemp -d)"
"$build/game_test_scene" --scene title-soak --headless --frames "$steps" > "$log" 2>&1 ||
  { echo "the soak run failed:"; tail -20 "$log"; exit 1; }
grep "^soak minute" "$log" | awk -v limit="$limit_kb" '
  { minute = $3; rss = $5; rest = $0; sub(/^soak minute [0-9]+ rss [0-9]+ KB ?/, "", rest)
    print "minute " minute ": " rss " KB" (rest == "" ? "" : " (" rest ")")
    if (rest ~ /screen intro/) { intro++; if (rss > introTop) introTop = rss; next }
    if (base == "" && minute >= 1) base = rss
    if (base != "" && rss - base > worst) worst = rss - base }
  END {
    if (base == "") { print "no readings"; exit 1 }
    printf "growth after the first minute: %d KB (limit %d KB)\n", worst, limit
    if (intro) printf "%d minute(s) read during the intro, not counted (highest %d KB)\n", intro, introTop
    exit worst > limit }'
