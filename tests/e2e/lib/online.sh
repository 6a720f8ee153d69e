# Shared by the end-to-end scripts of online play: lines of the game's scripted input files, for a
# host and a client that run side by side, and the programs they use. Source it after lib/scenes.sh
# with the path of glurbgame in $1.
#
# A `wait FILE` line holds a program (no frame runs) until the other side's `signal FILE`, so that
# the two meet where one depends on the other and every frame stays the same from run to run. A
# program never waits while the other needs its main thread (a join needs the host's): the host runs
# on (`until`) until its trace says the client connected before it waits for the client.

game="$bin_dir/$(basename "$1")"
server="$bin_dir/rendezvous_server"
# Headless runs paced at 120 frames a second of real time.
pace=120
# A program's frame bound only catches a hang. While its script waits for another machine (an
# `until` on a trace line) its frames run on, and on a loaded machine a process that is not in
# lockstep with it (the rendezvous server, a relay, a hostile machine of the tests) may take minutes
# to do its part. hang_frames N: the N frames a script needs, and HANG_SECONDS (default 900) of
# frames at the pace more. A program stuck for good thus still ends on its own, and ctest's time-out
# (tests/CMakeLists.txt) names a run that hangs as a whole.
HANG_SECONDS="${HANG_SECONDS:-900}"
hang_frames() { echo $(($1 + HANG_SECONDS * pace)); }
# lockstep DIR SIDE: the option that keeps the host and the client in step (neither runs more than
# a few frames ahead of the other), so that the gaps between them that the network's timers see
# (counted in frames) are the same however the processor is shared: a side that got ahead would
# otherwise run on through a meeting point's margin, or hear nothing for longer than a machine is
# given before it counts as lost. The files live in DIR.
lockstep() {
  local other=host
  [ "$2" = host ] && other=client
  echo "--lockstep" "$1/lockstep-$2,$1/lockstep-$other"
}

# press FRAME KEY: the key down at FRAME and up three frames later.
press() { echo "$1 down $2"; echo "$(($1 + 3)) up $2"; }
# hold FRAME KEY FRAMES: the key down at FRAME for FRAMES frames.
hold() { echo "$1 down $2"; echo "$(($1 + $3)) up $2"; }
# wall_fight FROM UNTIL [ATTACK]: a glurb's keys in a fight at the stage's left wall, up to frame
# UNTIL: LEFT held 100 frames every 120 from FROM (pressed anew now and then, as a glurb that comes
# back after a knock-out moves only for a key pressed afresh) and, from frame ATTACK if given, its
# attack every 60 frames (the bomb glurb explodes as often as its fuse and cool-down let it).
wall_fight() {
  local from="$1" until="$2" attack="${3:-}" f
  for ((f = from; f < until; f += 120)); do hold "$f" LEFT 100; done
  [ -z "$attack" ] && return 0
  for ((f = attack; f < until; f += 60)); do press "$f" X; done
}
# snake_draft ME PANELS F KEYS WAIT GAP: the lines of one machine's player (panel ME of PANELS) in
# a draft of five picks each in snake order (first to last, then last to first, the panel at either
# end picking twice) from frame F. Its own picks: the keys that the function KEYS prints for the
# pick's number (0 for the first), 15 frames apart, then Z GAP frames after the last; before each
# pick of another panel P an `until` on the line that the function WAIT prints for P, so that each
# pick comes in its panel's turn on every machine. Sets `next` to the frame after its last key.
snake_draft() {
  local me="$1" panels="$2" f="$3" keys_of="$4" wait_of="$5" gap="$6" round order at key own=0
  for ((round = 0; round < 5; round++)); do
    if ((round % 2 == 0)); then order=$(seq 0 $((panels - 1))); else order=$(seq $((panels - 1)) -1 0); fi
    for at in $order; do
      if [ "$at" = "$me" ]; then
        for key in $("$keys_of" "$own"); do press "$f" "$key"; f=$((f + 15)); done
        f=$((f + gap))
        press "$f" Z; f=$((f + 25))
        own=$((own + 1))
      else
        echo "$f until $("$wait_of" "$at")"
        f=$((f + 20))
      fi
    done
  done
  next=$f
}
# host_starts_elimination F PREFIX: the host in its lobby at frame F: a picture of it (PREFIX
# lobby.png), Start Game (down and right reach it from a player's row too), a wait for the
# client's mode select ($sig/client-mode-select), Elimination, and a picture of the glurb select
# (PREFIX select.png) just before frame F + 490, where the draft may begin.
host_starts_elimination() {
  local f="$1"
  echo "$((f + 60)) screenshot ${2}lobby.png"
  press $((f + 100)) DOWN; press $((f + 130)) RIGHT; press $((f + 160)) Z
  echo "$((f + 300)) wait $sig/client-mode-select"
  press $((f + 310)) UP; press $((f + 340)) Z
  echo "$((f + 480)) screenshot ${2}select.png"
}
# fight_to_result SIDE OTHER F PREFIX [LINE]: the lines of SIDE's match from frame F (the match
# shows) to its quitting: with LINE, first an `until` on it; a picture of the match (PREFIX
# match.png); the script's fight keys (`host_fight` / `client_fight` F: FIGHT_FRAMES at most), which
# stop when the result shows there (`jump`); a picture of the result (PREFIX over.png); then both
# sides meet ($sig/SIDE-match-done) before quitting.
fight_to_result() {
  local side="$1" other="$2" f="$3" prefix="$4" line="${5:-}"
  [ -z "$line" ] || echo "$f until $line"
  echo "$((f + 10)) screenshot ${prefix}match.png"
  local end=$((f + 20 + FIGHT_FRAMES + 10))
  echo "$((f + 20)) jump $end Match over: Player"
  "${side}_fight" $((f + 20))
  echo "$end up LEFT"
  [ "$side" = client ] || echo "$end up X"
  echo "$((end + 190)) screenshot ${prefix}over.png"
  echo "$((end + 200)) signal $sig/$side-match-done"
  echo "$((end + 210)) wait $sig/$other-match-done"
  echo "$((end + 220)) quit"
}
# type_word FRAME WORD: the letters of WORD one every 6 frames from FRAME (the keyboard's typing mode).
type_word() {
  local f="$1" w="$2" i
  for ((i = 0; i < ${#w}; i++)); do press "$((f + 6 * i))" "${w:i:1}"; done
}
# From the start to the online menu. The intro plays from frame 221 (after the engine splash): jump
# skips it to the title; then the main menu's Start and Online.
to_online_menu() { press 221 Z; press 320 Z; press 400 Z; press 500 Z; press 560 DOWN; press 600 Z; }
# list_duel: the host's lines from the start until its game is listed: Create Game, the room's name
# DUEL, Create Game; it signals $sig/host-listed at frame 1160.
list_duel() {
  to_online_menu
  press 720 Z                                   # Create Game
  press 840 Z; press 870 ALT; type_word 880 DUEL; press 910 ENTER   # the room's name
  press 940 DOWN; press 960 DOWN; press 980 DOWN; press 1010 Z       # Create Game
  echo "1160 signal $sig/host-listed"
}
# join_duel: the client's lines from the start to its join of that game: Join Game once the host
# listed it, and the game's row (the only one) pressed at frame 950.
join_duel() {
  to_online_menu
  echo "700 wait $sig/host-listed"
  press 720 DOWN; press 760 Z                   # Join Game: the host's game is listed
  echo "761 until duel revived"
  press 950 Z                                   # its row is selected: join
}

# start_side SIDE DATA ADDRESS_FILE SETTINGS FRAMES INPUT OUT [LOCALE]: one side's game process in
# the background (its pid added to `pids`): the data folder DATA points it at the rendezvous server
# of ADDRESS_FILE, holds the network settings' attributes SETTINGS (short waits of the join
# handshake: a Connect that reaches the host before the rendezvous server's introduction is tried
# again soon) and the window at its smallest (320 by 180: the screens at their own size, drawn
# quickly); headless, paced, in step with the other side ($sig), in LOCALE (en_US by default), its
# keys from INPUT, its trace to OUT. FRAMES are the frames its script needs: the run is bounded by
# `hang_frames FRAMES` (it ends by its script's `quit`).
start_side() {
  local side="$1" data="$2"
  mkdir -p "$data/GlurbGame/options"
  cp "$3" "$data/GlurbGame/options/network.txt"
  echo "<NetworkSettings $4/>" > "$data/GlurbGame/options/options.xml"
  echo '<VideoOptions resolution="1" fullscreen="false"/>' > "$data/GlurbGame/options/vidoptions.xml"
  XDG_DATA_HOME="$data" LANG="${8:-en_US}.UTF-8" LC_ALL= LC_MESSAGES= LANGUAGE= \
    "$game" --headless --seed 7 --pace "$pace" $(lockstep "$sig" "$side") --frames "$(hang_frames "$5")" --input "$6" > "$7" 2>&1 &
  pids+=($!)
}
# start_server ADDRESS_FILE LOG: starts the tests' rendezvous server (its pid in `server_pid`) and
# returns once it serves: it writes its address file whole (by renaming) when its sockets are bound
# and its threads run. However long a loaded machine takes to start it, nothing is sent to it
# before; a server that exits instead fails the run with its output.
start_server() {
  "$server" "$1" < /dev/null > "$2" 2>&1 &
  server_pid=$!
  until [ -s "$1" ]; do
    kill -0 "$server_pid" 2>/dev/null || { echo "the rendezvous server did not start:"; cat "$2"; return 1; }
    sleep 0.05
  done
}

# wait_for_file FILE PID WHAT: returns once FILE exists, or fails when the process PID (which would
# write it) has ended without it.
wait_for_file() {
  until [ -s "$1" ]; do
    kill -0 "$2" 2>/dev/null || { [ -s "$1" ] && return 0; echo "no $1: $3 ended without it"; return 1; }
    sleep 0.05
  done
}

# session_of TRACE NAME: the session index that the host gave the machine named NAME, as the trace
# TRACE (the host's or any machine's of the game) says where the host announced it: the index of its
# first `ClientAdded(INDEX,NAME,`. A client's own announcement is the first in its own trace. Empty
# when there is none. The scripts read indices from the run this way and write none in: a machine
# that joined at its second try, from a fresh port, has the index after the one the host keeps for
# its first port's pending session (docs/NETWORKING.md), and every machine after it one more.
session_of() {
  awk -v name="$2," 'match($0, /LobbyAct\(ClientAdded\([0-9]+,/) && index(substr($0, RSTART + RLENGTH), name) == 1 {
    print substr($0, RSTART + 21, RLENGTH - 22); exit }' "$1" 2> /dev/null || true
}

# seconds_between EARLIER LATER: the seconds from the signal file EARLIER to the signal file LATER
# (their modification times, "%.2f"). A script signals at the frame of what it marks, so the time
# between two machines' events is read from their own frames, whenever this script looks.
seconds_between() {
  stat -c %.9Y "$1" "$2" | paste -s -d' ' | awk '{ printf "%.2f", $2 - $1 }'
}

# wait_pair HOST_PID CLIENT_PID LAST_SHOT: waits for both game processes; fails with the tails of
# $SHOTS/host.out and client.out when either failed, or when either did not write its last picture
# ($SHOTS/<side>/LAST_SHOT: it quit by its script, so every meeting point was reached).
wait_pair() {
  local failed=0 side
  wait "$1" || failed=1
  wait "$2" || failed=1
  [ "$failed" = 0 ] || { echo "a game process failed:"; tail -n 40 "$SHOTS/host.out" "$SHOTS/client.out"; return 1; }
  for side in host client; do
    [ -s "$SHOTS/$side/$3" ] || { echo "the $side did not get to the end ($3):"; tail -n 40 "$SHOTS/$side.out"; return 1; }
  done
}
