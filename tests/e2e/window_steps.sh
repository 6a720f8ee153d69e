#!/usr/bin/env bash
# The game's own options screen steps its window through the sizes it offers, on a virtual X server
# of 1920x1080 without a window manager and under openbox, and the X screen itself (read from the
# server by x_screen, not the program's own picture) is judged after every step. Scripted keys go
# from start-up through the title and the main menu to the options screen's audio/visual page,
# select the resolution row and step it up to 1600x900, down to 320x180, then switch full screen on
# and off on the fullscreen row, as a player would; the quit at the end writes the options.
#
# Judged by state, not by time: after each step (once the game has answered the key) it saves its
# own screenshot of a frame and holds before the next (a script `wait`) while the screen is read. A
# step is judged at the first such frame drawn at the step's size whose window has that size on the
# screen (under openbox the check waits, the game held, for the manager to grant the size, and lets
# the game take it; without a manager the window must have it at once: the server grants a size the
# moment it is asked for). The window's drawing area must stand wholly on the screen, its frame too,
# show exactly the game's screenshot of that frame (no corner of an older picture, nothing
# unpainted) and have no row or column wholly white (the window's background) or black. What the
# screen shows within one frame, between a request and that frame's picture, is judged by
# tests/platform/WindowStepsTest.cpp. The screen of each judged step is kept as
# window-options-<step>-<manager>.png in the run's screenshot folder, and in build/e2e-failures/
# when the step fails. Skipped where Xvfb is missing; the openbox case where openbox is.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
game="$bin_dir/$(basename "$1")"
if ! command -v Xvfb > /dev/null 2>&1; then
  echo "window_steps: ok (no Xvfb here: skipped)"
  exit 0
fi
# The window system's libraries keep a D-Bus allocation to the end (leak checking builds).
export LSAN_OPTIONS="suppressions=$repo_root/tests/platform/lsan_window_system.supp"

# The steps: a name, then the size the game's window must show when it is done.
step_names=(0-start-960x540 1-up-1280x720 2-up-1600x900 3-down-1280x720 4-down-960x540 5-down-640x360
            6-down-320x180 7-fullscreen-on 8-fullscreen-off)
step_sizes=(960x540 1280x720 1600x900 1280x720 960x540 640x360 320x180 1920x1080 320x180)
step_keys=("" RIGHT RIGHT LEFT LEFT LEFT LEFT RIGHT RIGHT)

# write_script DIR: the game's input (DIR/input.txt) and the checkpoints it holds at (DIR/checkpoints,
# one "STEP LAST" line each, in order: the step judged there and 1 when it is the step's last).
write_script() {
  local dir="$1" f n=0
  {
    # press FRAME KEY: held for 8 frames. Frames come at most 60 a second and at most five at once
    # after a late one, so that a game step (at most one a frame) runs among any 8 of them: one sees
    # the key pressed, and the game has answered it by the 8th frame after it went down.
    press() { echo "$1 down $2"; echo "$(($1 + 8)) up $2"; }
    # checkpoint FRAME STEP LAST: the game's screenshot of FRAME, then it holds until the screen was read.
    checkpoint() { echo "$1 screenshot $dir/shot-$n.png"; echo "$(($1 + 1)) wait $dir/read-$n"; echo "$2 $3" >&3; n=$((n + 1)); }
    # The splash ignores keys and is over by frame 262 (it runs on the measured time, frames come at
    # most 60 a second). Jump skips the intro, leaves the title, skips the main menu's intro;
    # Options; the Controls and the Audio/Visual categories; down the master, music and sound
    # volumes to the resolution.
    press 262 Z; press 302 Z; press 342 Z; press 382 DOWN; press 412 Z
    press 462 RIGHT; press 492 RIGHT
    for f in 522 542 562 582; do press "$f" DOWN; done
    checkpoint 610 0 1
    f=630
    for s in 1 2 3 4 5 6 7 8; do
      # The fullscreen row is the next one down.
      [ "$s" = 7 ] && { press "$f" DOWN; f=$((f + 20)); }
      press "$f" "${step_keys[$s]}"
      checkpoint $((f + 8)) "$s" 0; checkpoint $((f + 12)) "$s" 0; checkpoint $((f + 30)) "$s" 1
      f=$((f + 40))
    done
    # The window's close button: the game writes its options and ends.
    echo "$f quit"
  } > "$dir/input.txt" 3> "$dir/checkpoints"
  echo $((f + 60)) > "$dir/last-frame"
}

# field TEXT KEY: the rest of TEXT's line starting with "KEY: ".
field() { sed -n "s/^$2: //p" <<< "$1"; }

# run_case MANAGER DIR: on the X server of the session; the game with its input, each checkpoint
# judged as it is reached. Prints a line a step and the faults found; exits 1 on a fault.
run_case() {
  local manager="$1" dir="$2" faults=0 i=0 step last shot info pic win place size
  local judged=() game_pid
  SDL_AUDIODRIVER=dummy GLURB_DRAW=software timeout 600 "$game" --input "$dir/input.txt" --frames "$(cat "$dir/last-frame")" \
    > "$dir/game.out" 2>&1 &
  game_pid=$!
  fault() { echo "window_steps $manager: $*"; faults=$((faults + 1)); }
  while read -r step last; do
    shot="$dir/shot-$i.png"
    # Bounded polling for the game's screenshot, whole (its last chunk written), or the game's end.
    for _ in $(seq 1 3000); do
      [ -s "$shot" ] && tail -c 8 "$shot" | grep -q IEND && break
      kill -0 "$game_pid" 2> /dev/null || break
      sleep 0.05
    done
    if ! [ -s "$shot" ] || ! tail -c 8 "$shot" | grep -q IEND; then
      fault "the game did not reach step ${step_names[$step]} (checkpoint $i); its output:"
      cat "$dir/game.out"
      break
    fi
    size="${step_sizes[$step]}"
    if [ -z "${judged[$step]:-}" ]; then
      info=$("$bin_dir/x_screen" "$dir/screen-$i.png" --window GlurbGame --picture "$shot" 2>&1) ||
        { fault "the screen could not be read at step ${step_names[$step]}: $info"; touch "$dir/read-$i"; break; }
      pic=$(field "$info" picture)
      place=$(field "$info" window)
      win=$(sed 's/ outer.*//; s/.* //' <<< "$place")
      if [ "$pic" = "$size" ] && [ "$win" = "$size" ]; then
        judged[step]=1
        judge "$manager" "$dir" "$step" "$info" "$i" || faults=$((faults + 1))
      elif [ "$pic" = "$size" ] && [ "$manager" = none ]; then
        judged[step]=1
        fault "step ${step_names[$step]}: the game drew its frame at $size, the window on the screen is $win (without a manager the server grants a size at once)"
        keep_failure "$dir/screen-$i.png" "${step_names[$step]}" "$manager"
      elif [ "$last" = 1 ]; then
        fault "step ${step_names[$step]}: never shown at $size; the game's last picture is $pic, the window on the screen $place"
        keep_failure "$dir/screen-$i.png" "${step_names[$step]}" "$manager"
      elif [ "$manager" != none ]; then
        # Not yet: the game asked for the size (it answered the key by this frame) and the manager
        # is to grant it; the game, held meanwhile, takes it at its next frames. Bounded polling,
        # well within the two minutes a script's wait holds.
        local deadline=$((SECONDS + 60))
        while [ "$win" != "$size" ] && [ "$SECONDS" -lt "$deadline" ]; do
          sleep 0.1
          win=$("$bin_dir/x_screen" - --window GlurbGame 2> /dev/null | sed -n 's/^window: [^ ]* \([^ ]*\) .*/\1/p')
        done
      fi
    fi
    touch "$dir/read-$i"
    i=$((i + 1))
  done < "$dir/checkpoints"
  # Whatever happened, the game ends: each of its waits is let go.
  for ((; i < $(wc -l < "$dir/checkpoints"); i++)); do touch "$dir/read-$i"; done
  local rc=0
  wait "$game_pid" || rc=$?
  if [ "$rc" != 0 ]; then fault "the game ended with $rc:"; cat "$dir/game.out"; fi
  [ "$faults" = 0 ]
}

# keep_failure SCREEN STEP MANAGER: the screen of a failed step, for a look.
keep_failure() {
  mkdir -p "$failure_dir"
  cp "$1" "$failure_dir/window-options-$2-$3.png" 2> /dev/null && echo "  (the screen: $failure_dir/window-options-$2-$3.png)"
  return 0
}

# judge MANAGER DIR STEP INFO CHECKPOINT: the step shown at its size; what x_screen read (INFO) must
# be the game's picture, whole, on the screen.
judge() {
  local manager="$1" dir="$2" step="$3" info="$4" i="$5" bad=""
  local name="${step_names[$step]}" place x y w h ox oy ow oh blank differing
  place=$(field "$info" window)
  read -r x y w h ox oy ow oh <<< "$(sed 's/[,x]/ /g; s/outer: //' <<< "$place")"
  [ "$x" -ge 0 ] && [ "$y" -ge 0 ] && [ $((x + w)) -le 1920 ] && [ $((y + h)) -le 1080 ] ||
    bad+="; the drawing area at $x,$y (${w}x$h) runs off the 1920x1080 screen"
  [ "$ox" -ge 0 ] && [ "$oy" -ge 0 ] && [ $((ox + ow)) -le 1920 ] && [ $((oy + oh)) -le 1080 ] ||
    bad+="; the window with its frame at $ox,$oy (${ow}x$oh) runs off the screen"
  if [ "$name" = 7-fullscreen-on ] && [ "$x,$y" != "0,0" ]; then bad+="; full screen does not cover the screen"; fi
  differing=$(field "$info" differing)
  [ "${differing%% *}" = 0 ] || bad+="; ${differing%% *} pixels of the window on the screen are not the game's picture of that frame (the first at${differing#*at})"
  blank=$(field "$info" "blank rows")
  [ "$blank" = "0 columns: 0" ] || bad+="; blank (wholly white or black) rows: $blank"
  cp "$dir/screen-$i.png" "$SHOTS/window-options-$name-$manager.png"
  if [ -n "$bad" ]; then
    echo "window_steps $manager: step $name: window $place${bad}"
    keep_failure "$dir/screen-$i.png" "$name" "$manager"
    return 1
  fi
  echo "window_steps $manager: step $name: window $place, shown whole"
}

# The session's shell gets the functions and the steps.
export -f run_case judge field keep_failure
export game bin_dir failure_dir SHOTS step_names_text="${step_names[*]}" step_sizes_text="${step_sizes[*]}"

failures=0
for manager in none openbox; do
  if [ "$manager" = openbox ] && ! command -v openbox > /dev/null 2>&1; then
    echo "window_steps openbox: skipped (openbox is not installed)"
    continue
  fi
  dir="$SHOTS/$manager"
  export XDG_DATA_HOME="$dir/data"
  mkdir -p "$XDG_DATA_HOME/GlurbGame/options"
  printf '<VideoOptions resolution="3" fullscreen="false"/>' > "$XDG_DATA_HOME/GlurbGame/options/vidoptions.xml"
  write_script "$dir"
  set +e
  env -u SDL_VIDEODRIVER "$bin_dir/x_session" 1920x1080 "$manager" bash -c '
    read -ra step_names <<< "$step_names_text"; read -ra step_sizes <<< "$step_sizes_text"
    run_case "$1" "$2"' _ "$manager" "$dir"
  rc=$?
  set -e
  case "$rc" in
    0) ;;
    77) continue ;;  # x_session said which program is missing
    *) failures=$((failures + 1)); continue ;;
  esac
  # The quit wrote the window's last size and full screen off.
  video=$(cat "$XDG_DATA_HOME/GlurbGame/options/vidoptions.xml")
  [ "$video" = '<VideoOptions resolution="1" fullscreen="false"/>' ] ||
    { echo "window_steps $manager: the options written at quit are $video"; failures=$((failures + 1)); }
done
[ "$failures" = 0 ] || exit 1
echo "window_steps: ok"
