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
# included: the joining machine opens its router before the host's first full punch comes).
#
# Set-ups of a join that must survive what the routers do: lost-punch (the host's router loses the
# host's first full punches: a repeated one opens it); rejoin-forgotten (both behind filtering routers:
# the client leaves the lobby, both routers forget the pair and the client's router gives it the
# same public port again, and the client joins again from there: the host must punch an address it
# knows). adjacent: an open router (the host's) and a
# filtering one side by side on one provider network, so that the client's short punch reaches the
# host's router itself: the host's router must be open towards the client before it comes
# (docs/NETWORKING.md). impostor: the host behind an open router (the client's short punch makes the host's punch leave
# from another port, which the join takes with the join's token), and another program behind the
# same router punching the client from its own port all through the join: it must get no join
# request. Each case's join time (from the handshake's first line to the lobby) is printed.
#
# Needs root, `ip netns` and iptables (scripts/setup.sh installs it); without them it is skipped
# with one line. Every namespace carries this run's own prefix and is removed at exit, whatever
# happens. ROUTER_CASES chooses the two-machine set-ups by name (default all; three under the
# sanitizers), ROUTER_TRIOS the three-machine ones (below; all three by default, one under the
# sanitizers; " " for none);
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
# The frames a session's scripts need at most: a program is bounded by `hang_frames` of them, which
# only catches a hang (it ends by its script's `quit`; its waits for the other machines run on as
# long as those take). The stall's trio runs at 60 frames a second of real time, its stall timed in
# real seconds.
FRAMES=16000
STALL_FRAMES=60000
# A set-up, by name: the host's and the client's place (public: on the internet itself; filter,
# open or symmetric: behind a home router of that kind; shared: both behind one filtering router;
# second: on the internet with a second network of its own; symmetric: a router that gives every
# destination a port of its own; double: a filtering home router on a filtering provider router's
# network; double-open: a filtering home router on the network of a provider router that does NAT
# without a filter (the client's opening punch must pass both routers of its own before the host's
# punch reaches the outer one); beside-open, beside-filter: a home router of that kind on the
# internet's own network, next to the other side's). host-symmetric, client-symmetric, open-double,
# open-double-open and adjacent-open (both open routers side by side) are measured by hand
# (ROUTER_CASES), not run by default (docs/NETWORKING.md has what they gave).
CASES=(lan host-filter host-open client-filter client-open filter-filter open-filter filter-open open-open
  one-router second-interface lost-punch adjacent impostor rejoin-forgotten client-double client-double-open
  filter-double-open)
# Under the sanitizers (several times slower) a sample: the set-ups of each way a join gets through
# the routers (a punch from another port, the short punch before both open routers).
[ "${GLURB_SANITIZED:-0}" = 1 ] && CASES=(host-open open-filter open-open)
[ -n "${ROUTER_CASES:-}" ] && read -r -a CASES <<< "$ROUTER_CASES"
# rejoin-forgotten makes the routers forget with `conntrack` (the Debian package of that name).
if ! command -v conntrack > /dev/null && [[ " ${CASES[*]} " == *" rejoin-forgotten "* ]]; then
  echo "online_routers: rejoin-forgotten left out (no conntrack command)"
  for i in "${!CASES[@]}"; do [ "${CASES[$i]}" = rejoin-forgotten ] && unset "CASES[$i]"; done
  CASES=("${CASES[@]}")
fi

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
    adjacent-open) h=beside-open c=beside-open ;;
    impostor) h=open c=public ;;
    rejoin-forgotten) h=filter c=filter ;;
    host-symmetric) h=symmetric c=public ;;
    client-symmetric) h=public c=symmetric ;;
    client-double) h=public c=double ;;
    open-double) h=open c=double ;;
    client-double-open) h=public c=double-open ;;
    filter-double-open) h=filter c=double-open ;;
    open-double-open) h=open c=double-open ;;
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
      filter | open | symmetric) netns_router "r$side" "$place" "$lan"; netns_home "$side" "r$side" "$lan" 2 ;;
      double | double-open)
        # A filtering home router on a provider router's network: a filtering one, or (double-open)
        # one that does NAT without an inbound filter.
        netns_router "p$side" "$([ "$place" = double ] && echo filter || echo open)" "$lan"
        netns_inner_router "r$side" filter "p$side" "$lan" 2 "$((lan + 10))"
        netns_home "$side" "r$side" "$((lan + 10))" 2
        ;;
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
  local f=1620
  link_host_join
  if [ "$1" = rejoin-forgotten ]; then forgotten_host_rejoin; f=1700; fi
  link_host_round 1 "$f"; f=$next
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
  local f=1211
  link_client_join
  if [ "$1" = rejoin-forgotten ]; then forgotten_client_rejoin; f=1741; fi
  link_client_round 1 "$f"; f=$next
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
        netns_exec rhost iptables -I FORWARD 1 -i lan0 -p udp -m ttl --ttl-gt 1 -m string --algo bm --string PunchThru \
          -m statistic --mode nth --every 1000000000 --packet 0 -j DROP
      done
      ;;
  esac
}

# join_time DIR: the seconds from the client's first handshake line to its lobby, as the client's
# own frames marked them (link_client_join's signals; for the summary only: nothing is judged by
# it), and for rejoin-forgotten those of the second join; "none" for a join that did not end.
join_time() {
  local sig="$1/sig" time=none
  [ -e "$sig/join-begun" ] && [ -e "$sig/join-done" ] && time="$(seconds_between "$sig/join-begun" "$sig/join-done") s"
  if [ -e "$sig/rejoin-begun" ]; then
    if [ -e "$sig/rejoin-done" ]; then time="$time, again in $(seconds_between "$sig/rejoin-begun" "$sig/rejoin-done") s"
    else time="$time, not again"; fi
  fi
  echo "$time"
}

# punch_as_impostor: once the client's handshake begins, another program behind the host's router
# (the impostor machine) punches the client from its own port, 50 times a second for 15 s, bare
# and with a made-up token; it prints how many join requests it got ($dir/impostor.out). It starts
# with the set-up and reads its target from the client's trace (a join that hears nothing tries
# again from a fresh port, where it follows), so that no process start stands between the join
# and its punches. The host's punches are held back in its router ($IMPOSTOR_HOLD) until the client
# traced a refused punch, so that the impostor's punches reach the handshake, whatever the
# machine's load.
IMPOSTOR_HOLD="-s 10.1.0.2 -p udp -m string --algo bm --string PunchThru -j DROP"
punch_as_impostor() {
  netns_exec impostor "$bin_dir/hostile_peer" impostor-follow "$dir/address.txt" "$dir/client.out" 50 15 \
    > "$dir/impostor.out" 2>&1 &
  local impostor_pid=$!
  # (Until the client's program ended: the session's own bound.)
  while kill -0 "$client_pid" 2> /dev/null; do
    grep -q "without this join's token" "$dir/client.out" 2> /dev/null && break
    grep -q 'The join failed' "$dir/client.out" 2> /dev/null && break
    sleep 0.05
  done
  # shellcheck disable=SC2086
  netns_exec rhost iptables -D FORWARD $IMPOSTOR_HOLD
  wait "$impostor_pid" || true
}
# rejoin-forgotten: the client joins, leaves the lobby with Back, and joins again from the same
# public address and port after both routers forgot the pair, as a carrier's router that forgot
# the client hands it the same port again. The host must punch an address it knows (its own
# router forgot it too, and drops the client's request until the host's punch reopens it).
# forgotten_client_rejoin: the client's lines after link_client_join: Back, Yes; once the join
# screen lists the game again it signals $sig/client-listed and waits for the routers to forget
# ($sig/forgotten), then joins again; it signals $sig/client-rejoined from the lobby at frame 1740.
forgotten_client_rejoin() {
  press 1230 Z; press 1260 RIGHT; press 1290 Z  # Back, Yes: the lobby leave
  echo "1291 until duel revived"                # the join screen lists the game again
  echo "1300 signal $sig/client-listed"
  echo "1301 wait $sig/forgotten"
  press 1480 Z                                  # its row is selected: join again
  echo "1481 until Connecting to server at"
  echo "1482 signal $sig/rejoin-begun"
  echo "1483 until Switching to lobby state"
  echo "1484 signal $sig/rejoin-done"
  echo "1740 signal $sig/client-rejoined"
}
# forgotten_host_rejoin: the host, in its lobby after link_host_join, runs its frames (the leave and
# the new join need them) until it took the leave and admitted the client again.
forgotten_host_rejoin() {
  echo "1556 until Processing message: LobbyAct(Disconnect"
  echo "1557 until A client connected"
  echo "1600 wait $sig/client-rejoined"
}
# forget_after_leave: once the host took the client's leave (its trace) and the client lists the game
# again, the routers forget the pair, in this order: the client's router maps every new connection
# of the client to the public port it had (an iptables SNAT rule) and forgets all of the client's
# connections; the host's router forgets every connection with the client's router. Then
# $sig/forgotten lets the client join again. What was done goes to $dir/forgotten.txt ("forgotten
# ..." when all of it was; the verdict needs it). Not sooner: while the client's lobby socket still
# sends (measured: forgotten as the client entered the lobby), the pair heals (the host's next
# datagram opens its router again, and the leave arrived), but the old socket's own datagrams make
# the client's router hold that public port for it again, so the new socket cannot get it and the
# re-join fails for a reason no router of a player would give.
forget_after_leave() {
  local i out="$dir/forgotten.txt" host_public client_public port deleted
  # Read while the client is in the lobby the first time: the routers' public addresses, and the
  # client's public port towards the host (the reply's destination port of its connection).
  until [ -e "$sig/client-joined" ]; do
    kill -0 "$client_pid" 2> /dev/null || { echo "the client ended before it joined" > "$out"; return 0; }
    sleep 0.05
  done
  host_public="$(ip -n "$NETNS_PREFIX-rhost" -4 -o addr show dev pub | awk '{print $4}' | cut -d/ -f1)"
  client_public="$(ip -n "$NETNS_PREFIX-rclient" -4 -o addr show dev pub | awk '{print $4}' | cut -d/ -f1)"
  port="$(netns_exec rclient conntrack -L -p udp --orig-src 10.2.0.2 --orig-dst "$host_public" 2> /dev/null |
    grep -o 'dport=[0-9]*' | sed -n 2p | cut -d= -f2 || true)"
  local seen=0
  while kill -0 "$client_pid" 2> /dev/null; do
    [ -e "$sig/client-listed" ] && grep -q 'Processing message: LobbyAct(Disconnect' "$dir/host.out" 2> /dev/null &&
      { seen=1; break; }
    sleep 0.05
  done
  if [ "$seen" = 0 ] || [ -z "$port" ]; then
    if [ -z "$port" ]; then echo "the client's router held no connection towards the host" > "$out"
    else echo "the host took no leave, or the client did not list the game again, before the client ended" > "$out"; fi
    touch "$sig/forgotten"
    return 0
  fi
  netns_exec rclient iptables -t nat -I POSTROUTING 1 -o pub -p udp -s 10.2.0.2 -j SNAT --to-source "$client_public:$port"
  netns_exec rclient conntrack -D -p udp --orig-src 10.2.0.2 > /dev/null 2>&1 || true
  # (A filtering router holds no connection that the other side began.)
  deleted="$(netns_exec rhost conntrack -D -p udp --orig-dst "$client_public" 2>&1 > /dev/null |
    grep -o '[0-9]* flow entries have been deleted' | cut -d' ' -f1 || true)"
  if [ "${deleted:-0}" -ge 1 ]; then
    echo "forgotten: the host's router forgot the pair ($deleted entries); the client's public port $client_public:$port given again" > "$out"
  else
    echo "the host's router held no connection with the client's router" > "$out"
  fi
  touch "$sig/forgotten"
}

# run_case CASE N: the whole session of CASE in its namespaces (prefix glurb<pid>-N), in the folder
# $root/CASE; its verdict in $root/CASE/verdict ("passed", "cannot join" or the failure).
# start_case NAME N BUILD: the folder $root/NAME, the namespaces (prefix glurb<pid>-N) made by the
# function BUILD (called with NAME) and the rendezvous server in them; false, with the verdict
# written, when either could not be made. The processes of the case end first, then its namespaces
# go (also when the run is stopped). (Each case runs in a subshell of its own: its variables are
# its own.)
start_case() {
  local name="$1" build="$3"
  dir="$root/$1"
  SHOTS="$dir"
  sig="$dir/sig"
  mkdir -p "$sig"
  netns_init "glurb$$-$2"
  server_pid=
  pids=()
  trap 'kill $server_pid "${pids[@]}" 2>/dev/null || true; wait 2>/dev/null || true; netns_sweep "$NETNS_PREFIX-"' EXIT
  trap 'exit 1' INT TERM
  "$build" "$name" > "$dir/setup.out" 2>&1 || { echo "the namespaces of $name could not be made" > "$dir/verdict"; cat "$dir/setup.out" >> "$dir/verdict"; return 1; }
  netns_exec server "$server" "$dir/address.txt" --at "$NETNS_SERVER" < /dev/null > "$dir/server.out" 2>&1 &
  server_pid=$!
  wait_for_file "$dir/address.txt" "$server_pid" "the rendezvous server" > "$dir/verdict" || return 1
}

# build_pair CASE: the namespaces of a two-machine set-up and the datagrams its routers lose.
build_pair() { build_case "$1" && join_losses "$1"; }

run_case() {
  local name="$1" dir
  start_case "$name" "$2" build_pair || return 0
  host_script "$name" > "$dir/host.txt"
  client_script "$name" > "$dir/client.txt"
  local side
  for side in host client; do
    mkdir -p "$dir/data-$side/GlurbGame/options"
    cp "$dir/address.txt" "$dir/data-$side/GlurbGame/options/network.txt"
    # A punch wait long enough for a host slowed down by a loaded machine.
    echo '<NetworkSettings connectWait="1" punchWait="8"/>' > "$dir/data-$side/GlurbGame/options/options.xml"
    echo '<VideoOptions resolution="1" fullscreen="false"/>' > "$dir/data-$side/GlurbGame/options/vidoptions.xml"
    XDG_DATA_HOME="$dir/data-$side" LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= \
      ip netns exec "$NETNS_PREFIX-$side" "$game" --headless --seed 7 --pace "$pace" $(lockstep "$sig" "$side") \
      --frames "$(hang_frames "$FRAMES")" --input "$dir/$side.txt" > "$dir/$side.out" 2>&1 &
    pids+=($!)
  done
  client_pid="${pids[1]}"
  # The helpers of a set-up watch the client's trace while its program runs.
  local helpers=()
  if [ "$name" = impostor ]; then
    punch_as_impostor &
    helpers+=($!)
  fi
  if [ "$name" = rejoin-forgotten ]; then
    forget_after_leave &
    helpers+=($!)
  fi
  pids+=("${helpers[@]}")
  # Both end by their scripts, or at their frame bound: a host whose client never joined gives up
  # each wait for it after two minutes and runs on to the bound. Then the helpers end (the
  # impostor's punches last 15 s), before anything is judged.
  local failed=0 p
  wait "${pids[1]}" || failed=1
  wait "${pids[0]}" || failed=1
  for p in "${helpers[@]}"; do wait "$p" || true; done
  echo "$(join_time "$dir")" > "$dir/join-time"
  judge "$dir" "$failed" > "$dir/verdict"
  # For a failed set-up: what its routers held at the end (kept with GLURB_KEEP_SHOTS=1), when
  # `conntrack` is there.
  if [ "$(cat "$dir/verdict")" != passed ] && command -v conntrack > /dev/null; then
    local r
    for r in rhost rclient rshared; do
      netns_exec "$r" conntrack -L > "$dir/conntrack-$r.txt" 2>&1 || rm -f "$dir/conntrack-$r.txt"
    done
  fi
  if [ "$name" = rejoin-forgotten ] && [ "$(cat "$dir/verdict")" = passed ]; then
    # The host knew the address of the second join (its session there had left).
    grep -q '^forgotten' "$dir/forgotten.txt" 2> /dev/null ||
      echo "the routers did not forget the pair: $(cat "$dir/forgotten.txt" 2> /dev/null)" > "$dir/verdict"
    grep -q 'Client reconnected: ' "$dir/host.out" ||
      echo "the second join came from another address than the first" > "$dir/verdict"
  fi
  if [ "$name" = impostor ] && [ "$(cat "$dir/verdict")" = passed ]; then
    # The impostor ended before the verdict (its helper waited for it).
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

# Three machines (host, client 1, client 2): the two clients must reach each other too, wherever
# the host reaches both. TRIOS are the set-ups, by name:
#   trio-shared     host behind a filtering router; both clients behind ONE other filtering router
#                   (no NAT loopback: they reach each other only on their home network)
#   trio-homelan    host and client 1 behind one filtering router; client 2 behind another (client 2
#                   reaches client 1 only at its public address)
#   trio-double-open  host and client 1 each behind a filtering router; client 2 behind a filtering
#                   router on the network of a provider's router that does NAT without a filter
#                   (its opening punches must pass both routers of its own)
#   trio-apart      host on the internet; each client behind a filtering router, client 2's also a
#                   strict firewall that passes nothing to or from client 1's router: the clients
#                   cannot reach each other (two routers that give every destination a port of their
#                   own would do the same, but a client behind such a router cannot join a host at
#                   all, measured: see docs/NETWORKING.md)
#   trio-late       as trio-apart, but the firewall comes once client 1 reached client 2 (a pair that
#                   stops reaching each other: both lose each other, client 2 is taken out as in
#                   trio-apart); not in the default run (ROUTER_TRIOS=trio-late)
# Each plays a whole session (below). Passed when every machine reached the end of its script and
# both clients reached each other (a "Reaching" line), no machine left and all logged the same
# result; for trio-apart when client 1 told the host, client 2 (the later one) was taken out naming
# client 1, and the host and client 1 logged the same result. All three run by default (beside the
# pairs); under the sanitizers trio-shared. ROUTER_TRIOS chooses them by name (" ": none).
TRIOS=(trio-shared trio-homelan trio-apart trio-double-open)
[ "${GLURB_SANITIZED:-0}" = 1 ] && TRIOS=(trio-shared)
[ -n "${ROUTER_TRIOS:-}" ] && read -r -a TRIOS <<< "$ROUTER_TRIOS"
# ROUTER_REPEAT=N runs each three-machine set-up N times at once (NAME.1 ... NAME.N).
if [ "${ROUTER_REPEAT:-1}" -gt 1 ]; then
  repeated=()
  for t in "${TRIOS[@]}"; do for ((k = 1; k <= ROUTER_REPEAT; k++)); do repeated+=("$t.$k"); done; done
  TRIOS=("${repeated[@]}")
fi

# cut_apart: the strict firewall at client 2's router (stall_rules) put in the clients' way.
cut_apart() { stall_toggle -I; }
# Whether the session is trio-apart's (client 2 taken out), for trio-late too.
apart() { [ "$case_name" = trio-apart ] || [ "$case_name" = trio-late ]; }

build_trio() {
  case "${1%%.*}" in
    trio-shared)
      netns_router rh filter 1; netns_home host rh 1 2
      netns_router rc filter 2; netns_home c1 rc 2 2; netns_home c2 rc 2 3
      ;;
    trio-homelan)
      netns_router rh filter 1; netns_home host rh 1 2; netns_home c1 rh 1 3
      netns_router rc filter 2; netns_home c2 rc 2 2
      ;;
    trio-double-open)
      netns_router rh filter 1; netns_home host rh 1 2
      netns_router rc filter 2; netns_home c1 rc 2 2
      netns_router p2 open 3
      netns_inner_router r2 filter p2 3 2 13; netns_home c2 r2 13 2
      ;;
    trio-apart | trio-stall | trio-late)
      netns_public host 11
      netns_router r1 filter 1; netns_home c1 r1 1 2
      local r1_address="$router_address"
      netns_router r2 filter 2; netns_home c2 r2 2 2
      # A strict firewall at client 2's router: nothing to or from client 1's router passes (for
      # trio-stall only for STALL_SECONDS, right after client 1 heard of client 2; for trio-late
      # once client 1 reached client 2, cut_apart).
      stall_rules "$r1_address"
      [ "${1%%.*}" = trio-late ] || stall_toggle -I
      [ "${1%%.*}" != trio-stall ] || stall_loss
      ;;
    *) echo "unknown set-up $1" >&2; return 1 ;;
  esac
}

# stall_rules ADDRESS: a chain STALL at client 2's router that passes nothing to or from ADDRESS
# (client 1's router); stall_toggle -I|-D puts it in the router's way (or takes it out) with one
# command, so that a stall's length is what the script waits.
stall_rules() {
  netns_exec r2 iptables -N STALL
  netns_exec r2 iptables -A STALL -s "$1" -j DROP
  netns_exec r2 iptables -A STALL -d "$1" -j DROP
}
stall_toggle() {
  netns_exec r2 iptables-restore --noflush <<< "*filter
$1 FORWARD -j STALL
$1 INPUT -j STALL
$1 OUTPUT -j STALL
COMMIT"
}
# trio-stall: the three machines' datagrams cross a link that loses STALL_LOSS percent of them (30;
# each datagram once, at the core router: the rendezvous server's own exchanges are spared, so that
# the joins meet the host); the path between the two clients alone is stalled from the start until
# STALL_SECONDS (8.5) after client 1 took client 2's introduction, so that their path search runs
# through it (the path answers once the stall ends). The namespaces' kernel here has no netem, so
# the link loses but does not delay; and a firewall rule put in by the script under load takes a
# second or more, by which time the two would have found their path. Measured by hand (ROUTER_TRIOS=trio-stall, with
# ROUTER_REPEAT for several runs at once): nobody may be taken out, the two clients reach each other
# once the stall ends, and the session is played to the same result everywhere.
stall_loss() {
  netns_exec net iptables -I FORWARD -p udp ! -s "$NETNS_SERVER" ! -d "$NETNS_SERVER" \
    -m statistic --mode random --probability "$(awk -v p="${STALL_LOSS:-30}" 'BEGIN { printf "%.2f", p / 100 }')" -j DROP
}
stall_pair() {
  local i c2_index=
  # Client 1 took client 2's introduction: the index the host gave client 2 (read from client 2's own
  # trace) in a `ClientAdded` of client 1's trace.
  for ((i = 0; i < 60000; i++)); do
    [ -n "$c2_index" ] || c2_index="$(session_of "$dir/c2.out" GlurbPlayer)"
    [ -n "$c2_index" ] && grep -q "Processing message: LobbyAct(ClientAdded($c2_index," "$dir/c1.out" 2> /dev/null && break
    sleep 0.01
  done
  # The games' frames (Lockstep's word: four times the frames run), so that the stall's length
  # in the games' own time shows too.
  frames() { echo $(($(od -An -t d8 -N8 "$sig/lockstep-c1" 2> /dev/null || echo 0) / 4)); }
  echo "introduced $(date +%s.%N) frame $(frames)" > "$dir/stall.txt"
  # When each client first traced the path to the other (for the figures only).
  local c
  for c in c1 c2; do
    (for ((i = 0; i < 6000; i++)); do
      grep -q 'Reaching ' "$dir/$c.out" 2> /dev/null && { echo "$c-reached $(date +%s.%N)" >> "$dir/stall.txt"; break; }
      sleep 0.01
    done) &
  done
  sleep "${STALL_SECONDS:-8.5}"
  echo "unstalling $(date +%s.%N)" >> "$dir/stall.txt"
  stall_toggle -D
  echo "unstalled $(date +%s.%N) frame $(frames)" >> "$dir/stall.txt"
  wait
}

# Each plays a whole session: the host creates the game, client 1 joins, then client 2; the host
# starts Elimination once both are in its lobby, the three players draft five glurbs each in
# snake order (host, client 1, client 2, client 2, client 1, host, ...; each pick once the pick
# before it was taken there), the host chooses the arena and the match is played to its result
# (the host's bomb glurb explodes at the left wall, the clients' glurbs walk there); every machine
# must log the same result, won by the host's player. Then the host goes back to the lobby (the
# clients follow) and disbands it, and the clients hear the disband. In trio-apart client 1 tells
# the host some 12 s after it heard of client 2 (its path search's window) that it cannot reach it,
# the host takes client 2 out (its lobby names client 1), and the host and client 1 play the same
# session as two.
#
# The three run in lockstep (`--lockstep` with the other two's files: none runs more than a few
# frames ahead of the slowest, so the network's timers, counted in frames, see the same gaps however
# the processor is shared). Once two machines are connected, no script holds its program with a
# `wait` while another machine runs on: a held program runs no frame, so it sends nothing, and a
# machine that goes on running counts that silence towards its limit (10 s of its frames, some 5 s
# at this pace) and loses it. Each meeting point is an `until` on a trace line of the message that
# shows the other machine got there (frames go on); what arrives before its screen waits for it in
# the transport. The one `wait` after a join (the host's, for client 1's lobby, before client 2
# joins) holds the host while client 1 alone runs a few hundred frames, as in the pairs.
pick_keys() { if [ "$1" = 0 ]; then echo "$FIRST_KEYS"; else echo RIGHT; fi; }
arrived() { echo "$PICK_LINE"; }

# trio_host_end F: the host's lines from frame F on its result screen: back to the lobby (the
# clients follow), the disband (Back, Confirm), the end.
trio_host_end() {
  local f="$1"
  hold "$f" ENTER 120                           # back to the lobby; the clients follow
  f=$((f + 380))
  press "$f" LEFT; press "$((f + 30))" Z        # disband: Back, and Confirm
  press "$((f + 90))" RIGHT; press "$((f + 120))" Z
  echo "$((f + 260)) signal $sig/host-over"
  echo "$((f + 280)) quit"
}
# trio_client_end N F: client N's lines from frame F, once its match is over: the host's way back to
# the lobby, its disband, the list of games, the end.
trio_client_end() {
  local f="$2"
  echo "$f until GameEndAct(Confirm(Lobby))"
  f=$((f + 100))
  echo "$f until LobbyAct(DisbandServer"
  press "$((f + 130))" Z                        # OK: the list of games
  echo "$((f + 131)) until list length"
  echo "$((f + 200)) signal $sig/c$1-done"
  echo "$((f + 210)) quit"
}

trio_host_script() {
  link_host_join                                # to its lobby, client 1 in it
  local f
  if apart; then
    echo "1556 until A client connected"        # client 2 joins, then leaves
    echo "1557 until A client disconnected"
    link_host_round 1 1620; f=$next
  else
    echo "1556 until A client connected"        # client 2
    press 1700 DOWN; press 1730 RIGHT; press 1760 Z   # Start Game
    press 1910 UP; press 1940 Z                 # Elimination
    FIRST_KEYS="DOWN RIGHT RIGHT RIGHT" snake_draft 0 3 2090 pick_keys arrived 5   # first: the bomb glurb
    f=$next
    press "$((f + 170))" RIGHT; press "$((f + 190))" Z   # the arena
    local m=$((f + 210)) end
    end=$((m + MATCH_FRAMES + 10))
    echo "$m jump $end Match over: Player"
    host_fight "$m"
    echo "$end up LEFT"; echo "$end up X"
    echo "$((end + OVERLAY_FRAMES)) until Award: "
    f=$((end + OVERLAY_FRAMES + 10))
  fi
  trio_host_end "$f"
}
# trio_client_script N: client N's lines; client 2 joins once client 1 is in the lobby.
trio_client_script() {
  to_online_menu
  echo "700 wait $sig/host-listed"
  [ "$1" = 2 ] && echo "701 wait $sig/client-joined"
  press 720 DOWN; press 760 Z
  echo "761 until duel revived"
  press 950 Z
  echo "951 until Switching to lobby state"
  [ "$1" = 1 ] && echo "1210 signal $sig/client-joined"
  local f
  if apart; then
    if [ "$1" = 2 ]; then
      echo "1212 until The host took this machine out of the game"
      echo "1300 screenshot $SHOTS/c2-left.png"
      press 1400 Z                              # OK: the join screen
      echo "1500 signal $sig/c2-done"
      echo "1510 quit"
      return
    fi
    echo "1211 until LobbyAct(ClientRemoved("      # client 2's (judge_trio checks its index)
    link_client_round 1 1215; f=$next
  else
    echo "1211 until Starting Multiplayer Game"
    echo "1381 until ConfirmMode(Elimination"
    FIRST_KEYS=UP snake_draft "$1" 3 1560 pick_keys arrived 5
    f=$next
    echo "$((f + 151)) until ConfirmStage("
    local m=$((f + 161)) end
    end=$((m + MATCH_FRAMES + 10))
    echo "$m jump $end Match over: Player"
    client_fight "$m"
    echo "$end up LEFT"
    f=$((end + 1))
  fi
  trio_client_end "$1" "$f"
}

run_trio() {
  local name="$1" dir
  case_name="${name%%.*}"
  start_case "$name" "$2" build_trio || return 0
  trio_host_script > "$dir/host.txt"
  trio_client_script 1 > "$dir/c1.txt"
  trio_client_script 2 > "$dir/c2.txt"
  local side others trio_pace="$pace" frames="$FRAMES"
  # The stall is timed in real seconds: its games run at real time (and longer, over the lossy link).
  [ "$case_name" = trio-stall ] && { trio_pace=60; frames="$STALL_FRAMES"; }
  for side in host c1 c2; do
    others="$(for o in host c1 c2; do [ "$o" = "$side" ] || printf ',%s' "$sig/lockstep-$o"; done)"
    mkdir -p "$dir/data-$side/GlurbGame/options"
    cp "$dir/address.txt" "$dir/data-$side/GlurbGame/options/network.txt"
    echo '<NetworkSettings connectWait="1" punchWait="8"/>' > "$dir/data-$side/GlurbGame/options/options.xml"
    echo '<VideoOptions resolution="1" fullscreen="false"/>' > "$dir/data-$side/GlurbGame/options/vidoptions.xml"
    XDG_DATA_HOME="$dir/data-$side" LANG=en_US.UTF-8 LC_ALL= LC_MESSAGES= LANGUAGE= \
      ip netns exec "$NETNS_PREFIX-$side" "$game" --headless --seed 7 --pace "$trio_pace" \
      --lockstep "$sig/lockstep-$side$others" --frames "$(pace="$trio_pace" hang_frames "$frames")" \
      --input "$dir/$side.txt" > "$dir/$side.out" 2>&1 &
    pids+=($!)
  done
  [ "$case_name" = trio-stall ] && { stall_pair & stall_pid=$!; }
  # Each ends by its script or at its frame bound (a program that waits for a machine that never
  # came gives each wait up after two minutes).
  local failed=0 p alive cut=0
  while true; do
    # trio-late: the firewall comes once client 1 reached client 2.
    if [ "$case_name" = trio-late ] && [ "$cut" = 0 ] && grep -q 'Reaching ' "$dir/c1.out" 2>/dev/null; then
      cut_apart
      cut=1
    fi
    alive=0
    for p in "${pids[@]}"; do kill -0 "$p" 2> /dev/null && alive=1; done
    [ "$alive" = 1 ] || break
    sleep 0.1
  done
  for p in "${pids[@]}"; do kill "$p" 2> /dev/null || true; done
  for p in "${pids[@]}"; do wait "$p" || failed=1; done
  judge_trio "$dir" "$failed" > "$dir/verdict"
}

judge_trio() {
  local dir="$1" c
  [ "$2" = 0 ] || { echo "a game process failed"; return; }
  for c in c1 c2; do
    grep -q 'The join failed' "$dir/$c.out" && { echo "$c could not join"; return; }
    [ -e "$dir/sig/$c-done" ] || { echo "$c did not get to the end"; return; }
  done
  [ -e "$dir/sig/host-over" ] || { echo "the host did not get to the end"; return; }
  local players=(host c1 c2)
  if apart; then
    grep -q 'The host took this machine out of the game: it cannot reach' "$dir/c2.out" || { echo "client 2 was not taken out"; return; }
    grep -q 'Cannot reach .* told the host' "$dir/c1.out" || { echo "client 1 did not tell the host"; return; }
    [ "$case_name" != trio-late ] || grep -q 'Reaching ' "$dir/c1.out" || { echo "client 1 never reached client 2"; return; }
    local c2_index
    c2_index="$(session_of "$dir/c2.out" GlurbPlayer)"
    [ "$(grep -m 1 -o 'Processing message: LobbyAct(ClientRemoved([0-9]*))' "$dir/c1.out")" = \
      "Processing message: LobbyAct(ClientRemoved(${c2_index:-none}))" ] ||
      { echo "client 1 was not told first that client 2 (session ${c2_index:-unknown}) left"; return; }
    players=(host c1)
    grep -q 'Processing message: LobbyAct(DisbandServer' "$dir/c1.out" || { echo "c1 did not hear the disband"; return; }
  else
    for c in c1 c2; do
      grep -q 'Reaching ' "$dir/$c.out" || { echo "$c reached no other client"; return; }
      grep -q 'Cannot reach' "$dir/$c.out" && { echo "$c could not reach the other client"; return; }
      grep -q 'Processing message: LobbyAct(DisbandServer' "$dir/$c.out" || { echo "$c did not hear the disband"; return; }
    done
  fi
  for c in "${players[@]}"; do grep -o 'Match over: .*' "$dir/$c.out" > "$dir/$c.results" || true; done
  for c in "${players[@]}"; do
    diff -q "$dir/host.results" "$dir/$c.results" > /dev/null || { echo "$c logged another result than the host"; return; }
  done
  [ "$(grep -c '^Match over: Player 1 Wins!' "$dir/host.results")" = 1 ] || { echo "expected one result, won by the host's player"; return; }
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
for t in "${TRIOS[@]}"; do
  run_trio "$t" "$n" &
  case_pids+=($!)
  n=$((n + 1))
done
for p in "${case_pids[@]}"; do wait "$p" || true; done
failed=0
for t in "${TRIOS[@]}"; do
  verdict="$(cat "$root/$t/verdict" 2>/dev/null || echo "no verdict")"
  reached="$(grep -ho 'Reaching .*\|Cannot reach .*\|The host took .*' "$root/$t/c1.out" "$root/$t/c2.out" 2>/dev/null | tr '\n' ' ' || true)"
  echo "$t: $verdict; $reached"
  if [ "$verdict" != passed ]; then
    failed=1
    echo "--- $t: the end of the outputs"
    tail -n 30 "$root/$t/host.out" "$root/$t/c1.out" "$root/$t/c2.out" 2>/dev/null || true
  fi
done
for c in "${CASES[@]}"; do
  verdict="$(cat "$root/$c/verdict" 2>/dev/null || echo "no verdict")"
  joined="$(grep -o 'Connecting to server at .*\|The server punched from .*\|Joining again from a fresh port' "$root/$c/client.out" 2>/dev/null | tr '\n' ' ' || true)"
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
