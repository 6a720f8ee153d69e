# Shared by the end-to-end runs of online play over a real link (online_link.sh,
# online_link_stall.sh): two game processes, host and client, meet through the tests' rendezvous
# server, which puts a UDP relay (build/udp_relay) between them that delays, reorders and drops
# datagrams with a fixed seed (and can stall one direction). Source it after lib/scenes.sh and
# lib/online.sh.
#
# The games run at real time (paced at 60 frames a second: a frame is a step of 1/60 s, so the
# link's delays and the transport's timers mean what they say; a loaded machine only slows the games,
# which makes the link look faster, never slower). Every step that depends on the other machine
# waits for a trace line that shows the other machine's message taken here (`until`), or for a file
# the other side writes (`wait`/`signal`); nothing is judged by frame counts or wall-clock times.
relay_program="$bin_dir/udp_relay"
pace=60
# The frames the fight keys may run at most (a match takes some 2,000 to 3,000 frames over the link;
# the keys stop when the result shows there, a `jump`).
MATCH_FRAMES=7200
OVERLAY_FRAMES=190

# link_options NAME: the relay's options for a link of that name.
#   lossy   10 % of the datagrams of each direction dropped, each delayed 25-75 ms (so they reorder)
#   50ms    no loss, each datagram 50 ms late each way
#   150ms   no loss, each datagram 150 ms late each way
#   stall   as lossy, without loss; the client's direction stalls for 8 s once $sig/stall exists
link_options() {
  case "$1" in
    lossy) echo --loss 0.1 --delay 1 --min-delay 25 --max-delay 75 --seed "${LINK_SEED:-11}" ;;
    50ms) echo --delay 1 --min-delay 50 --max-delay 50 ;;
    150ms) echo --delay 1 --min-delay 150 --max-delay 150 ;;
    stall) echo --delay 1 --min-delay 25 --max-delay 75 --seed "${LINK_SEED:-11}" --stall "$sig/stall" --stall-seconds 8 --stall-direction to-host ;;
    *) echo "unknown link $1 (lossy, 50ms, 150ms, stall)" >&2; return 1 ;;
  esac
}

# start_link NAME: starts the relay with the link's options (its pid in `relay_pid`, its output in
# $SHOTS/relay.out) and the rendezvous server that sends the games through it; returns once both
# serve.
start_link() {
  local options
  options="$(link_options "$1")" || return 1
  # A client that leaves and joins again: the relay keeps every copy of its lobby leave from the
  # host, which must hear the new connection as the end of the last.
  [ "${LINK_REJOIN:-0}" = 1 ] && options+=" --drop-to-host $LEAVE_TEXT"
  # shellcheck disable=SC2086
  "$relay_program" 0 0 "$SHOTS/relay.ports" $options > "$SHOTS/relay.out" 2>&1 &
  relay_pid=$!
  wait_for_file "$SHOTS/relay.ports" "$relay_pid" "the relay" || return 1
  "$server" "$SHOTS/address.txt" --relay "$SHOTS/relay.ports" < /dev/null > "$SHOTS/server.out" 2>&1 &
  server_pid=$!
  wait_for_file "$SHOTS/address.txt" "$server_pid" "the rendezvous server" || { cat "$SHOTS/server.out"; return 1; }
}

# stop_link: stops the relay and prints its counts.
stop_link() {
  kill "$relay_pid" 2>/dev/null || true
  wait "$relay_pid" 2>/dev/null || true
  cat "$SHOTS/relay.out"
}

# run_link NAME FRAMES: the whole run over link NAME: the relay and the rendezvous server, then
# host and client (their scripts $SHOTS/host.txt and $SHOTS/client.txt, at most FRAMES frames each)
# until both end; prints the relay's counts and the channel figures. Fails, with the end of both
# outputs, when a game process failed.
run_link() {
  server_pid=
  relay_pid=
  pids=()
  trap 'kill $server_pid $relay_pid "${pids[@]}" 2>/dev/null || true; [ "${GLURB_KEEP_SHOTS:-0}" = 1 ] || rm -rf "$SHOTS"' EXIT
  start_link "$1" || return 1
  echo "link $1: udp_relay $(link_options "$1")$([ "${LINK_REJOIN:-0}" = 1 ] && echo " --drop-to-host $LEAVE_TEXT")"
  local side failed=0
  for side in host client; do
    start_side "$side" "$SHOTS/data-$side" "$SHOTS/address.txt" 'connectWait="1"' "$2" "$SHOTS/$side.txt" "$SHOTS/$side.out"
  done
  wait "${pids[0]}" || failed=1
  wait "${pids[1]}" || failed=1
  stop_link
  link_figures
  [ "$failed" = 0 ] || { echo "a game process failed:"; tail -n 40 "$SHOTS/host.out" "$SHOTS/client.out"; return 1; }
}

# The fight from frame F (the match's start): both glurbs go to the left wall and the host's bomb
# glurb explodes there again and again (only the host's glurb attacks: its player wins).
host_fight() { wall_fight "$(($1 + 200))" "$(($1 + MATCH_FRAMES))" "$(($1 + 250))"; }
client_fight() { wall_fight "$(($1 + 200))" "$(($1 + MATCH_FRAMES))"; }

# What a client's lobby leave holds on the wire (LobbyAct(Disconnect); a quit is AbruptDisconnect).
LEAVE_TEXT="y10:Disconnect:0"

# link_client_rejoin: the client, in its lobby after link_client_join, leaves it (Back, Yes: its
# leave never reaches the host) and joins again at once from the list; it signals
# $sig/client-rejoined from its lobby at frame 1740.
link_client_rejoin() {
  press 1230 Z; press 1260 RIGHT; press 1290 Z  # Back, Yes
  echo "1291 until duel revived"                # the join screen lists the game again
  press 1480 Z                                  # its row is selected: join again
  echo "1481 until Switching to lobby state"
  echo "1740 signal $sig/client-rejoined"
}
# link_host_rejoin: the host, in its lobby after link_host_join, hears the client's new connection
# end the last one and the client come in again.
link_host_rejoin() {
  echo "1556 until connected again: its last connection is over"
  echo "1557 until A client connected"
  echo "1600 wait $sig/client-rejoined"
}

# The other machine's pick, taken here.
PICK_LINE="Processing message: MenuAct(ConfirmChar("

# link_host_join: the host's lines from the start to its lobby with the client in it (the client
# signals $sig/client-joined from its lobby).
link_host_join() {
  list_duel
  # The client's join needs this program's frames: it runs on until the client is in its lobby.
  echo "1161 until A client connected"
  echo "1555 wait $sig/client-joined"
}
# link_client_join: the client's lines from the start to the host's lobby; it signals
# $sig/client-joined there. The join's first handshake line and its lobby are marked by
# $sig/join-begun and $sig/join-done, each signalled in the frame after (the join's time:
# `seconds_between`).
link_client_join() {
  join_duel
  echo "951 until Connecting to server at"
  echo "952 signal $sig/join-begun"
  echo "953 until Switching to lobby state"
  echo "954 signal $sig/join-done"
  echo "1210 signal $sig/client-joined"
}

# link_host_round R F: the host's round R from frame F in its lobby: Start Game, Elimination, its
# five picks in the snake order (host, client, client, host, host, client, client, host, host,
# client), each after the client's picks before it were taken here, the arena, and the match until
# its result shows; then it waits for the client's result ($sig/rR-client-over). Sets `next` to a
# frame on the result overlay.
link_host_round() {
  local r="$1" f="$2"
  press "$f" Z                                    # Start Game
  press "$((f + 160))" UP; press "$((f + 190))" Z # Elimination
  press "$((f + 340))" DOWN; press "$((f + 355))" RIGHT; press "$((f + 370))" RIGHT; press "$((f + 385))" RIGHT
  press "$((f + 410))" Z                          # pick 1: the bomb glurb
  echo "$((f + 420)) until $PICK_LINE"; echo "$((f + 421)) until $PICK_LINE"   # picks 2 and 3
  press "$((f + 460))" RIGHT; press "$((f + 480))" Z; press "$((f + 520))" RIGHT; press "$((f + 540))" Z
  echo "$((f + 560)) until $PICK_LINE"; echo "$((f + 561)) until $PICK_LINE"   # picks 6 and 7
  press "$((f + 600))" RIGHT; press "$((f + 620))" Z; press "$((f + 660))" RIGHT; press "$((f + 680))" Z
  echo "$((f + 700)) until $PICK_LINE"                                          # pick 10
  # The stage select: the arena (right of the random button).
  press "$((f + 850))" RIGHT; press "$((f + 865))" Z
  local m=$((f + 880))
  local end=$((m + MATCH_FRAMES + 10))
  echo "$m jump $end Match over: Player"
  host_fight "$m"
  echo "$end up LEFT"; echo "$end up X"
  echo "$((end + OVERLAY_FRAMES)) until Award: "
  echo "$((end + OVERLAY_FRAMES + 5)) wait $sig/r$r-client-over"
  next=$((end + OVERLAY_FRAMES + 70))
}
# link_client_round R F: the client's round R from frame F in its lobby: its picks, each after the
# host's picks before it were taken here; the match from the host's stage choice until its result
# shows; then it signals $sig/rR-client-over once its result shows an award. Sets `next` to a frame
# on the result overlay.
link_client_round() {
  local r="$1" f="$2"
  echo "$f until $PICK_LINE"                                                     # pick 1
  press "$((f + 60))" UP; press "$((f + 80))" Z; press "$((f + 120))" RIGHT; press "$((f + 140))" Z
  echo "$((f + 160)) until $PICK_LINE"; echo "$((f + 161)) until $PICK_LINE"   # picks 4 and 5
  press "$((f + 200))" RIGHT; press "$((f + 220))" Z; press "$((f + 260))" RIGHT; press "$((f + 280))" Z
  echo "$((f + 300)) until $PICK_LINE"; echo "$((f + 301)) until $PICK_LINE"   # picks 8 and 9
  press "$((f + 340))" RIGHT; press "$((f + 360))" Z
  local m=$((f + 370))
  echo "$m until ConfirmStage("
  local end=$((m + 10 + MATCH_FRAMES + 10))
  echo "$((m + 10)) jump $end Match over: Player"
  client_fight "$((m + 10))"
  echo "$end up LEFT"
  echo "$((end + OVERLAY_FRAMES)) until Award: "
  echo "$((end + OVERLAY_FRAMES + 2)) signal $sig/r$r-client-over"
  next=$((end + OVERLAY_FRAMES + 3))
}

# link_results SIDE: the results SIDE logged ("Match over: ..." lines) into $SHOTS/SIDE.results.
link_results() { grep -o 'Match over: .*' "$SHOTS/$1.out" > "$SHOTS/$1.results" || true; }

# link_figures: the reliable channel's figures that both machines traced.
link_figures() {
  local side
  for side in host client; do
    echo "$side:"
    grep -o 'Reliable channel to .*' "$SHOTS/$side.out" || true
  done
}
