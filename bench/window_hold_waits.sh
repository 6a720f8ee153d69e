#!/usr/bin/env bash
# What another program on the screen waits while the game's window changes its size: the real game
# under openbox on a 1920x1080 virtual X server of its own (x_session), stepped from the options
# screen's resolution and fullscreen rows (960x540 up to 1600x900, down to 320x180, up again, full
# screen on and off; ROUNDS rounds, by default 1), with every core busy beside it while it steps (one
# busy loop a core, started when the game reaches the options screen) and the game at nice 10,
# drawn by GL (--draw gl: on this machine Mesa's llvmpipe) and by the software
# rasteriser. Beside it `x_screen - --waits` fills a small window of its own and waits for the X
# server's answer about every millisecond, from the options screen to the last step; its longest
# wait is printed for each run. Run from the repository root after a release build:
#
#   bench/window_hold_waits.sh [RUNS] [DRAWINGS]      e.g. bench/window_hold_waits.sh 2 "gl software"
#
# GLURB_BENCH_GAME names another build of the program to run (to compare two).
# The machine's other load changes what a run sees: repeat it, and give the load average with the
# figures.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build"
runs="${1:-2}"
drawings="${2:-gl software}"
rounds="${ROUNDS:-1}"
game="${GLURB_BENCH_GAME:-$build/glurbgame}"
for p in "$game" "$build/x_session" "$build/x_screen"; do
  [ -x "$p" ] || { echo "window_hold_waits: $p is missing (a release build first)" >&2; exit 1; }
done
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
# Keys: from the title to the options screen's resolution row (as tests/e2e/window_steps.sh), then
# rounds of steps 40 frames apart; the game signals when the steps begin and end.
{
  press() { echo "$1 down $2"; echo "$(($1 + 8)) up $2"; }
  press 262 Z; press 302 Z; press 342 Z; press 382 DOWN; press 412 Z
  press 462 RIGHT; press 492 RIGHT
  for f in 522 542 562 582; do press "$f" DOWN; done
  echo "620 signal $work/steps"
  f=630
  for ((r = 0; r < rounds; r++)); do
    for k in RIGHT RIGHT LEFT LEFT LEFT LEFT RIGHT RIGHT DOWN RIGHT RIGHT UP; do
      press "$f" "$k"
      f=$((f + 40))
    done
  done
  echo "$((f + 60)) signal $work/done"
  echo "$((f + 70)) quit"
} > "$work/input.txt"
busy=()
start_busy() {
  for _ in $(seq 1 "$(nproc)"); do
    (while :; do :; done) &
    busy+=($!)
  done
}
stop_busy() {
  for p in "${busy[@]}"; do kill "$p" 2> /dev/null || true; done
  busy=()
}
trap 'stop_busy; rm -rf "$work"' EXIT
export XDG_DATA_HOME="$work/data"
mkdir -p "$XDG_DATA_HOME/GlurbGame/options"
for ((run = 1; run <= runs; run++)); do
  for draw in $drawings; do
    printf '<VideoOptions resolution="3" fullscreen="false"/>' > "$XDG_DATA_HOME/GlurbGame/options/vidoptions.xml"
    rm -f "$work/steps" "$work/done"
    load=$(cut -d' ' -f1 /proc/loadavg)
    SDL_AUDIODRIVER=dummy timeout 1800 "$build/x_session" 1920x1080 openbox bash -c '
      nice -n 10 "$1" --draw "$2" --input "$3/input.txt" > "$3/game.out" 2>&1 &
      game=$!
      for _ in $(seq 1 6000); do [ -e "$3/steps" ] && break; kill -0 "$game" 2> /dev/null || break; sleep 0.1; done
      "$4" - --waits 1500 "$3/done" > "$3/waits.txt"
      wait "$game"' _ "$game" "$draw" "$work" "$build/x_screen" > "$work/session.out" 2>&1 &
    session=$!
    for _ in $(seq 1 6000); do [ -e "$work/steps" ] && break; kill -0 "$session" 2> /dev/null || break; sleep 0.1; done
    start_busy
    wait "$session" || true
    stop_busy
    result=$(cat "$work/waits.txt" 2> /dev/null)
    [ -n "$result" ] || result="failed: $(cat "$work/session.out" "$work/game.out")"
    echo "run $run, $draw: $result (load average at the start $load)"
  done
done
