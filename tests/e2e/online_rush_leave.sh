#!/usr/bin/env bash
# A machine that leaves a Glurb Rush match, end to end: a rendezvous server on loopback and three
# game processes from the start: the host lists its game, client 1 joins it, then client 2, and the
# host starts Glurb Rush on the arena (every player on the same long list of glurbs: nobody gets
# through it in these seconds). Seven seconds into the race one machine leaves, by one way of
# leaving; the two others hear it and race on: they log the same leave ("Match: P2 left the match
# with stock 32") and neither shows a result while both still play, seven seconds more (an online
# result would show three seconds after its decision). Then the second of them leaves through the
# pause menu's Quit, and the one glurb still in the race wins there: "Player N Wins!", both
# leavers "left" in the result's lines.
#
# The three run in lockstep (none runs more than a few frames ahead of the slowest that runs). Once
# machines are connected, each meeting point is an `until` on a trace line (frames go on); the one
# `wait` (the second machine to leave waits for the last one's seven seconds) is a few frames at
# most, as both count from the same leave.
#
# RUSH_CASES: the cases, each LEAVER:WAY (default "c1:quit host:menu"). LEAVER is host, c1 or c2;
# WAY is quit (its window closes), menu (the pause menu's Quit: start, then jump and attack held),
# term (SIGTERM once it got there: the process ends without a word, and the others lose it when it
# has been silent for their limit) or drop (it stops running where it stands, sending nothing: a
# dropped connection; ended after the run). The two others are, in the order host, c1, c2, the one
# that wins (A) and the one that leaves second (B). RUSH_KEEP=1 keeps the logs and pictures.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
source "$(dirname "$0")/lib/online.sh" "$1"
[ "${RUSH_KEEP:-0}" = 1 ] && echo "logs in $SHOTS"
FRAMES=20000
# Frames of the race before the leave, and after it before the second machine leaves.
BEFORE_LEAVE=420
PLAY_ON=420
# The frames the winner's script goes on, at most, for its result after it signalled the second
# machine to leave (a bound that only catches a result that never comes: the machine to leave
# second may get the processor late, and the winner runs on meanwhile).
RESULT_FRAMES=12000

sides=(host c1 c2)

# leave_lines F WAY: the leaver's lines from frame F (in the race) on.
leave_lines() {
  local f="$1"
  case "$2" in
    quit) echo "$f quit" ;;
    menu)
      press "$f" ENTER                          # the pause overlay
      echo "$((f + 30)) down Z"; echo "$((f + 30)) down X"   # Quit: jump and attack held
      echo "$((f + 90)) up Z"; echo "$((f + 90)) up X"
      echo "$((f + 120)) until Networking disconnected"
      echo "$((f + 240)) screenshot $dir/$me-after-leaving.png"
      echo "$((f + 250)) quit" ;;
    term | drop)
      echo "$f signal $sig/$me-leaving"
      echo "$((f + 1)) wait $sig/never" ;;        # held: it runs and sends nothing more
  esac
}

# race_lines F: the lines of machine $me in the race from frame F, where the match shows.
race_lines() {
  local f="$1"
  echo "$f until Online match of 3 glurbs"
  echo "$((f + 60)) screenshot $dir/$me-race.png"
  if [ "$me" = "$leaver" ]; then
    leave_lines $((f + BEFORE_LEAVE)) "$way"
    return
  fi
  f=$((f + 61))
  echo "$f until left the match"
  echo "$((f + PLAY_ON)) screenshot $dir/$me-played-on.png"
  if [ "$me" = "$winner" ]; then
    echo "$((f + PLAY_ON + 1)) signal $sig/$me-played-on"
    local end=$((f + PLAY_ON + 2 + RESULT_FRAMES))
    echo "$((f + PLAY_ON + 2)) jump $end Match over: Player"
    echo "$((end + 190)) screenshot $dir/$me-over.png"
    echo "$((end + 200)) quit"
  else
    echo "$((f + PLAY_ON + 1)) wait $sig/$winner-played-on"
    leave_lines $((f + PLAY_ON + 2)) menu
  fi
}

host_script() {
  list_duel                                     # to its game listed (frame 1160)
  echo "1161 until A client connected"          # client 1
  echo "1555 wait $sig/c1-joined"
  echo "1556 until A client connected"          # client 2
  press 1700 DOWN; press 1730 RIGHT; press 1760 Z   # Start Game
  press 1910 DOWN; press 1940 DOWN; press 1970 Z    # Glurb Rush
  press 2140 RIGHT; press 2160 Z                # the Grand Arena
  race_lines 2161
}
client_script() {
  to_online_menu
  echo "700 wait $sig/host-listed"
  [ "$me" = c2 ] && echo "701 wait $sig/c1-joined"
  press 720 DOWN; press 760 Z                   # Join Game: the host's game is listed
  echo "761 until duel revived"
  press 950 Z                                   # its row: join
  echo "951 until Switching to lobby state"
  [ "$me" = c1 ] && echo "1210 signal $sig/c1-joined"
  echo "1211 until Starting Multiplayer Game"
  echo "1212 until ConfirmMode(GlurbRush"
  echo "1213 until ConfirmStage("
  race_lines 1214
}

# lockstep_files SIDE: the lockstep option of SIDE, in step with the two others.
lockstep_of() {
  local o others=""
  for o in "${sides[@]}"; do [ "$o" = "$1" ] || others="$others,$sig/lockstep-$o"; done
  echo "--lockstep" "$sig/lockstep-$1$others"
}

# player_of SIDE: the player (P1, P2 ...) that SIDE plays in the match, as its trace says.
player_of() { sed -n 's/.*Online match of [0-9]* glurbs; this machine plays \(P[0-9]*\)$/\1/p' "$dir/$1.out" | head -n 1; }

pids=()
server_pid=
cleanup() {
  for p in "${pids[@]}" $server_pid; do kill "$p" 2>/dev/null || true; done
  [ "${RUSH_KEEP:-0}" = 1 ] || rm -rf "$SHOTS"
}
trap cleanup EXIT
start_server "$SHOTS/address.txt" "$SHOTS/server.out" || exit 1

# run_case LEAVER WAY: one session; its logs and pictures in $SHOTS/LEAVER-WAY.
run_case() {
  leaver="$1" way="$2"
  local name="$1-$2" s others=()
  dir="$SHOTS/$name"
  sig="$dir/sig"
  mkdir -p "$sig"
  for s in "${sides[@]}"; do if [ "$s" != "$leaver" ]; then others+=("$s"); fi; done
  winner="${others[0]}" second="${others[1]}"
  for me in "${sides[@]}"; do
    if [ "$me" = host ]; then host_script; else client_script; fi > "$dir/$me.txt"
  done
  pids=()
  for me in "${sides[@]}"; do
    mkdir -p "$dir/data-$me/GlurbGame/options"
    cp "$SHOTS/address.txt" "$dir/data-$me/GlurbGame/options/network.txt"
    echo '<NetworkSettings connectWait="0.25" connectTries="20"/>' > "$dir/data-$me/GlurbGame/options/options.xml"
    echo '<VideoOptions resolution="1" fullscreen="false"/>' > "$dir/data-$me/GlurbGame/options/vidoptions.xml"
    XDG_DATA_HOME="$dir/data-$me" LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= \
      "$game" --headless --seed 7 --pace "$pace" $(lockstep_of "$me") --frames "$(hang_frames "$FRAMES")" \
      --input "$dir/$me.txt" > "$dir/$me.out" 2>&1 &
    pids+=($!)
  done
  local leaver_pid i
  for i in 0 1 2; do if [ "${sides[$i]}" = "$leaver" ]; then leaver_pid="${pids[$i]}"; fi; done
  # The two others end by their scripts; the leaver by its own, or as its way says.
  local failed=0 alive signalled=0
  while true; do
    if [ "$signalled" = 0 ] && [ -e "$sig/$leaver-leaving" ] && [ "$way" = term ]; then
      kill -TERM "$leaver_pid"
      signalled=1
    fi
    alive=0
    for i in 0 1 2; do [ "${sides[$i]}" = "$leaver" ] || ! kill -0 "${pids[$i]}" 2>/dev/null || alive=1; done
    [ "$alive" = 1 ] || break
    sleep 0.1
  done
  [ "$way" != drop ] || kill "$leaver_pid" 2>/dev/null || true
  for i in 0 1 2; do
    if wait "${pids[$i]}"; then continue; fi
    if [ "${sides[$i]}" = "$leaver" ] && { [ "$way" = term ] || [ "$way" = drop ]; }; then continue; fi
    echo "[$name] ${sides[$i]} failed"; failed=1
  done
  [ "$failed" = 0 ] || { tail -n 30 "$dir"/*.out; return 1; }
  judge "$name" || { echo "--- [$name] the ends of the logs"; tail -n 30 "$dir/host.out" "$dir/c1.out" "$dir/c2.out"; return 1; }
}

judge() {
  local name="$1" s p_leaver p_winner p_second left_line
  for s in "${sides[@]}"; do
    [ -s "$dir/$s-race.png" ] || { echo "[$name] $s never got to the race"; return 1; }
  done
  p_leaver="$(player_of "$leaver")" p_winner="$(player_of "$winner")" p_second="$(player_of "$second")"
  [ -n "$p_leaver" ] && [ -n "$p_winner" ] && [ -n "$p_second" ] || { echo "[$name] a machine did not say whom it plays"; return 1; }
  echo "[$name] $leaver ($p_leaver) left by '$way'; $winner ($p_winner) and $second ($p_second) raced on"
  # The two others logged the same leave, the first machine's, before anything else left.
  left_line="$(grep -m 1 -o 'Match: P[0-9]* left the match with stock .*' "$dir/$winner.out" || true)"
  [[ "$left_line" == "Match: $p_leaver left the match with stock "* ]] ||
    { echo "[$name] $winner logged '${left_line:-no leave}', not $p_leaver's"; return 1; }
  [ "$(grep -m 1 -o 'Match: P[0-9]* left the match with stock .*' "$dir/$second.out" || true)" = "$left_line" ] ||
    { echo "[$name] $second did not log the same leave as $winner ($left_line)"; return 1; }
  # Both raced on: the one that left second never saw a result; both pictures of the race going on.
  for s in "$winner" "$second"; do
    [ -s "$dir/$s-played-on.png" ] || { echo "[$name] $s did not race on"; return 1; }
  done
  ! grep -q 'Match over:' "$dir/$second.out" || { echo "[$name] $second showed a result:"; grep 'Match over:' "$dir/$second.out"; return 1; }
  grep -q 'Networking disconnected' "$dir/$second.out" || { echo "[$name] $second never left"; return 1; }
  # The last one still in won, the two leavers out of the race.
  grep -o 'Match over: .*' "$dir/$winner.out" > "$dir/$winner.results" || true
  echo "[$name] the result on $winner:"; cat "$dir/$winner.results"
  [ "$(head -n 1 "$dir/$winner.results")" = "Match over: Player ${p_winner#P} Wins!" ] ||
    { echo "[$name] expected 'Player ${p_winner#P} Wins!'"; return 1; }
  grep -q "^Match over: $p_winner stock [0-9]* score 0 kos 0 in$" "$dir/$winner.results" &&
    grep -q "^Match over: $p_leaver stock 0 score 0 kos 0 left$" "$dir/$winner.results" &&
    grep -q "^Match over: $p_second stock 0 score 0 kos 0 left$" "$dir/$winner.results" ||
    { echo "[$name] expected $p_winner in, $p_leaver and $p_second left"; return 1; }
  [ -s "$dir/$winner-over.png" ] || { echo "[$name] no picture of the result"; return 1; }
  echo "[$name] PASS"
}

for c in ${RUSH_CASES:-c1:quit host:menu}; do run_case "${c%%:*}" "${c##*:}" || exit 1; done
echo "PASS"
