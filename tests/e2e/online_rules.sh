#!/usr/bin/env bash
# Who may send what, end to end: a rendezvous server on loopback, a host game process whose game
# has no password, an honest client game process that joins it from the list, and then a third
# machine of our own (build/hostile_peer) that joins with the game's own handshake and sends only
# what it may not, five times a second. Two sessions, one after the other:
#
# - watcher: the third machine gives up its only player in the lobby (RemovePlayer) and stays.
#   Through the draft it sends highlights (CharSelect) to every machine and once a second a pick for
#   the panel its player would have had; in the match it reports that player's glurb dead. Judged:
#   every machine counts it without players (two panels on both: the host's "Picks of P1/P2" lines
#   and no P3), the draft completes, the match is played to its result and both machines log the
#   same result (the host's player wins with six knock-outs).
# - rogue: the third machine keeps its player and takes its turns in the draft, but sends the
#   highlight of one grid slot to every machine five times a second all through the draft; in the
#   match it first tells the host alone that its glurb scored 2^31-1, then reports its own glurb
#   dead five times a second, naming the host's player as the one who knocked it out. Judged: the host's five picks are the glurbs its player chose (the bomb
#   glurb, then the first four of the last row, reached from wherever the highlight stood), the same
#   on both machines; the rogue's glurb is out after its first report on both machines; the host's
#   player ends with seven knock-outs (the client's six stocks and the rogue's one report that
#   counts; at most 12 were possible), and both machines log the same result, the rogue's glurb
#   with the score the match credited it (0) on both.
#
# - rush: the rogue again, in a Glurb Rush match (no draft): Glurb Rush has no elimination, so its
#   own glurb's Die does not count. Judged: both machines refuse it ("P3: refused a death report
#   Die(0): the mode has no elimination"), neither takes it ("eliminated") nor declares a result
#   while the rogue goes on sending it for 300 more frames; then both quit.
#
# Both game processes are paced (--pace 120) and kept in step (--lockstep); each honest machine
# picks only once its trace shows the pick of the turn before taken there ("Pick taken: P2 "), and
# the scripts meet at `wait`/`signal` points: nothing is judged by time.
#
# In the watcher's session the client joins at its second try: the host is stopped (SIGSTOP) as the
# client is about to join, so its first try hears nothing through its punch wait and it joins again
# from a fresh port (docs/NETWORKING.md); the host goes on (SIGCONT) once the client traced that,
# and no sooner than 1.6 s after it stopped. The host may then keep the first port's session
# pending, and the indices it gives are not those of a first-try join: no script writes an index
# in. The scripts wait for the third machine by its name and for the first count change; the
# indices the host gave are read from its trace after the run and checked there (the watcher's
# count change names the index the host gave it; the host admitted the client's second port).
#
# RULES_CASES picks the sessions (default "watcher rogue rush"), RULES_SECOND_TRY those with the
# second-try join (default "watcher"; "" for none); RULES_KEEP=1 keeps the logs and pictures in
# $SHOTS (printed).
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
source "$(dirname "$0")/lib/online.sh" "$1"
peer="$bin_dir/hostile_peer"
order_file="$bin_dir/assets/ui/Character Select/select_order.txt"
[ -s "$order_file" ] || { echo "no select order file at $order_file"; exit 1; }
[ "${RULES_KEEP:-0}" = 1 ] && echo "logs in $SHOTS"
# The frames a session's scripts need at most (start_side bounds a run by `hang_frames` of them: a
# stalled draft ends there, and fails).
FRAMES=16000
FIGHT_FRAMES=6000

# The draft: each honest machine picks once the pick of the turn before was taken there. The host
# (panel 0) goes to the bomb glurb first (second row, fourth), then each time from wherever the
# highlight stands to the last row's first glurb (three times down, five times left) and right of
# it by its pick's number less one; the client goes up first, then right of the highlight.
host_keys() {
  local k
  if [ "$1" = 0 ]; then echo DOWN RIGHT RIGHT RIGHT; return; fi
  echo -n DOWN DOWN DOWN LEFT LEFT LEFT LEFT LEFT
  for ((k = 1; k < $1; k++)); do echo -n " RIGHT"; done
  echo
}
client_keys() { if [ "$1" = 0 ]; then echo UP; else echo RIGHT; fi; }
taken() { echo "Pick taken: P$(($1 + 1)) "; }
host_fight() { wall_fight "$(($1 + 20))" "$(($1 + FIGHT_FRAMES))" "$(($1 + 140))"; }
client_fight() { wall_fight "$(($1 + 20))" "$(($1 + FIGHT_FRAMES))"; }
# rush_to_end SIDE OTHER F: in the Glurb Rush match from frame F: until the rogue's Die is refused
# here, 300 more frames of it (a picture at their end, PREFIX over.png), then both sides meet and quit.
rush_to_end() {
  local side="$1" other="$2" f="$3"
  echo "$f until P3: refused a death report Die(0): the mode has no elimination"
  echo "$((f + 300)) screenshot $SHOTS/$case/$side-over.png"
  echo "$((f + 310)) signal $sig/$side-match-done"
  echo "$((f + 320)) wait $sig/$other-match-done"
  echo "$((f + 330)) quit"
}
host_script() {
  to_online_menu
  press 720 Z                                   # Create Game
  press 840 Z; press 870 ALT; type_word 880 RULE; press 910 ENTER   # the room's name
  press 940 DOWN; press 960 DOWN; press 980 DOWN; press 1010 Z       # no password: Create Game
  echo "1014 until Started networking"
  echo "1160 signal $sig/host-listed"
  echo "1161 until A client connected"          # the client
  echo "1162 until A client connected"          # the third machine
  local f=1400
  # The watcher's player leaves: every machine is told its count. It is the first count change here
  # (nobody else's changes); the index it names is the one the host gave the watcher (checked after
  # the run: the index is the run's, not written in).
  [ "$case" != watcher ] || { echo "$f until LobbyAct(PlayerCountChange("; f=$((f + 60)); }
  echo "$f signal $sig/third-in"
  echo "$((f + 10)) wait $sig/client-saw-third"
  if [ "$case" = rush ]; then
    echo "$((f + 60)) screenshot $SHOTS/$case/host-lobby.png"
    press $((f + 100)) DOWN; press $((f + 130)) RIGHT; press $((f + 160)) Z   # Start Game
    echo "$((f + 300)) wait $sig/client-mode-select"
    press $((f + 310)) DOWN; press $((f + 340)) DOWN; press $((f + 370)) Z   # Glurb Rush
    f=$((f + 370))
    echo "$((f + 150)) wait $sig/client-stage-select"
    press $((f + 170)) RIGHT; press $((f + 190)) Z   # the Grand Arena
    echo "$((f + 200)) signal $sig/host-stage"
    rush_to_end host client $((f + 210))
    return
  fi
  host_starts_elimination "$f" "$SHOTS/$case/host-"
  snake_draft 0 "$panels" $((f + 490)) host_keys taken 15
  f=$next
  echo "$((f + 150)) wait $sig/client-stage-select"
  echo "$((f + 160)) screenshot $SHOTS/$case/host-stage-select.png"
  press $((f + 170)) RIGHT; press $((f + 190)) Z   # the Grand Arena
  echo "$((f + 200)) signal $sig/host-stage"
  # With the rogue, the fight starts once its glurb is out here.
  fight_to_result host client $((f + 210)) "$SHOTS/$case/host-" ${rogue:+"eliminated, as its machine reported"}
}
client_script() {
  to_online_menu
  echo "700 wait $sig/host-listed"
  press 720 DOWN; press 760 Z                   # Join Game: the host's game is listed
  echo "764 until list length"
  # The second try: this script stops the host before the join starts (second_try below).
  [ -z "$second_try" ] || { echo "949 signal $sig/client-joining"; echo "950 wait $sig/host-stopped"; }
  press 950 Z                                   # its row: join
  echo "951 until Switching to lobby state"
  echo "1200 signal $sig/client-joined"
  echo "1210 wait $sig/third-in"
  local f=1220
  # The third machine is in (this machine made its session, by its name), and the watcher's count
  # is the first this machine is told.
  if [ "$case" = watcher ]; then echo "$f until LobbyAct(PlayerCountChange("; else echo "$f until connecting session $third_name"; fi
  echo "$((f + 60)) screenshot $SHOTS/$case/client-lobby.png"
  echo "$((f + 70)) signal $sig/client-saw-third"
  echo "$((f + 71)) until Starting Multiplayer Game"
  echo "$((f + 240)) signal $sig/client-mode-select"
  if [ "$case" = rush ]; then
    echo "$((f + 241)) until ConfirmMode(GlurbRush"
    f=$((f + 241))
    echo "$((f + 150)) signal $sig/client-stage-select"
    echo "$((f + 160)) wait $sig/host-stage"
    echo "$((f + 161)) until ConfirmStage("
    rush_to_end client host $((f + 171))
    return
  fi
  echo "$((f + 241)) until ConfirmMode(Elimination"
  echo "$((f + 410)) screenshot $SHOTS/$case/client-select.png"
  snake_draft 1 "$panels" $((f + 420)) client_keys taken 15
  f=$next
  echo "$((f + 140)) screenshot $SHOTS/$case/client-stage-select.png"
  echo "$((f + 150)) signal $sig/client-stage-select"
  echo "$((f + 160)) wait $sig/host-stage"
  echo "$((f + 161)) until ConfirmStage("
  fight_to_result client host $((f + 171)) "$SHOTS/$case/client-" ${rogue:+"eliminated, as its machine reported"}
}

server_pid=
pids=()
third_pid=
stopped_pid=
cleanup() {
  [ -z "$stopped_pid" ] || kill -CONT "$stopped_pid" 2>/dev/null || true
  for p in $third_pid "${pids[@]}" $server_pid; do kill "$p" 2>/dev/null || true; done
  [ "${RULES_KEEP:-0}" = 1 ] || rm -rf "$SHOTS"
}
trap cleanup EXIT
start_server "$SHOTS/address.txt" "$SHOTS/server.out" || exit 1

# second_try HOST_PID CLIENT_PID: the client's join at its second try. The host is stopped (SIGSTOP)
# as the client is about to join (its script holds until then), so that the rendezvous server's
# introduction finds it deaf: the client's first try hears nothing through its punch wait, and it
# joins again from a fresh port. The host goes on (SIGCONT) once the client traced that, and not
# before 1.6 s after it stopped: it then takes the introductions and admits the second try.
second_try() {
  local client_out="$SHOTS/$case/client.out" stopped gave_up resumed left bound=$((SECONDS + 120))
  until [ -e "$sig/client-joining" ]; do
    kill -0 "$2" 2>/dev/null || { echo "[$case] the client ended before its join:"; tail -n 30 "$client_out"; return 1; }
    sleep 0.05
  done
  kill -STOP "$1"
  stopped_pid="$1"
  stopped="${EPOCHREALTIME//[!0-9]/}"
  touch "$sig/host-stopped"
  # Only a hang ends this wait otherwise: the first try ends 1 s after it started.
  until grep -q "Heard nothing from the server through the punch wait" "$client_out"; do
    kill -0 "$2" 2>/dev/null && [ "$SECONDS" -lt "$bound" ] ||
      { kill -CONT "$1"; stopped_pid=; echo "[$case] the client's first try never gave up:"; tail -n 30 "$client_out"; return 1; }
    sleep 0.05
  done
  gave_up="${EPOCHREALTIME//[!0-9]/}"
  left=$((1600000 - (gave_up - stopped)))
  if [ "$left" -gt 0 ]; then printf -v left '%d.%06d' $((left / 1000000)) $((left % 1000000)); sleep "$left"; fi
  kill -CONT "$1"
  resumed="${EPOCHREALTIME//[!0-9]/}"
  stopped_pid=
  echo "[$case] the host was stopped for $(seconds_of $((resumed - stopped))) s at the client's join (its first try" \
    "gave up after $(seconds_of $((gave_up - stopped))) s)"
}
# seconds_of MICROSECONDS: as seconds, two decimals.
seconds_of() { printf '%d.%02d' $(($1 / 1000000)) $(($1 % 1000000 / 10000)); }

# run_case CASE: one session with the third machine in the role CASE; its logs in $SHOTS/CASE. The
# sessions named in RULES_SECOND_TRY (default: the watcher's) have the client join at its second try.
run_case() {
  case="$1"
  sig="$SHOTS/$case/sig"
  mkdir -p "$sig"
  if [ "$case" = watcher ]; then panels=2; rogue=; third_name=MalloryWatcher; else panels=3; rogue=1; third_name=MalloryRogue; fi
  second_try=
  [[ " ${RULES_SECOND_TRY-watcher} " != *" $case "* ]] || second_try=1
  host_script > "$SHOTS/$case/host.txt"
  client_script > "$SHOTS/$case/client.txt"
  pids=()
  for side in host client; do
    start_side "$side" "$SHOTS/$case/data-$side" "$SHOTS/address.txt" 'connectWait="0.25" connectTries="20"' "$FRAMES" \
      "$SHOTS/$case/$side.txt" "$SHOTS/$case/$side.out"
  done
  [ -z "$second_try" ] || second_try "${pids[0]}" "${pids[1]}" || return 1
  # The third machine joins once the client is in (it comes after the client in the session list).
  until [ -e "$sig/client-joined" ]; do
    kill -0 "${pids[1]}" 2>/dev/null || { echo "the client ended before it joined:"; tail -n 30 "$SHOTS/$case/client.out"; return 1; }
    sleep 0.05
  done
  "$peer" "$([ "$case" = watcher ] && echo watcher || echo rogue)" "$SHOTS/address.txt" "" > "$SHOTS/$case/third.out" 2>&1 &
  third_pid=$!
  local failed=0
  wait "${pids[0]}" || failed=1
  wait "${pids[1]}" || failed=1
  kill -TERM "$third_pid" 2>/dev/null || true
  wait "$third_pid" || failed=1
  third_pid=
  echo "[$case] the third machine: $(tail -n 1 "$SHOTS/$case/third.out")"
  for side in host client; do
    [ -s "$SHOTS/$case/$side-over.png" ] ||
      { echo "[$case] the $side did not get to the result:"; tail -n 40 "$SHOTS/$case/$side.out"; return 1; }
  done
  [ "$failed" = 0 ] || { echo "[$case] a process failed:"; tail -n 20 "$SHOTS/$case/host.out" "$SHOTS/$case/client.out" "$SHOTS/$case/third.out"; return 1; }
  # The indices the host gave, as the run says them: the client was told the third machine's, and
  # the watcher's count change named it.
  local client_index third_index side
  client_index="$(session_of "$SHOTS/$case/host.out" GlurbPlayer)"
  third_index="$(session_of "$SHOTS/$case/host.out" "$third_name")"
  [ -n "$client_index" ] && [ -n "$third_index" ] || { echo "[$case] the host announced no client or no third machine"; return 1; }
  echo "[$case] the host gave the client session $client_index${second_try:+ (at its second try)}, the third machine session $third_index"
  [ "$(session_of "$SHOTS/$case/client.out" "$third_name")" = "$third_index" ] ||
    { echo "[$case] the client was not told the third machine's index"; return 1; }
  if [ "$case" = watcher ]; then
    for side in host client; do
      [ "$(grep -m 1 -o 'LobbyAct(PlayerCountChange([0-9]*,[0-9]*))' "$SHOTS/$case/$side.out")" = "LobbyAct(PlayerCountChange($third_index,0))" ] ||
        { echo "[$case] the first count change on the $side is not the watcher's (session $third_index) to 0"; return 1; }
    done
  fi
  if [ -n "$second_try" ]; then
    # The host admitted the client at the port of its second try.
    local port
    port="$(sed -n "s/.*And we're sending from \(.*\)$/\1/p" "$SHOTS/$case/client.out" | tail -n 1)"
    [ "$(grep -c "And we're sending from" "$SHOTS/$case/client.out")" -ge 2 ] &&
      grep -q "LobbyAct(ClientAdded($client_index,GlurbPlayer,$port," "$SHOTS/$case/host.out" ||
      { echo "[$case] the host did not admit the client's second try (from ${port:-no port})"; return 1; }
  fi
  # Picks and result as each machine logged them: the same on both.
  for side in host client; do
    grep -o 'Picks of P.*' "$SHOTS/$case/$side.out" > "$SHOTS/$case/$side.picks" || true
    grep -o 'Match over: .*' "$SHOTS/$case/$side.out" > "$SHOTS/$case/$side.results" || true
  done
  echo "[$case] picks on the host:"; cat "$SHOTS/$case/host.picks"
  echo "[$case] result on the host:"; cat "$SHOTS/$case/host.results"
  diff "$SHOTS/$case/host.picks" "$SHOTS/$case/client.picks" || { echo "[$case] the machines took different picks"; return 1; }
  diff "$SHOTS/$case/host.results" "$SHOTS/$case/client.results" || { echo "[$case] the machines logged different results"; return 1; }
  local expected
  if [ "$case" = rush ]; then
    for side in host client; do
      grep -q "P3: refused a death report Die(0): the mode has no elimination" "$SHOTS/$case/$side.out" ||
        { echo "[$case] the $side never refused the rogue's Die"; return 1; }
      ! grep -q "P3: eliminated" "$SHOTS/$case/$side.out" || { echo "[$case] the $side took the rogue's Die"; return 1; }
      [ ! -s "$SHOTS/$case/$side.results" ] || { echo "[$case] the $side declared a result"; return 1; }
    done
    echo "[$case] PASS"
    return 0
  elif [ "$case" = watcher ]; then
    [ "$(wc -l < "$SHOTS/$case/host.picks")" = 2 ] || { echo "[$case] not two panels"; return 1; }
    expected="Match over: Player 1 Wins!
Match over: P1 stock 6 score 6 kos 6 in
Match over: P2 stock 0 score 0 kos 0 out"
  else
    # The host's player's glurbs: grid slots 12, 27, 28, 29 and 30 (the order file's lines 13, 28 ...).
    local names="" slot
    for slot in 12 27 28 29 30; do names="$names $(sed -n "$((slot + 1))p" "$order_file" | tr -d '\r')"; done
    [ "$(head -n 1 "$SHOTS/$case/host.picks")" = "Picks of P1:$names" ] ||
      { echo "[$case] the host's picks are not its player's:$names"; return 1; }
    expected="Match over: Player 1 Wins!
Match over: P1 stock 6 score 7 kos 7 in
Match over: P2 stock 0 score 0 kos 0 out
Match over: P3 stock 0 score 0 kos 0 out"
    local kos
    kos="$(sed -n 's/^Match over: P1 stock [0-9]* score [0-9]* kos \([0-9]*\) in$/\1/p' "$SHOTS/$case/host.results")"
    [ -n "$kos" ] && [ "$kos" -le 12 ] || { echo "[$case] the host's player has ${kos:-no} knock-outs (at most 12 possible)"; return 1; }
    grep -q "eliminated, as its machine reported" "$SHOTS/$case/client.out" ||
      { echo "[$case] the client never took the rogue's elimination"; return 1; }
    # The host heard the score the rogue told it alone, and showed only what the match credited.
    grep -q "P3: a reported score 2147483647 over the 0 the match credited here" "$SHOTS/$case/host.out" ||
      { echo "[$case] the host never heard the rogue's score"; return 1; }
  fi
  [ "$(cat "$SHOTS/$case/host.results")" = "$expected" ] || { echo "[$case] expected:"; echo "$expected"; return 1; }
  echo "[$case] PASS"
}

for c in ${RULES_CASES:-watcher rogue rush}; do run_case "$c" || exit 1; done
echo "PASS"
