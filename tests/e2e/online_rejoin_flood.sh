#!/usr/bin/env bash
# A machine that floods a lobby with re-joins, over a 50 ms link: host and honest client (game
# processes, headless, at real time) meet through the tests' rendezvous server and a UDP relay that
# holds every datagram 50 ms each way (tests/e2e/lib/link.sh); the client joins the host's game.
# Then a hostile machine (build/hostile_peer rejoins) joins too, straight to the host, and sends
# `Connect` under a new connection number FLOOD_RATE times a second (default 100) for FLOOD_SECONDS
# (default 10): no forging, what anyone in a game without a password can do. Once it has flooded
# for a third of its time the host presses Start Game. Both games hold (a script `wait`) while the
# flood runs that third: neither counts the other's silence, however long this script takes.
#
# Judged: the honest client takes the host's StartGame less than 2 s after the host pressed Start
# (each program marks its event with a signal file at its frame: the host in the frame of its
# press, the client in the frame after the trace of the message; their times are compared once
# both programs ended. It is some 0.05 s over this link, plus what waits in the reliable channel
# before it); the host's trace grew by at most 64 KB a second while flooded (as
# online_hostile.sh allows); the host sent at most 40 player-count lines to the rendezvous server;
# the client never lost the host. The figures are printed: the Start's latency, the re-joins the
# host took, the lobby messages the client took, the trace's growth.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
source "$(dirname "$0")/lib/online.sh" "$1"
source "$(dirname "$0")/lib/link.sh"
peer="$bin_dir/hostile_peer"
FLOOD_RATE="${FLOOD_RATE:-100}"
FLOOD_SECONDS="${FLOOD_SECONDS:-10}"
sig="$SHOTS/sig"
mkdir -p "$sig"

host_script() {
  link_host_join
  # The hostile machine is admitted on this program's frames: they run on until it is, and only then
  # does the host hold for the flood (no frame runs while it holds).
  echo "1556 until A client connected"
  echo "1620 wait $sig/flood-running"
  echo "1700 signal $sig/start-pressed"         # before the press, in its frame
  press 1700 Z                                  # Start Game
  echo "1701 wait $sig/client-started"
  echo "1710 quit"
}
client_script() {
  link_client_join
  # Held with the host while the flood runs its first third (the host holds from its frame 1620, a
  # few frames after it admitted the hostile machine, which the host tells this one): a program that
  # runs on while the other is held counts the held one's silence (lockstep does not hold a program
  # for one that waits), and on a loaded machine this script's sleep and signal can take longer than
  # the 10 s after which a silent host counts as lost.
  echo "1211 until connecting session MalloryRejoin"   # the host announced the hostile machine
  echo "1212 wait $sig/flood-running"
  echo "1213 until LobbyAct(StartGame"
  echo "1214 signal $sig/client-started"
  echo "1220 wait $sig/flood-over"
  echo "1230 quit"
}

server_pid=
relay_pid=
pids=()
trap 'kill $server_pid $relay_pid "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; [ "${GLURB_KEEP_SHOTS:-0}" = 1 ] || rm -rf "$SHOTS"' EXIT
host_script > "$SHOTS/host.txt"
client_script > "$SHOTS/client.txt"
# The relay carries the honest client only; the hostile machine is introduced at its own address.
"$relay_program" 0 0 "$SHOTS/relay.ports" $(link_options 50ms) > "$SHOTS/relay.out" 2>&1 &
relay_pid=$!
wait_for_file "$SHOTS/relay.ports" "$relay_pid" "the relay"
"$server" "$SHOTS/address.txt" --relay "$SHOTS/relay.ports" --relay-clients 1 < /dev/null > "$SHOTS/server.out" 2>&1 &
server_pid=$!
wait_for_file "$SHOTS/address.txt" "$server_pid" "the rendezvous server"
for side in host client; do
  start_side "$side" "$SHOTS/data-$side" "$SHOTS/address.txt" 'connectWait="1"' 6000 "$SHOTS/$side.txt" "$SHOTS/$side.out"
done
host_pid="${pids[0]}"
client_pid="${pids[1]}"
# The signal file is empty: waited for by its being there.
until [ -e "$sig/client-joined" ]; do
  kill -0 "$client_pid" 2> /dev/null || { echo "the client ended before it joined:"; tail -n 30 "$SHOTS/client.out"; exit 1; }
  sleep 0.05
done
host_port="$(grep -o 'registered game [0-9]* from 127.0.0.1:[0-9]*' "$SHOTS/server.out" | head -n 1 | sed 's/.*://')"
[ -n "$host_port" ] || { echo "the rendezvous server printed no registration"; exit 1; }
"$peer" rejoins "$SHOTS/address.txt" "" "$FLOOD_RATE" "$FLOOD_SECONDS" "$host_port" > "$SHOTS/peer.out" 2>&1 &
peer_pid=$!
pids+=("$peer_pid")
wait_for_file_text() {
  until grep -q "$2" "$1" 2> /dev/null; do
    kill -0 "$3" 2> /dev/null || { echo "the hostile machine ended before: $(cat "$1")"; exit 1; }
    sleep 0.05
  done
}
wait_for_file_text "$SHOTS/peer.out" "admitted by the host" "$peer_pid"
flood_start=$(date +%s.%N)
trace_start=$(stat -c %s "$SHOTS/host.out")
sleep "$(echo "$FLOOD_SECONDS" | awk '{print $1 / 3}')"
touch "$sig/flood-running"
wait "$peer_pid" || { echo "the hostile machine failed:"; cat "$SHOTS/peer.out"; exit 1; }
flood_end=$(date +%s.%N)
trace_end=$(stat -c %s "$SHOTS/host.out")
touch "$sig/flood-over"
failed=0
wait "$host_pid" || failed=1
wait "$client_pid" || failed=1
[ "$failed" = 0 ] || { echo "a game process failed:"; tail -n 40 "$SHOTS/host.out" "$SHOTS/client.out"; exit 1; }
cat "$SHOTS/peer.out"
[ -e "$sig/start-pressed" ] && [ -e "$sig/client-started" ] ||
  { echo "the host did not start, or the client never took the start:"; tail -n 40 "$SHOTS/client.out"; exit 1; }
latency="$(seconds_between "$sig/start-pressed" "$sig/client-started")"
growth="$(echo "$trace_end $trace_start $flood_end $flood_start" | awk '{printf "%.0f", ($1 - $2) / ($3 - $4)}')"
setplayers="$(grep -c 'server setplayers' "$SHOTS/host.out" || true)"
rejoins="$(grep -c 'connected again: its last connection is over' "$SHOTS/host.out" || true)"
lobby="$(grep -c 'Processing message: LobbyAct(Client' "$SHOTS/client.out" || true)"
echo "Start reached the client ${latency} s after the host pressed it; the host took ${rejoins} re-joins of" \
  "the flood, the client ${lobby} ClientAdded/ClientRemoved; ${setplayers} player-count lines; the host's trace grew" \
  "${growth} bytes a second while flooded"
awk -v l="$latency" 'BEGIN { exit !(l < 2) }' || { echo "the Start took ${latency} s (at most 2 s)"; exit 1; }
[ "$growth" -le 65536 ] || { echo "the host's trace grew ${growth} bytes a second (at most 64 KB)"; exit 1; }
[ "$setplayers" -le 40 ] || { echo "${setplayers} player-count lines went to the rendezvous server (at most 40)"; exit 1; }
grep -q 'Connection to server lost' "$SHOTS/client.out" && { echo "the client lost the host"; exit 1; }
echo "a re-join flood over a 50 ms link: passed"
