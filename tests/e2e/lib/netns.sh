# Machines with addresses of their own for the end-to-end runs of online play: Linux network
# namespaces behind a core router (the "internet", 203.0.113.0/24 and 198.51.100.0/24,
# documentation ranges that never leave the namespaces), with home routers that masquerade their
# players behind one public address. Every namespace of a run starts with one prefix of the run's
# own (ctest runs tests at once, and the release and sanitizer passes may run one after another),
# and netns_sweep ends what runs in them and removes them all; call it from a trap. Needs root,
# `ip netns` and iptables; netns_usable says whether they work.
#
# Routers come in two kinds:
#   filter  drops every datagram from outside that no connection of its own side asked for (an
#           inbound filter on its public interface), as most home routers do;
#   open    no inbound filter: a datagram nobody asked for is the router's own (it keeps a
#           connection entry for it and answers that no one listens), as a router with a bare
#           masquerading rule does;
#   symmetric  an inbound filter, and a public port of its own for every destination (a random
#           one per connection), as some carrier and office routers do.
# None of them passes a datagram from inside to its own public address back inside (no NAT
# loopback), as many home routers do not.
NETNS_NET=203.0.113

# netns_usable: true when this machine can make namespaces with routers (root, `ip netns`, iptables).
netns_usable() {
  [ "$(id -u)" = 0 ] || { netns_why="not root"; return 1; }
  command -v ip > /dev/null || { netns_why="no ip command"; return 1; }
  command -v iptables > /dev/null || { netns_why="no iptables (scripts/setup.sh installs it)"; return 1; }
  local probe="glurbprobe$$"
  ip netns add "$probe" 2> /dev/null || { netns_why="ip netns does not work here"; return 1; }
  if ! ip netns exec "$probe" iptables -t nat -A POSTROUTING -o lo -j MASQUERADE 2> /dev/null; then
    ip netns del "$probe"
    netns_why="iptables cannot masquerade in a namespace here"
    return 1
  fi
  ip netns del "$probe"
}

# netns_init PREFIX: the internet: a core router (PREFIX-net) with a bridge for machines on the
# internet itself ($NETNS_NET.0/24, the core at .1) and a link of its own to each home router
# (198.51.100.0/24 in fours), so that a home router is one hop from every other machine, as on the
# real internet; and the machine of the rendezvous server, PREFIX-server at $NETNS_SERVER (a machine
# of its own with one address: its answers leave from the address it was asked at).
netns_init() {
  NETNS_PREFIX="$1"
  NETNS_UPLINKS=0
  netns_add net
  ip -n "$NETNS_PREFIX-net" link add br0 type bridge
  ip -n "$NETNS_PREFIX-net" addr add "$NETNS_NET.1/24" dev br0
  ip -n "$NETNS_PREFIX-net" link set br0 up
  netns_exec net sysctl -qw net.ipv4.ip_forward=1
  NETNS_SERVER="$NETNS_NET.2"
  netns_public server 2
}

# netns_sweep PREFIX: ends the processes left in the namespaces whose names start with PREFIX (by
# their ids) and removes those namespaces; the last resort of a run's exit trap.
netns_sweep() {
  local n pid tries
  for n in $(ip netns list 2> /dev/null | awk '{print $1}'); do
    [ "${n#"$1"}" != "$n" ] || continue
    for tries in 1 2 3 4 5; do
      pid="$(ip netns pids "$n" 2> /dev/null | tr '\n' ' ')"
      [ -n "${pid// /}" ] || break
      # shellcheck disable=SC2086
      kill -9 $pid 2> /dev/null || true
      sleep 0.2
    done
    ip netns del "$n" 2> /dev/null || true
  done
}

# netns_add NAME: a namespace PREFIX-NAME with its loopback up.
netns_add() {
  ip netns add "$NETNS_PREFIX-$1"
  ip -n "$NETNS_PREFIX-$1" link set lo up
}

# netns_exec NAME COMMAND...: runs COMMAND in PREFIX-NAME.
netns_exec() {
  local n="$1"
  shift
  ip netns exec "$NETNS_PREFIX-$n" "$@"
}

# netns_cable NAME OTHER DEV: a cable from PREFIX-NAME (its end named DEV, up) to PREFIX-OTHER
# (its end's name in `cable_end`, up).
netns_cable() {
  cable_end="c$RANDOM$RANDOM"
  cable_end="${cable_end:0:15}"
  ip -n "$NETNS_PREFIX-$2" link add "$cable_end" type veth peer name "$3" netns "$NETNS_PREFIX-$1"
  ip -n "$NETNS_PREFIX-$2" link set "$cable_end" up
  ip -n "$NETNS_PREFIX-$1" link set "$3" up
}

# netns_public NAME HOST: a machine on the internet itself at $NETNS_NET.HOST (not behind a router;
# two of them are also a LAN).
netns_public() {
  netns_add "$1"
  netns_cable "$1" net pub
  ip -n "$NETNS_PREFIX-net" link set "$cable_end" master br0
  ip -n "$NETNS_PREFIX-$1" addr add "$NETNS_NET.$2/24" dev pub
  ip -n "$NETNS_PREFIX-$1" route add default via "$NETNS_NET.1"
}

# netns_router NAME KIND LAN: a home router of KIND (filter or open) on a link of its own to the
# core; its public address in `router_address`; its home network 10.LAN.0.0/24 on its bridge lan0
# at 10.LAN.0.1.
netns_router() {
  local n="$1" base=$((4 * NETNS_UPLINKS))
  NETNS_UPLINKS=$((NETNS_UPLINKS + 1))
  netns_add "$n"
  netns_cable "$n" net pub
  ip -n "$NETNS_PREFIX-net" addr add "198.51.100.$((base + 1))/30" dev "$cable_end"
  router_address="198.51.100.$((base + 2))"
  ip -n "$NETNS_PREFIX-$n" addr add "$router_address/30" dev pub
  ip -n "$NETNS_PREFIX-$n" route add default via "198.51.100.$((base + 1))"
  netns_router_inside "$n" "$2" "$3"
}

# netns_router_inside NAME KIND LAN: the inside of a router whose public side `pub` is set: its home
# network 10.LAN.0.0/24 on its bridge lan0 at 10.LAN.0.1, forwarding, masquerading (to a port of
# its own for every destination when KIND is symmetric) and, for filter and symmetric, nothing in
# from outside that this side did not ask for.
netns_router_inside() {
  local n="$1"
  ip -n "$NETNS_PREFIX-$n" link add lan0 type bridge
  ip -n "$NETNS_PREFIX-$n" addr add "10.$3.0.1/24" dev lan0
  ip -n "$NETNS_PREFIX-$n" link set lan0 up
  netns_exec "$n" sysctl -qw net.ipv4.ip_forward=1
  if [ "$2" = symmetric ]; then
    netns_exec "$n" iptables -t nat -A POSTROUTING -o pub -j MASQUERADE --random-fully
  else
    netns_exec "$n" iptables -t nat -A POSTROUTING -o pub -j MASQUERADE
  fi
  case "$2" in
    filter | symmetric)
      local chain
      for chain in INPUT FORWARD; do
        netns_exec "$n" iptables -A "$chain" -i pub -m conntrack --ctstate ESTABLISHED,RELATED -j ACCEPT
        netns_exec "$n" iptables -A "$chain" -i pub -j DROP
      done
      ;;
    open) ;;
    *) echo "unknown router kind $2 (filter, open, symmetric)" >&2; return 1 ;;
  esac
}

# netns_inner_router NAME KIND OUTER OUTERLAN HOST LAN: a home router of KIND whose public side is
# a machine at 10.OUTERLAN.0.HOST on the network of the router OUTER (a provider's router: two
# routers on the way out); its own network 10.LAN.0.0/24 as netns_router's.
netns_inner_router() {
  local n="$1"
  netns_add "$n"
  netns_cable "$n" "$3" pub
  ip -n "$NETNS_PREFIX-$3" link set "$cable_end" master lan0
  ip -n "$NETNS_PREFIX-$n" addr add "10.$4.0.$5/24" dev pub
  ip -n "$NETNS_PREFIX-$n" route add default via "10.$4.0.1"
  netns_router_inside "$n" "$2" "$6"
}

# netns_home NAME ROUTER LAN HOST: a machine at 10.LAN.0.HOST behind ROUTER (whose network is LAN).
netns_home() {
  netns_add "$1"
  netns_cable "$1" "$2" eth0
  ip -n "$NETNS_PREFIX-$2" link set "$cable_end" master lan0
  ip -n "$NETNS_PREFIX-$1" addr add "10.$3.0.$4/24" dev eth0
  ip -n "$NETNS_PREFIX-$1" route add default via "10.$3.0.1"
}

# netns_second_interface NAME LAN: a second network on the machine NAME (10.LAN.0.2/24, a dummy
# interface with no one else on it), besides the one its route to the internet goes through.
netns_second_interface() {
  ip -n "$NETNS_PREFIX-$1" link add eth1 type dummy
  ip -n "$NETNS_PREFIX-$1" addr add "10.$2.0.2/24" dev eth1
  ip -n "$NETNS_PREFIX-$1" link set eth1 up
}

# netns_router_beside NAME KIND LAN HOST: a home router of KIND (filter or open) whose public side
# is on the internet's own network ($NETNS_NET.HOST, the core at .1), like netns_router otherwise:
# two such routers are next to each other (one provider network), so a datagram that crosses two
# routers from behind one of them reaches the other itself.
netns_router_beside() {
  local n="$1"
  netns_add "$n"
  netns_cable "$n" net pub
  ip -n "$NETNS_PREFIX-net" link set "$cable_end" master br0
  router_address="$NETNS_NET.$4"
  ip -n "$NETNS_PREFIX-$n" addr add "$router_address/24" dev pub
  ip -n "$NETNS_PREFIX-$n" route add default via "$NETNS_NET.1"
  netns_router_inside "$n" "$2" "$3"
}
