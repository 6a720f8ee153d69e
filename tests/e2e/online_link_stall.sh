#!/usr/bin/env bash
# A link that stalls mid-match: the host and the client (as in online_link.sh, through the relay,
# 25-75 ms each way, no loss) draft and play one Elimination match on the arena; some 10 s into the
# fight the client's direction of the link is held for 8 s (the relay drops every datagram from the
# client meanwhile; the host hears nothing, short of the 10 s after which it would count the client
# lost) while the host's bomb glurb goes on knocking out the client's glurb at the left wall. The
# client's death reports of those seconds wait in its reliable queue and reach the host one round
# trip apart once the link is back. Judged by state: both programs reach the end of their scripts,
# the host refuses none of those honest death reports (no "refused a death report" line) and both
# log the same result, won by the host's player. The client's channel figures show how long its
# oldest report waited (about the stall's 8 s when a knock-out fell into it). LINK_SEED: the relay's
# seed. GLURB_KEEP_SHOTS=1 keeps the logs.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
source "$(dirname "$0")/lib/online.sh" "$1"
source "$(dirname "$0")/lib/link.sh"
sig="$SHOTS/sig"
mkdir -p "$sig"
# Frames into the client's fight when the stall begins (its glurb has been at the wall for a while).
STALL_AT=600

host_script() {
  link_host_join
  link_host_round 1 1620
  echo "$next signal $sig/host-over"
  echo "$((next + 10)) wait $sig/client-over"
  echo "$((next + 20)) quit"
}
client_script() {
  link_client_join
  # The client's round, with the stall's trigger inserted where its fight runs.
  link_client_round 1 1211 | awk -v stall="$STALL_AT" -v sig="$sig" '
    / until ConfirmStage\(/ { split($0, w, " "); at = w[1] + 10 + stall; print; print at " signal " sig "/stall"; next }
    { print }'
  echo "$next wait $sig/host-over"
  echo "$((next + 10)) signal $sig/client-over"
  echo "$((next + 20)) quit"
}

host_script > "$SHOTS/host.txt"
client_script > "$SHOTS/client.txt"
run_link stall 20000 || exit 1
[ -e "$sig/client-over" ] || { echo "the client did not get to the end:"; tail -n 40 "$SHOTS/client.out"; exit 1; }
grep -q 'relay: stalling to-host' "$SHOTS/relay.out" || { echo "the link never stalled"; exit 1; }
grep -E 'relay to-host: .* stalled [1-9]' "$SHOTS/relay.out" > /dev/null || { echo "the stall held no datagram"; exit 1; }
for side in host client; do link_results "$side"; done
cat "$SHOTS/host.results"
if grep ': refused a death report' "$SHOTS/host.out"; then
  echo "the host refused an honest death report"
  exit 1
fi
diff "$SHOTS/host.results" "$SHOTS/client.results" || { echo "the machines logged different results"; exit 1; }
grep -q '^Match over: Player 1 Wins!' "$SHOTS/host.results" || { echo "the host's player should have won"; exit 1; }
echo "online match over a stalling link: passed"
