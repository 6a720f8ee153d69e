#!/usr/bin/env bash
# A whole online session over a real link: two game processes (host and client, headless, at real
# time) meet through the tests' rendezvous server, which puts a UDP relay between them
# (tests/e2e/lib/link.sh). The host creates a game, the client joins it from the list; two rounds
# are drafted (Elimination, five picks each in snake order) and played on the arena to their
# results; after each the host goes back to the lobby and the client follows; then the host
# disbands and the client hears it (its lobby says so, and OK shows the list of games).
#
# Judged by state only: both programs reach the end of their scripts (every step waits for the
# other machine's message to be taken there: an `until` on its trace line, or a signal file), the
# client took the host's "back to the lobby" after each match and the disband in its lobby, and
# both logged the same two results, won by the host's player. The channel's figures (queue depth,
# longest wait) and the relay's counts are printed.
#
# First (LINK_REJOIN=1, the default) the client leaves its lobby as soon as it is in, and the relay
# keeps every copy of that leave from the host; the client joins again at once from the list, from
# the same address as the host sees it (the relay's). The host must take the new join as the end of
# the client's last connection ("connected again") and admit it; nothing of the last connection
# may reach the new one. Judged besides: the host never took a lobby leave.
#
# LINK (default lossy) chooses the link: lossy (10 % loss, 25-75 ms each way, so datagrams reorder;
# the one CI runs), 50ms or 150ms (no loss, that delay each way); LINK_SEED the relay's seed.
# LINK_SEEDS runs one session a seed, all at once (each its own relay, server and games), and passes
# when every one passes; the lossy link without LINK_SEED runs seeds 13 and 23 so (13 alone under
# the sanitizers, whose games are several times slower). GLURB_KEEP_SHOTS=1 keeps the logs.
set -euo pipefail
LINK="${LINK:-lossy}"
if [ -z "${LINK_SEED:-}" ] && [ -z "${LINK_SEEDS:-}" ] && [ "$LINK" = lossy ]; then
  if [ "${GLURB_SANITIZED:-0}" = 1 ]; then LINK_SEEDS=13; else LINK_SEEDS="13 23"; fi
fi
if [ -n "${LINK_SEEDS:-}" ]; then
  logs="$(mktemp -d)"
  seed_pids=()
  for seed in $LINK_SEEDS; do
    LINK_SEEDS= LINK_SEED="$seed" bash "$0" "$1" > "$logs/$seed.log" 2>&1 &
    seed_pids+=($!)
  done
  trap 'kill "${seed_pids[@]}" 2>/dev/null || true; rm -rf "$logs"' EXIT
  failed=0
  k=0
  for seed in $LINK_SEEDS; do
    status=0
    wait "${seed_pids[$k]}" || status=$?
    k=$((k + 1))
    echo "=== seed $seed (exit $status)"
    cat "$logs/$seed.log"
    [ "$status" = 0 ] || failed=1
  done
  exit "$failed"
fi
LINK_REJOIN="${LINK_REJOIN:-1}"
source "$(dirname "$0")/lib/scenes.sh" "$1"
source "$(dirname "$0")/lib/online.sh" "$1"
source "$(dirname "$0")/lib/link.sh"
sig="$SHOTS/sig"
mkdir -p "$sig"

host_script() {
  local f r
  link_host_join
  f=1620
  if [ "$LINK_REJOIN" = 1 ]; then link_host_rejoin; f=1700; fi
  for r in 1 2; do
    link_host_round "$r" "$f"; f=$next
    # Back to the lobby (start held); the client follows.
    hold "$f" ENTER 120
    echo "$((f + 300)) wait $sig/client-lobby-$r"
    f=$((f + 380))
  done
  # Disband: Back in the host's lobby, and Confirm.
  press "$f" LEFT; press "$((f + 30))" Z
  press "$((f + 90))" RIGHT; press "$((f + 120))" Z
  echo "$((f + 260)) signal $sig/host-disbanded"
  echo "$((f + 270)) wait $sig/client-done"
  echo "$((f + 280)) quit"
}
client_script() {
  local f r
  link_client_join
  f=1211
  if [ "$LINK_REJOIN" = 1 ]; then link_client_rejoin; f=1741; fi
  for r in 1 2; do
    link_client_round "$r" "$f"; f=$next
    # The host's choice: back to the lobby.
    echo "$f until GameEndAct(Confirm(Lobby))"
    echo "$((f + 100)) signal $sig/client-lobby-$r"
    f=$((f + 101))
  done
  echo "$f until LobbyAct(DisbandServer"
  press "$((f + 130))" Z                        # OK: the list of games
  echo "$((f + 131)) until list length"
  echo "$((f + 200)) signal $sig/client-done"
  echo "$((f + 210)) quit"
}

host_script > "$SHOTS/host.txt"
client_script > "$SHOTS/client.txt"
run_link "$LINK" 30000 || exit 1
# Both quit by their scripts (not by the frame bound): every meeting point was reached.
[ -e "$sig/client-done" ] || { echo "the client did not get to the end:"; tail -n 40 "$SHOTS/client.out"; exit 1; }
grep -q 'Processing message: LobbyAct(DisbandServer' "$SHOTS/client.out" || { echo "the client did not hear the disband"; exit 1; }
if [ "$LINK_REJOIN" = 1 ]; then
  grep -q 'Processing message: LobbyAct(Disconnect' "$SHOTS/host.out" &&
    { echo "the host took the client's lobby leave, which the relay was to keep from it"; exit 1; }
  grep -E 'relay to-host: .* matched [1-9]' "$SHOTS/relay.out" > /dev/null ||
    { echo "the relay kept no lobby leave from the host"; exit 1; }
  grep -q 'connected again: its last connection is over' "$SHOTS/host.out" ||
    { echo "the host did not take the new join as the end of the last connection"; exit 1; }
fi
[ "$(grep -c 'Processing message: GameEndAct(Confirm(Lobby))' "$SHOTS/client.out")" = 2 ] ||
  { echo "the client did not take the host's way back to the lobby after each match"; exit 1; }
for side in host client; do link_results "$side"; done
cat "$SHOTS/host.results"
diff "$SHOTS/host.results" "$SHOTS/client.results" || { echo "the machines logged different results"; exit 1; }
[ "$(grep -c '^Match over: Player 1 Wins!' "$SHOTS/host.results")" = 2 ] ||
  { echo "expected two results, both won by the host's player"; exit 1; }
grep -q ': refused a death report' "$SHOTS/host.out" "$SHOTS/client.out" &&
  { echo "an honest death report was refused:"; grep ': refused a death report' "$SHOTS/host.out" "$SHOTS/client.out"; exit 1; }
echo "online session over the $LINK link: passed"
