#!/usr/bin/env bash
# Online play between machines with addresses of their own, through home routers: every set-up runs
# in Linux network namespaces of its own (tests/e2e/lib/netns.sh: a core router as the internet,
# where the tests' rendezvous server runs, and masquerading home routers of two kinds, "filter" that
# drops datagrams nobody asked for and "open" without an inbound filter). In each, two game
# processes (host and client, headless, at real time) play a short session: the host creates a
# game, the client joins it from the list, one Elimination round is drafted and played to its
# result, the host goes back to the lobby and disbands it, and the client hears the disband. The
# set-ups run side by side.
#
# Judged by state only, as the real-link run (tests/e2e/lib/link.sh): both programs reach the end
# of their scripts, the client took the host's way back to the lobby and its disband, and both
# logged the same result, won by the host's player. A set-up that cannot join ends with the join
# screen's "Cannot connect to server." after its tries; none is expected to (both routers open
# included: the join screen opens this machine's router before the host punches).
#
# Set-ups of a join that must survive what the routers do: lost-punch (the host's router loses the
# host's first punches: a repeated one opens it). Not in the default run: adjacent (an open router and a filtering one
# side by side on one provider network: the client's first datagram reaches the host's router
# itself and leaves an entry there; it cannot join, docs/NETWORKING.md).
# impostor: the host behind an open router (the client's short punch makes the host's punch leave
# from another port, which the join takes with the join's token), and another program behind the
# same router punching the client from its own port all through the join: it must get no join
# request. Each case's join time (from the handshake's first line to the lobby) is printed.
#
# Needs root, `ip netns` and iptables (scripts/setup.sh installs it); without them it is skipped
# with one line. Every namespace carries this run's own prefix and is removed at exit, whatever
# happens. ROUTER_CASES chooses set-ups by name (default all; three under the sanitizers);
# GLURB_KEEP_SHOTS=1 keeps the logs.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
source "$(dirname "$0")/lib/online.sh" "$1"
source "$(dirname "$0")/lib/link.sh"
source "$(dirname "$0")/lib/netns.sh"
if ! netns_usable; then
  echo "online_routers: skipped ($netns_why)"
  exit 0
fi
# No relay: the namespaces' links are instant, so the games may run at the scripts' usual pace.
pace=120
# A set-up, by name: the host's and the client's place (public: on the internet itself; filter or
# open: behind a home router of that kind; shared: both behind one filtering router; second: on the
# internet with a second network of its own).
CASES=(lan host-filter host-open client-filter client-open filter-filter open-filter filter-open open-open
  one-router second-interface lost-punch impostor)
# Under the sanitizers (several times slower) a sample: the set-ups of each way a join gets through
# the routers (a punch from another port, the short punch before both open routers).
[ "${GLURB_SANITIZED:-0}" = 1 ] && CASES=(host-open open-filter open-open)
[ -n "${ROUTER_CASES:-}" ] && read -r -a CASES <<< "$ROUTER_CASES"

# place_of CASE SIDE: where SIDE sits in CASE (public, filter, open, shared or second).
place_of() {
  local h c
  case "$1" in
    lan) h=public c=public ;;
    host-filter) h=filter c=public ;;
    host-open) h=open c=public ;;
    client-filter) h=public c=filter ;;
    client-open) h=public c=open ;;
    filter-filter) h=filter c=filter ;;
    open-filter) h=open c=filter ;;
    filter-open) h=filter c=open ;;
    open-open) h=open c=open ;;
    one-router) h=shared c=shared ;;
    second-interface) h=second c=public ;;
    lost-punch) h=filter c=public ;;
    adjacent) h=beside-open c=beside-filter ;;
    impostor) h=open c=public ;;
    *) echo "unknown set-up $1" >&2; return 1 ;;
  esac
  if [ "$2" = host ]; then echo "$h"; else echo "$c"; fi
}

# build_case CASE: the namespaces of CASE (prefix glurb<pid>-<n>): the internet with the rendezvous
# server's address, and the namespaces host and client for the two games.
build_case() {
  local place lan=1 side
  for side in host client; do
    place="$(place_of "$1" "$side")"
    case "$place" in
      public) netns_public "$side" "$lan$lan" ;;
      second) netns_public "$side" "$lan$lan"; netns_second_interface "$side" 9 ;;
      filter | open) netns_router "r$side" "$place" "$lan"; netns_home "$side" "r$side" "$lan" 2 ;;
      beside-filter | beside-open)
        netns_router_beside "r$side" "${place#beside-}" "$lan" "$((40 + lan))"
        netns_home "$side" "r$side" "$lan" 2
        ;;
      shared)
        [ "$side" = host ] && netns_router rshared filter 1
        netns_home "$side" rshared 1 "$((lan + 1))"
        ;;
    esac
    lan=$((lan + 1))
  done
}

host_script() {
  local f
  link_host_join
  link_host_round 1 1620; f=$next
  hold "$f" ENTER 120                         # back to the lobby; the client follows
  echo "$((f + 300)) wait $sig/client-lobby"
  f=$((f + 380))
  press "$f" LEFT; press "$((f + 30))" Z      # disband: Back, and Confirm
  press "$((f + 90))" RIGHT; press "$((f + 120))" Z
  echo "$((f + 260)) signal $sig/host-disbanded"
  echo "$((f + 270)) wait $sig/client-done"
  echo "$((f + 280)) quit"
}
client_script() {
  local f
  link_client_join
  link_client_round 1 1211; f=$next
  echo "$f until GameEndAct(Confirm(Lobby))"
  echo "$((f + 100)) signal $sig/client-lobby"
  f=$((f + 101))
  echo "$f until LobbyAct(DisbandServer"
  press "$((f + 130))" Z                      # OK: the list of games
  echo "$((f + 131)) until list length"
  echo "$((f + 200)) signal $sig/client-done"
  echo "$((f + 210)) quit"
}

# join_losses CASE: what CASE loses on the way, once its namespaces stand. lost-punch: the host's
# first two punches (one to each address the rendezvous server announced, both the client's public
# one here) are dropped in the host's router before they open it, so only a repeated punch opens
# the router for the client's request (each rule drops the first punch that reaches it).
join_losses() {
  case "$1" in
    impostor)
      # The other program, and the host's punches held back until the client saw its punches.
      netns_home impostor rhost 1 3
      netns_exec rhost iptables -I FORWARD 1 $IMPOSTOR_HOLD
      ;;
    lost-punch)
      local rule
      for rule in 1 2; do
        netns_exec rhost iptables -I FORWARD 1 -i lan0 -p udp -m string --algo bm --string PunchThru \
          -m statistic --mode nth --every 1000000000 --packet 0 -j DROP
      done
      ;;
  esac
}

# watch_join OUT FILE: writes to FILE the seconds from the client's first handshake line
# ("Connecting to server at") to its join ("Switching to lobby state") in OUT, read every 50 ms (for
# the summary only: nothing is judged by it); "none" when the client did not join in 120 s.
watch_join() {
  local start="" i
  for ((i = 0; i < 2400; i++)); do
    if [ -z "$start" ] && grep -q 'Connecting to server at' "$1" 2> /dev/null; then start=$(date +%s.%N); fi
    if [ -n "$start" ] && grep -q 'Switching to lobby state' "$1" 2> /dev/null; then
      echo "$(date +%s.%N) $start" | awk '{printf "%.2f s\n", $1 - $2}' > "$2"
      return
    fi
    sleep 0.05
  done
  echo none > "$2"
}

# punch_as_impostor: once the client's handshake begins, another program behind the host's router
# (the impostor machine) punches the client from its own port, 50 times a second for 15 s, bare
# and with a made-up token; it prints how many join requests it got ($dir/impostor.out). The host's
# punches are held back in its router ($IMPOSTOR_HOLD) until the client traced a refused punch, so
# that the impostor's punches reach the handshake, whatever the machine's load.
IMPOSTOR_HOLD="-s 10.1.0.2 -p udp -m string --algo bm --string PunchThru -j DROP"
punch_as_impostor() {
  local i at
  for ((i = 0; i < 6000; i++)); do
    at="$(grep -o "And we're sending from [0-9.]*:[0-9]*" "$dir/client.out" 2> /dev/null | head -n 1 | sed 's/.* from //' || true)"
    [ -n "$at" ] && break
    sleep 0.05
  done
  [ -n "$at" ] || return 0
  netns_exec impostor "$bin_dir/hostile_peer" impostor "$dir/address.txt" "${at%:*}" "${at#*:}" 50 15 \
    > "$dir/impostor.out" 2>&1 &
  local impostor_pid=$!
  for ((i = 0; i < 1200; i++)); do
    grep -q "without this join's token" "$dir/client.out" 2> /dev/null && break
    sleep 0.05
  done
  # shellcheck disable=SC2086
  netns_exec rhost iptables -D FORWARD $IMPOSTOR_HOLD
  wait "$impostor_pid" || true
}
# run_case CASE N: the whole session of CASE in its namespaces (prefix glurb<pid>-N), in the folder
# $root/CASE; its verdict in $root/CASE/verdict ("passed", "cannot join" or the failure).
run_case() {
  local name="$1" dir="$root/$1"
  SHOTS="$dir"
  sig="$dir/sig"
  mkdir -p "$sig"
  netns_init "glurb$$-$2"
  # The processes of this case end first, then its namespaces go (also when the run is stopped).
  # (This runs in a subshell of its own: its variables are its own.)
  server_pid=
  pids=()
  trap 'kill $server_pid "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; netns_sweep "$NETNS_PREFIX-"' EXIT
  trap 'exit 1' INT TERM
  { build_case "$name" && join_losses "$name"; } > "$dir/setup.out" 2>&1 || { echo "the namespaces of $name could not be made" > "$dir/verdict"; cat "$dir/setup.out" >> "$dir/verdict"; return 0; }
  netns_exec server "$server" "$dir/address.txt" --at "$NETNS_SERVER" < /dev/null > "$dir/server.out" 2>&1 &
  server_pid=$!
  wait_for_file "$dir/address.txt" "$server_pid" "the rendezvous server" > "$dir/verdict" || return 0
  host_script > "$dir/host.txt"
  client_script > "$dir/client.txt"
  local side
  for side in host client; do
    mkdir -p "$dir/data-$side/GlurbGame/options"
    cp "$dir/address.txt" "$dir/data-$side/GlurbGame/options/network.txt"
    # A punch wait long enough for a host slowed down by a loaded machine.
    echo '<NetworkSettings connectWait="1" punchWait="8"/>' > "$dir/data-$side/GlurbGame/options/options.xml"
    echo '<VideoOptions resolution="1" fullscreen="false"/>' > "$dir/data-$side/GlurbGame/options/vidoptions.xml"
    XDG_DATA_HOME="$dir/data-$side" LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= \
      ip netns exec "$NETNS_PREFIX-$side" "$game" --headless --seed 7 --pace "$pace" $(lockstep "$sig" "$side") \
      --frames 16000 --input "$dir/$side.txt" > "$dir/$side.out" 2>&1 &
    pids+=($!)
  done
  watch_join "$dir/client.out" "$dir/join-time" &
  pids+=($!)
  if [ "$name" = impostor ]; then
    punch_as_impostor &
    pids+=($!)
  fi
  # The client ends first (the host quits once the client is done). A host whose client never
  # joined waits for it for good: it is ended after at most 120 s more.
  local failed=0 i
  wait "${pids[1]}" || failed=1
  for ((i = 0; i < 1200; i++)); do
    kill -0 "${pids[0]}" 2> /dev/null || break
    sleep 0.1
  done
  kill "${pids[0]}" 2> /dev/null || true
  wait "${pids[0]}" || failed=1
  judge "$dir" "$failed" > "$dir/verdict"
  # For a failed set-up: what its routers held at the end (kept with GLURB_KEEP_SHOTS=1), when
  # `conntrack` is there.
  if [ "$(cat "$dir/verdict")" != passed ] && command -v conntrack > /dev/null; then
    local r
    for r in rhost rclient rshared; do
      netns_exec "$r" conntrack -L > "$dir/conntrack-$r.txt" 2>&1 || rm -f "$dir/conntrack-$r.txt"
    done
  fi
  if [ "$name" = impostor ] && [ "$(cat "$dir/verdict")" = passed ]; then
    # The impostor's 15 s are over by now (the session takes longer).
    local i
    for ((i = 0; i < 600; i++)); do grep -q 'join requests' "$dir/impostor.out" 2> /dev/null && break; sleep 0.1; done
    grep -q 'got 0 join requests' "$dir/impostor.out" 2> /dev/null ||
      echo "the impostor got a join request: $(cat "$dir/impostor.out" 2> /dev/null)" > "$dir/verdict"
    grep -q "without this join's token" "$dir/client.out" ||
      echo "the impostor's punches never reached the join" > "$dir/verdict"
  fi
}

# judge DIR FAILED: the verdict of the session in DIR.
judge() {
  local dir="$1"
  if grep -q 'The join failed: Cannot connect to server' "$dir/client.out"; then
    echo "cannot join"
    return
  fi
  [ "$2" = 0 ] || { echo "a game process failed"; return; }
  [ -e "$dir/sig/client-done" ] || { echo "the client did not get to the end"; return; }
  grep -q 'Processing message: LobbyAct(DisbandServer' "$dir/client.out" || { echo "the client did not hear the disband"; return; }
  grep -q 'Processing message: GameEndAct(Confirm(Lobby))' "$dir/client.out" ||
    { echo "the client did not take the host's way back to the lobby"; return; }
  grep -o 'Match over: .*' "$dir/host.out" > "$dir/host.results" || true
  grep -o 'Match over: .*' "$dir/client.out" > "$dir/client.results" || true
  diff -q "$dir/host.results" "$dir/client.results" > /dev/null || { echo "the machines logged different results"; return; }
  [ "$(grep -c '^Match over: Player 1 Wins!' "$dir/host.results")" = 1 ] ||
    { echo "expected one result, won by the host's player"; return; }
  echo passed
}

root="$SHOTS"
# Whatever happens (the end, a failure, ctest's time-out): the set-ups stop, then every process
# still in a namespace of this run ends (by its id) and the namespaces go.
finish() {
  kill "${case_pids[@]}" 2> /dev/null || true
  wait 2> /dev/null || true
  netns_sweep "glurb$$-"
  [ "${GLURB_KEEP_SHOTS:-0}" = 1 ] || rm -rf "$root"
}
trap finish EXIT
trap 'exit 1' INT TERM
started=$(date +%s)
case_pids=()
n=0
for c in "${CASES[@]}"; do
  place_of "$c" host > /dev/null
  run_case "$c" "$n" &
  case_pids+=($!)
  n=$((n + 1))
done
for p in "${case_pids[@]}"; do wait "$p" || true; done
failed=0
for c in "${CASES[@]}"; do
  verdict="$(cat "$root/$c/verdict" 2>/dev/null || echo "no verdict")"
  joined="$(grep -o 'Connecting to server at .*\|The server punched from .*' "$root/$c/client.out" 2>/dev/null | tr '\n' ' ' || true)"
  echo "$c (host $(place_of "$c" host), client $(place_of "$c" client)): $verdict; joined in $(cat "$root/$c/join-time" 2>/dev/null || echo "?"); $joined"
  if [ "$verdict" != passed ]; then
    failed=1
    echo "--- $c: the end of both outputs"
    tail -n 30 "$root/$c/host.out" "$root/$c/client.out" 2>/dev/null || true
  fi
done
echo "$n set-ups in $(($(date +%s) - started)) s"
[ "$failed" = 0 ] || exit 1
echo "online sessions through home routers: passed"
