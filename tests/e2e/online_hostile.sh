#!/usr/bin/env bash
# Online play against hostile machines, end to end: a rendezvous server on loopback
# (build/rendezvous_server), a host game process whose lobby has a password, an honest client game
# process that joins it, and attackers (build/hostile_peer). The client reads its game list from a
# hostile list port (the real game first, then made-up ones up to the 1 MiB a list may hold) and
# joins. Before it joins, two machines join with the password: one answers only the host (the
# client loses it; the host keeps it until it leaves at the attack's end), one answers nobody (both
# lose it). Once the client is in, for HOSTILE_SECONDS: lobby messages and rendezvous "connect"
# lines from a machine that joined, and 64 KB null-run datagrams from a machine the rendezvous
# server announced (20 a second, then 200). Then the host starts the game: both reach the mode
# select, and the stage select once the host picks Shuffle.
#
# Judged: the client joined, never sent a Disconnect of its own, never lost the host and never left
# the lobby before the start, and lost the silent machines; both reached the stage select; while
# attacked, the host's threads stayed at most HOSTILE_THREADS, its resident memory grew by at most
# 64 MB (not judged under the sanitizers) and its trace by at most 64 KB a second; no peer's line
# reached the host's lobby and the lobby flood was refused. Nothing is judged by time: the attack
# lasts HOSTILE_SECONDS of real time and the game processes' frames are paced (at most 120 a
# second), so their scripts reach their meeting points after it.
#
# HOSTILE_SECONDS (default 16) sets the attack's length: `HOSTILE_SECONDS=60 HOSTILE_KEEP=1 bash
# tests/e2e/online_hostile.sh build/glurbgame` is the one-minute hand run; with HOSTILE_KEEP=1 it
# prints the host's threads, resident memory and trace size a second and keeps the logs in $SHOTS
# (printed at the start). HOSTILE_ATTACKS picks attacks (default "silent deaf lobby nullruns").
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
source "$(dirname "$0")/lib/online.sh" "$1"
peer="$bin_dir/hostile_peer"
ATTACK_SECONDS="${HOSTILE_SECONDS:-16}"
HOSTILE_THREADS=24
# Frames both sides run past the join before they wait for the attack's end: more than the attack
# lasts at 120 frames a second.
attack_frames=$((ATTACK_SECONDS * 120 + 600))
sig="$SHOTS/sig"
mkdir -p "$sig" "$SHOTS/host" "$SHOTS/client"
[ "${HOSTILE_KEEP:-0}" = 1 ] && echo "logs in $SHOTS"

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
  echo "$((f + 60)) screenshot $SHOTS/host/lobby-after.png"
  press $((f + 100)) DOWN; press $((f + 130)) RIGHT; press $((f + 160)) Z   # Start Game
  echo "$((f + 300)) wait $sig/client-mode-select"
  press $((f + 310)) Z                          # Shuffle
  echo "$((f + 314)) until Starting level"
  echo "$((f + 610)) screenshot $SHOTS/host/stage-select.png"
  echo "$((f + 620)) wait $sig/client-done"
  echo "$((f + 630)) quit"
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
  echo "$((f + 231)) until Starting level"
  echo "$((f + 600)) screenshot $SHOTS/client/stage-select.png"
  echo "$((f + 610)) signal $sig/client-done"
  echo "$((f + 620)) quit"
}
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
  data="$SHOTS/data-$side"
  mkdir -p "$data/GlurbGame/options"
  if [ "$side" = host ]; then cp "$SHOTS/address.txt" "$data/GlurbGame/options/network.txt"
  else cp "$SHOTS/hostile-address.txt" "$data/GlurbGame/options/network.txt"; fi
  # Short waits of the join handshake, but up to 20 of them: under load the host may take more than
  # the usual five to announce the client while other machines join beside it.
  echo '<NetworkSettings connectWait="0.25" connectTries="20"/>' > "$data/GlurbGame/options/options.xml"
  echo '<VideoOptions resolution="1" fullscreen="false"/>' > "$data/GlurbGame/options/vidoptions.xml"
  # --frames only bounds a run whose partner never signals.
  XDG_DATA_HOME="$data" LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= \
    "$game" --headless --seed 7 --pace "$pace" $(lockstep "$sig" "$side") --frames $((6000 + attack_frames)) \
    --input "$SHOTS/$side.txt" > "$SHOTS/$side.out" 2>&1 &
  pids+=($!)
done
host_pid="${pids[0]}"

# host_figures: "threads rss_kb trace_bytes" of the host now.
host_figures() {
  local threads rss
  threads="$(awk '/^Threads:/ { print $2 }' "/proc/$host_pid/status" 2>/dev/null || echo 0)"
  rss="$(awk '/^VmRSS:/ { print $2 }' "/proc/$host_pid/status" 2>/dev/null || echo 0)"
  echo "${threads:-0} ${rss:-0} $(stat -c %s "$SHOTS/host.out")"
}

# The silent machine joins before the honest client (it is in the table the client joins by).
attacks="${HOSTILE_ATTACKS:-silent deaf lobby nullruns}"
touch "$SHOTS/silent.out" "$SHOTS/deaf.out" "$SHOTS/lobby.out" "$SHOTS/nullruns.out"
until [ -e "$sig/host-listed" ]; do
  kill -0 "$host_pid" 2>/dev/null || { echo "the host ended before it listed its game:"; tail -n 30 "$SHOTS/host.out"; exit 1; }
  sleep 0.05
done
# Both run until they are told to stop (SIGTERM) at the attack's end.
silent_pids=()
for mode in silent deaf; do
  if [[ " $attacks " == *" $mode "* ]]; then
    "$peer" "$mode" "$SHOTS/address.txt" sec 600 > "$SHOTS/$mode.out" 2>&1 &
    attackers+=($!)
    silent_pids+=($!)
  fi
done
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
max_threads=0
max_rss=0
trace_end=0
start=$SECONDS
while [ $((SECONDS - start)) -lt "$ATTACK_SECONDS" ]; do
  read -r threads rss trace <<< "$(host_figures)"
  [ "$threads" -gt "$max_threads" ] && max_threads=$threads
  [ "$rss" -gt "$max_rss" ] && max_rss=$rss
  trace_end=$trace
  [ "${HOSTILE_KEEP:-0}" = 1 ] && echo "t=$((SECONDS - start)) s threads $threads rss $rss KB trace $trace bytes"
  sleep 1
done
status=0
for p in "${silent_pids[@]}"; do kill -TERM "$p" 2>/dev/null || true; done
for p in "${attackers[@]:1}"; do wait "$p" || status=1; done
read -r threads rss trace_end <<< "$(host_figures)"
touch "$sig/attack-done"
echo "after the attack: host threads at most $max_threads, resident memory $rss_start KB -> at most $max_rss KB," \
  "trace $trace_start -> $trace_end bytes"
cat "$SHOTS/silent.out" "$SHOTS/deaf.out" "$SHOTS/lobby.out" "$SHOTS/nullruns.out"
[ "$status" = 0 ] || { echo "an attacker could not do its part"; exit 1; }

wait_pair "${pids[0]}" "${pids[1]}" stage-select.png || exit 1
# The client never left on its own: no Disconnect sent, no lost host, no return to the join screen.
sed '/Starting Multiplayer Game/q' "$SHOTS/client.out" > "$SHOTS/client-lobby.out"
if grep -E "Sending message: .*LobbyAct\(Disconnect\)|Connection to server lost|Networking disconnected|Back to the list" "$SHOTS/client-lobby.out" > "$SHOTS/client-left.txt"; then
  echo "the honest client left the lobby:"; cat "$SHOTS/client-left.txt"; exit 1
fi
[[ " $attacks " != *" silent "* ]] || grep -q "disconnecting session Mallory" "$SHOTS/client-lobby.out" ||
  { echo "the client never lost the silent machine (the attack did not happen as planned)"; exit 1; }
[ "$max_threads" -le "$HOSTILE_THREADS" ] || { echo "the host ran $max_threads threads"; exit 1; }
# Under the sanitizers freed memory is held back for a while: the memory is reported, not judged.
[ "${GLURB_SANITIZED:-0}" = 1 ] || [ $((max_rss - rss_start)) -le $((64 * 1024)) ] ||
  { echo "the host's memory grew by $((max_rss - rss_start)) KB"; exit 1; }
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
