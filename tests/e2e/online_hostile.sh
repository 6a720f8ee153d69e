#!/usr/bin/env bash
# Online play against hostile machines, end to end: a rendezvous server on loopback
# (build/rendezvous_server), a host game process whose lobby has a password, an honest client game
# process that joins it, and attackers (build/hostile_peer). The client reads its game list from a
# hostile list port (the real game first, then made-up ones up to the 1 MiB a list may hold) and
# joins. Before it joins, three machines join with the password (each under a name of its own):
# one answers only the host (the client loses it; the host keeps it until it leaves at the attack's
# end), one answers nobody (both lose it), one stays in the game and tells the host, a second after
# each later machine's join, that it cannot reach that machine (the host asks the client, which
# hears it: the reporter is taken out, nobody else), and one plays in the match (below). Once the
# client is in, for HOSTILE_SECONDS: lobby messages and rendezvous "connect" lines from a machine
# that joined, 64 KB null-run datagrams from a machine the rendezvous server announced (20 a
# second, then 200), and a stranger without the password that asks to join naming the client's
# address as its home address (the host leaves that address to the client). Then the host starts the game: both reach the mode select; the host picks Elimination, and
# the host's, the player's and the client's players draft five glurbs each in snake order (each
# honest machine picks once the pick of the turn before has arrived there; the player picks as soon
# as its turn comes); the host picks the Grand Arena and the match of the three glurbs runs. From
# the host's stage choice on, the player sends its glurb's Move reports to both machines (120 a
# second: positions of ±1e300 and ±1e308 a nanosecond apart, times closer than a step or going
# backwards, NaN and infinities, reports for another machine's slot); after HOSTILE_MATCH_SECONDS
# of the match it reports its glurb eliminated. Once both machines took that report, the host and
# the client fight to the result (see host_fight): only the host's glurb attacks, so the host's
# player wins however the knock-outs are timed.
#
# Judged: the client joined, never sent a Disconnect of its own, never lost the host and never left
# the lobby or the match (up to its result), and lost the silent machine; the host took the
# reporter out for a report the client contradicted and no other machine for any report, and left
# the client's address out of the stranger's introduction; neither machine lost the
# player before the result; both reached the match, took the player's reports (the refused ones
# are traced) and its elimination, and logged the same result (the host's player the winner, the
# other two out); no glurb on either machine ever stood, or held a reported position, far outside
# any stage (the match traces "... far outside any stage" for a position that is no finite number
# or beyond GlurbCharacter_Remote::kMaxCoordinate); while attacked in the lobby and in the match,
# the host's threads stayed at most HOSTILE_THREADS, its resident memory grew by at most 64 MB in
# each (not judged under the sanitizers) and its trace by at most 64 KB a second; no peer's line
# reached the host's lobby and the lobby flood was refused. Nothing is judged by time: the attacks
# last their seconds of real time and the game processes' frames are paced (at most 120 a second);
# their scripts wait for states (`until`, `wait`, `jump`).
#
# HOSTILE_SECONDS (default 16) sets the lobby attack's length, HOSTILE_MATCH_SECONDS (default 8)
# the match's: `HOSTILE_SECONDS=60 HOSTILE_MATCH_SECONDS=60 HOSTILE_KEEP=1 bash
# tests/e2e/online_hostile.sh build/glurbgame` is the one-minute hand run; with HOSTILE_KEEP=1 it
# prints the host's threads, resident memory and trace size a second and keeps the logs in $SHOTS
# (printed at the start). HOSTILE_ATTACKS picks attacks (default "silent deaf reporter lobby
# nullruns stranger player").
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
source "$(dirname "$0")/lib/online.sh" "$1"
peer="$bin_dir/hostile_peer"
ATTACK_SECONDS="${HOSTILE_SECONDS:-16}"
# How long the player attacks in the match before it reports its glurb eliminated.
MATCH_SECONDS="${HOSTILE_MATCH_SECONDS:-8}"
HOSTILE_THREADS=24
# Frames both sides run past the join before they wait for the attack's end: more than the attack
# lasts at 120 frames a second.
attack_frames=$((ATTACK_SECONDS * 120 + 600))
# Frames that bound the match's part of a run whose partner never signals: more than the
# player's attack in the match lasts at 120 frames a second (the fight has FIGHT_FRAMES more).
MATCH_FRAMES=$(((MATCH_SECONDS + 60) * 120))
sig="$SHOTS/sig"
mkdir -p "$sig" "$SHOTS/host" "$SHOTS/client"
[ "${HOSTILE_KEEP:-0}" = 1 ] && echo "logs in $SHOTS"

# The draft: each machine picks once the pick of the turn before arrived there (the trace of the
# machine's ConfirmChar; this machine's own picks are not traced so); its first pick goes to
# FIRST_KEYS, the others to the glurb right of the highlighted one.
pick_keys() { if [ "$1" = 0 ]; then echo "$FIRST_KEYS"; else echo RIGHT; fi; }
arrived() { echo "Processing message: MenuAct(ConfirmChar("; }
# The fight, once the player's machine has reported its glurb eliminated (with the player; else
# from the match's start): the host's bomb glurb walks to the Grand Arena's left wall and attacks
# every half second (it explodes as often as its fuse and cool-down let it); the client's glurb
# walks to that wall too, and after each knock-out comes back there from wherever it respawns (LEFT
# pressed anew now and then, as a glurb respawns only for a key pressed afresh). Only the host's
# glurb attacks and no stage hazard knocks out (a glurb off the screen is put back on the stage),
# so whatever the timing the host's glurb wins, with the client's six stocks; the keys run until
# the result shows (`jump`), FIGHT_FRAMES at most.
FIGHT_FRAMES=6000
host_fight() { wall_fight "$(($1 + 20))" "$(($1 + FIGHT_FRAMES))" "$(($1 + 140))"; }
client_fight() { wall_fight "$(($1 + 20))" "$(($1 + FIGHT_FRAMES))"; }
# The glurb select's panels: the host's player, the player's (it joined before the client), the
# client's.
panels=2
host_script() {
  to_online_menu
  press 720 Z                                   # Create Game
  press 840 Z; press 870 ALT; type_word 880 ROOM; press 910 ENTER
  press 940 DOWN; press 960 Z; press 990 ALT; type_word 1000 SEC; press 1030 ENTER
  press 1050 DOWN; press 1070 DOWN
  press 1110 Z                                  # registered: the lobby
  echo "1114 until Started networking"
  echo "1260 signal $sig/host-listed"
  echo "2360 wait $sig/client-joined"
  local f=$((2360 + attack_frames))
  echo "$f wait $sig/attack-done"
  host_starts_elimination "$f" "$SHOTS/host/"
  # The host's first pick: the bomb glurb (second row, fourth).
  FIRST_KEYS="DOWN RIGHT RIGHT RIGHT" snake_draft 0 "$panels" $((f + 490)) pick_keys arrived 5
  f=$next
  echo "$((f + 150)) wait $sig/client-stage-select"
  echo "$((f + 160)) screenshot $SHOTS/host/stage-select.png"
  # The Grand Arena (right of the random button): the match.
  press $((f + 170)) RIGHT; press $((f + 190)) Z
  echo "$((f + 200)) signal $sig/host-stage"
  f=$((f + 210))
  # The player attacks until its machine reports its glurb eliminated; then the fight.
  fight_to_result host client "$f" "$SHOTS/host/" ${with_player:+"eliminated, as its machine reported"}
}
client_script() {
  to_online_menu
  echo "700 wait $sig/host-listed"
  press 720 DOWN; press 760 Z                   # Join Game: the host's game first, then made-up ones
  echo "764 until list length"
  echo "900 screenshot $SHOTS/client/join.png"
  press 950 Z; press 980 ALT; type_word 990 SEC; press 1020 ENTER   # the first row, its password
  echo "1024 until Switching to lobby state"
  echo "1300 screenshot $SHOTS/client/lobby.png"
  echo "1310 signal $sig/client-joined"
  local f=$((1310 + attack_frames))
  echo "$f wait $sig/attack-done"
  echo "$((f + 60)) screenshot $SHOTS/client/lobby-after.png"
  echo "$((f + 61)) until Starting Multiplayer Game"
  echo "$((f + 230)) signal $sig/client-mode-select"
  # The glurb select opens with the host's choice. The client's first pick: the glurb above the
  # one the host's highlight left (it follows the host's), then each right of the last.
  echo "$((f + 231)) until ConfirmMode(Elimination"
  echo "$((f + 400)) screenshot $SHOTS/client/select.png"
  FIRST_KEYS=UP snake_draft $((panels - 1)) "$panels" $((f + 410)) pick_keys arrived 5
  f=$next
  # Its last pick filled the last panel: the stage select.
  echo "$((f + 140)) screenshot $SHOTS/client/stage-select.png"
  echo "$((f + 150)) signal $sig/client-stage-select"
  echo "$((f + 160)) wait $sig/host-stage"
  echo "$((f + 161)) until ConfirmStage("
  f=$((f + 171))
  fight_to_result client host "$f" "$SHOTS/client/" ${with_player:+"eliminated, as its machine reported"}
}
attacks="${HOSTILE_ATTACKS:-silent deaf reporter lobby nullruns stranger player}"
# Without the player the fight starts with the match.
with_player=
[[ " $attacks " != *" player "* ]] || { with_player=1; panels=3; }
host_script > "$SHOTS/host.txt"
client_script > "$SHOTS/client.txt"

server_pid=
pids=()
attackers=()
cleanup() {
  for p in "${attackers[@]}" "${pids[@]}" $server_pid; do kill "$p" 2>/dev/null || true; done
  [ "${HOSTILE_KEEP:-0}" = 1 ] || rm -rf "$SHOTS"
}
trap cleanup EXIT
start_server "$SHOTS/address.txt" "$SHOTS/server.out" || exit 1
# The client reads its list from the hostile list port (the rendezvous server's list first).
"$peer" listserver "$SHOTS/address.txt" 30000 "$SHOTS/hostile-address.txt" > "$SHOTS/listserver.out" 2>&1 &
attackers+=($!)
wait_for_file "$SHOTS/hostile-address.txt" "${attackers[0]}" "the list server"
for side in host client; do
  address="$SHOTS/address.txt"
  [ "$side" = host ] || address="$SHOTS/hostile-address.txt"
  # Short waits of the join handshake, but up to 20 of them: under load the host may take more than
  # the usual five to announce the client while other machines join beside it.
  start_side "$side" "$SHOTS/data-$side" "$address" 'connectWait="0.25" connectTries="20"' \
    $((9000 + attack_frames + MATCH_FRAMES + FIGHT_FRAMES)) "$SHOTS/$side.txt" "$SHOTS/$side.out"
done
host_pid="${pids[0]}"

# host_figures: "threads rss_kb trace_bytes" of the host now.
host_figures() {
  local threads rss
  threads="$(awk '/^Threads:/ { print $2 }' "/proc/$host_pid/status" 2>/dev/null || echo 0)"
  rss="$(awk '/^VmRSS:/ { print $2 }' "/proc/$host_pid/status" 2>/dev/null || echo 0)"
  echo "${threads:-0} ${rss:-0} $(stat -c %s "$SHOTS/host.out")"
}
# watch_host LABEL COMMAND...: samples the host's figures once a second until COMMAND succeeds:
# the most threads in `max_threads` (over every watch), the most resident memory of this watch in
# `peak_rss`, the trace's size at its end in `trace_now`; with HOSTILE_KEEP=1 each sample is printed
# after LABEL and the seconds since the watch began.
max_threads=0
watch_host() {
  local label="$1" begin=$SECONDS threads rss trace
  shift
  peak_rss=0
  until "$@"; do
    read -r threads rss trace <<< "$(host_figures)"
    if [ "$threads" -gt "$max_threads" ]; then max_threads=$threads; fi
    if [ "$rss" -gt "$peak_rss" ]; then peak_rss=$rss; fi
    if [ "${HOSTILE_KEEP:-0}" = 1 ]; then echo "${label}t=$((SECONDS - begin)) s threads $threads rss $rss KB trace $trace bytes"; fi
    sleep 1
  done
  read -r threads rss trace_now <<< "$(host_figures)"
  if [ "$rss" -gt "$peak_rss" ]; then peak_rss=$rss; fi
}
attack_over() { [ $((SECONDS - start)) -ge "$ATTACK_SECONDS" ]; }
host_match_over() { ! kill -0 "$host_pid" 2>/dev/null || [ -e "$sig/host-match-done" ]; }

# The silent machine joins before the honest client (it is in the table the client joins by).
touch "$SHOTS/silent.out" "$SHOTS/deaf.out" "$SHOTS/lobby.out" "$SHOTS/nullruns.out" "$SHOTS/player.out" \
  "$SHOTS/reporter.out" "$SHOTS/stranger.out"
until [ -e "$sig/host-listed" ]; do
  kill -0 "$host_pid" 2>/dev/null || { echo "the host ended before it listed its game:"; tail -n 30 "$SHOTS/host.out"; exit 1; }
  sleep 0.05
done
# Both run until they are told to stop (SIGTERM) at the attack's end.
silent_pids=()
for mode in silent deaf reporter; do
  if [[ " $attacks " == *" $mode "* ]]; then
    if [ "$mode" = reporter ]; then
      "$peer" reporter "$SHOTS/address.txt" sec > "$SHOTS/$mode.out" 2>&1 &
    else
      "$peer" "$mode" "$SHOTS/address.txt" sec 600 > "$SHOTS/$mode.out" 2>&1 &
    fi
    attackers+=($!)
    silent_pids+=($!)
  fi
done
# The player joins before the client too, and stays until the match is over.
player_pid=
if [[ " $attacks " == *" player "* ]]; then
  "$peer" player "$SHOTS/address.txt" sec 120 "$MATCH_SECONDS" > "$SHOTS/player.out" 2>&1 &
  player_pid=$!
  attackers+=($!)
fi
# A signal file is empty: wait for it to exist.
until [ -e "$sig/client-joined" ]; do
  kill -0 "${pids[1]}" 2>/dev/null || { echo "the client ended before it joined:"; tail -n 30 "$SHOTS/host.out" "$SHOTS/client.out"; exit 1; }
  sleep 0.05
done
read -r _ rss_start trace_start <<< "$(host_figures)"
echo "attack for $ATTACK_SECONDS s; the host at the start: $(host_figures)"
half=$((ATTACK_SECONDS / 2))
if [[ " $attacks " == *" lobby "* ]]; then
  "$peer" lobby "$SHOTS/address.txt" sec 500 "$((ATTACK_SECONDS - 2))" > "$SHOTS/lobby.out" 2>&1 &
  attackers+=($!)
fi
if [[ " $attacks " == *" nullruns "* ]]; then
  ( "$peer" nullruns "$SHOTS/address.txt" 20 "$half" && "$peer" nullruns "$SHOTS/address.txt" 200 "$((ATTACK_SECONDS - half))" ) \
    > "$SHOTS/nullruns.out" 2>&1 &
  attackers+=($!)
fi
if [[ " $attacks " == *" stranger "* ]]; then
  "$peer" stranger "$SHOTS/address.txt" "$SHOTS/client.out" > "$SHOTS/stranger.out" 2>&1 &
  attackers+=($!)
fi
start=$SECONDS
watch_host "" attack_over
max_rss=$peak_rss
status=0
for p in "${silent_pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
for p in "${attackers[@]:1}"; do [ "$p" = "$player_pid" ] || wait "$p" || status=1; done
read -r _ _ trace_end <<< "$(host_figures)"
touch "$sig/attack-done"
echo "after the attack: host threads at most $max_threads, resident memory $rss_start KB -> at most $max_rss KB," \
  "trace $trace_start -> $trace_end bytes"
cat "$SHOTS/silent.out" "$SHOTS/deaf.out" "$SHOTS/reporter.out" "$SHOTS/lobby.out" "$SHOTS/nullruns.out" "$SHOTS/stranger.out"
[ "$status" = 0 ] || { echo "an attacker could not do its part"; exit 1; }


# The match: from the first of the player's reports that the host's match refused (the attack
# reached the glurb) to the end of the host's part of it.
if [ -n "$player_pid" ]; then
  until grep -q "dropped a malformed report" "$SHOTS/host.out"; do
    kill -0 "$host_pid" 2>/dev/null || break
    sleep 0.2
  done
fi
read -r _ match_rss_start match_trace_start <<< "$(host_figures)"
match_start=$SECONDS
watch_host "match " host_match_over
match_max_rss=$peak_rss
match_trace_end=$trace_now
match_seconds=$((SECONDS - match_start + 1))
echo "the match: host threads at most $max_threads, resident memory $match_rss_start KB -> at most $match_max_rss KB," \
  "trace $match_trace_start -> $match_trace_end bytes in $match_seconds s"

wait_pair "${pids[0]}" "${pids[1]}" over.png || exit 1
if [ -n "$player_pid" ]; then
  kill -TERM "$player_pid" 2>/dev/null || true
  wait "$player_pid" || status=1
  cat "$SHOTS/player.out"
  [ "$status" = 0 ] || { echo "the player did not do its part"; exit 1; }
fi
# Both machines took the player's elimination from its machine, the match running on.
for side in ${with_player:+host client}; do
  grep -q "eliminated, as its machine reported" "$SHOTS/$side.out" ||
    { echo "the $side never heard the player's elimination"; exit 1; }
done
# The match ended on both machines with the same result: the host's player won with its six stocks
# and six knock-outs, every other glurb is out (the player's as its machine reported, with the
# stocks it had; the client's with none left).
for side in host client; do
  grep -o 'Match over: .*' "$SHOTS/$side.out" > "$SHOTS/$side.results" || true
done
echo "the result on the host:"; cat "$SHOTS/host.results"
[ -s "$SHOTS/host.results" ] || { echo "the match ended without a result"; exit 1; }
diff "$SHOTS/host.results" "$SHOTS/client.results" || { echo "the machines logged different results"; exit 1; }
expected="Match over: Player 1 Wins!
Match over: P1 stock 6 score 6 kos 6 in"
[ -z "$with_player" ] || expected="$expected
Match over: P2 stock 0 score 0 kos 0 out"
expected="$expected
Match over: P$panels stock 0 score 0 kos 0 out"
[ "$(cat "$SHOTS/host.results")" = "$expected" ] || { echo "expected the host's player to win:"; echo "$expected"; exit 1; }
# No glurb ever stood, or held a reported position, far outside any stage (no number, an infinity,
# ±1e300 ...), on either machine.
if grep -h "far outside any stage" "$SHOTS/host.out" "$SHOTS/client.out"; then
  echo "a glurb was placed far outside any stage"; exit 1
fi
# The player's reports reached its glurb on both machines (and were refused there).
if [ -n "$player_pid" ]; then
  for side in host client; do
    grep -q "dropped a malformed report" "$SHOTS/$side.out" ||
      { echo "the player's reports never reached its glurb on the $side"; exit 1; }
  done
fi
# The client never left on its own, in the lobby or in the match (up to its result): no Disconnect
# sent, no lost host, no return to the join screen. Neither machine lost the player before the
# result.
for side in host client; do sed '/Match over: /q' "$SHOTS/$side.out" > "$SHOTS/$side-played.out"; done
if grep -E "Sending message: .*LobbyAct\(Disconnect\)|Connection to server lost|Lost connection to server|Networking disconnected|Back to the list" "$SHOTS/client-played.out" > "$SHOTS/client-left.txt"; then
  echo "the honest client left:"; cat "$SHOTS/client-left.txt"; exit 1
fi
if grep -H "disconnecting session MalloryPlayer" "$SHOTS/host-played.out" "$SHOTS/client-played.out"; then
  echo "the player was lost before the result"; exit 1
fi
[[ " $attacks " != *" silent "* ]] || grep -q "disconnecting session MallorySilent" "$SHOTS/client-played.out" ||
  { echo "the client never lost the silent machine (the attack did not happen as planned)"; exit 1; }
# The reporter's reports cost it alone: the host asked the client, which hears it.
if [[ " $attacks " == *" reporter "* ]]; then
  grep -q "MalloryReporter (session [0-9]*) reported GlurbPlayer (session [0-9]*), which hears it: MalloryReporter" "$SHOTS/host.out" ||
    { echo "the host never took the reporter out for a report the client contradicted"; exit 1; }
  grep -q "the host took this machine out" "$SHOTS/reporter.out" || { echo "the reporter never heard it was out"; exit 1; }
fi
if grep "is out of the game" "$SHOTS/host-played.out" | grep -v "^.*MalloryReporter (session [0-9]*) reported .*: MalloryReporter (session [0-9]*) is out of the game"; then
  echo "the host took another machine out"; exit 1
fi
grep -q "The host took this machine out" "$SHOTS/client-played.out" && { echo "the client was taken out"; exit 1; }
# The stranger's introduction left the client's address to it.
[[ " $attacks " != *" stranger "* ]] || grep -q "Left out the home address 127.0.0.1:[0-9]* of a client announced at" "$SHOTS/host.out" ||
  { echo "the host never left out the stranger's home address (the attack did not happen as planned)"; exit 1; }
[ "$max_threads" -le "$HOSTILE_THREADS" ] || { echo "the host ran $max_threads threads"; exit 1; }
# Under the sanitizers freed memory is held back for a while: the memory is reported, not judged.
[ "${GLURB_SANITIZED:-0}" = 1 ] || [ $((max_rss - rss_start)) -le $((64 * 1024)) ] ||
  { echo "the host's memory grew by $((max_rss - rss_start)) KB"; exit 1; }
[ "${GLURB_SANITIZED:-0}" = 1 ] || [ $((match_max_rss - match_rss_start)) -le $((64 * 1024)) ] ||
  { echo "the host's memory grew by $((match_max_rss - match_rss_start)) KB during the match"; exit 1; }
[ $((match_trace_end - match_trace_start)) -le $((match_seconds * 64 * 1024)) ] ||
  { echo "the host's trace grew by $((match_trace_end - match_trace_start)) bytes during the match"; exit 1; }
# The trace: a few lines a second for the dropped datagrams and the refused lobby messages, at
# most 64 KB a second of attack.
[ $((trace_end - trace_start)) -le $((ATTACK_SECONDS * 64 * 1024)) ] ||
  { echo "the host's trace grew by $((trace_end - trace_start)) bytes"; exit 1; }
# The lobby flood's "connect" lines name ports 9000-9999: none reached the host's lobby.
if grep -E "from the NATPunch server: connect 127\.0\.0\.1 9[0-9]{3} " "$SHOTS/host.out"; then
  echo "a peer's rendezvous line reached the host's lobby"; exit 1
fi
[[ " $attacks " != *" lobby "* ]] || grep -q "Lobby messages over the budget" "$SHOTS/host.out" ||
  { echo "the lobby flood was never refused (the attack did not happen as planned)"; exit 1; }
echo "PASS"
