#!/usr/bin/env bash
# Online play's set-up screens end to end: a rendezvous server on loopback (build/rendezvous_server)
# and two game processes, host and client, each with its own data folder (the server's address in
# its options/network.txt), headless on a fixed clock paced at 120 frames a second of real time, with scripted
# keys; the scripts meet at `wait`/`signal` points where one side depends on the other, and after
# each network step a script waits (`until`) for the trace line that says its result came, so
# that every picture is taken the same number of frames after what it shows, however slow the
# exchange was. The host goes main menu -> Online -> Create Game, types the room name and a
# password on the on-screen keyboard and creates the game; the client goes Online -> Join Game
# (no game yet: "No games currently available"), refreshes, sees the game with its padlock, types a
# wrong password (refused: "Cannot connect to server."), then the right one and joins; both lobbies
# show both players; the host kicks the client, who joins again; the host starts and both reach the
# game mode select, where the host picks Shuffle: both deal their glurbs, wait for each other and
# reach the stage select. Beside them, a game whose rendezvous server does not answer: the join screen
# and the game creation form say so, and Back works. In English and in Japanese; screenshots against tests/e2e/golden/online/.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
source "$(dirname "$0")/lib/online.sh" "$1"

host_script() {
  local shot="$1" sig="$2"
  to_online_menu
  echo "680 screenshot $shot/online-menu.png"
  press 720 Z                                   # Create Game
  echo "820 screenshot $shot/create-form.png"
  press 840 Z; press 870 ALT; type_word 880 ROOM
  echo "905 screenshot $shot/keyboard-name.png"
  press 910 ENTER
  press 940 DOWN; press 960 Z; press 990 ALT; type_word 1000 SEC
  echo "1025 screenshot $shot/keyboard-password.png"
  press 1030 ENTER
  press 1050 DOWN; press 1070 DOWN              # to Create Game
  echo "1090 screenshot $shot/create-filled.png"
  echo "1100 wait $sig/client-empty"            # the client saw an empty list first
  press 1110 Z                                  # registered: the lobby
  echo "1114 until Started networking"
  echo "1250 screenshot $shot/lobby-alone.png"
  echo "1260 signal $sig/host-listed"
  # The client's joins need this program's frames: it runs on until the client is in its lobby
  # (after a refused try), then waits for the client's picture of it.
  echo "1261 until A client connected"
  echo "1500 wait $sig/client-joined"
  echo "1560 screenshot $shot/lobby-both.png"
  press 1570 UP; press 1600 Z                   # the client's row: kick
  echo "1660 screenshot $shot/lobby-after-kick.png"
  echo "1670 signal $sig/host-kicked"
  echo "1671 until A client connected"
  echo "1940 wait $sig/client-joined-again"
  echo "2000 screenshot $shot/lobby-again.png"
  press 2010 DOWN; press 2040 RIGHT; press 2070 Z   # Back, then Start Game
  echo "2090 signal $sig/host-started"
  echo "2210 screenshot $shot/mode-select.png"
  echo "2350 wait $sig/client-mode-select"      # the client's picture first (a slow client must not miss it)
  press 2360 Z                                  # Shuffle: every machine deals, then the stage select
  echo "2364 until Starting level"              # the client's glurbs came
  echo "2660 screenshot $shot/stage-select.png"
  echo "2670 wait $sig/client-done"             # the client's pictures need the host still there
  echo "2680 quit"
}
client_script() {
  local shot="$1" sig="$2" k
  to_online_menu
  press 650 UP; press 680 Z; press 710 ALT      # the name field: GlurbPlayer becomes guest
  for ((k = 0; k < 11; k++)); do press $((720 + 6 * k)) BACKSPACE; done
  type_word 790 GUEST; press 830 ENTER
  echo "860 screenshot $shot/online-menu.png"
  press 880 DOWN; press 900 DOWN; press 940 Z   # Join Game: no game listed yet
  echo "944 until list length"
  echo "1100 screenshot $shot/join-empty.png"
  echo "1110 signal $sig/client-empty"
  echo "1120 wait $sig/host-listed"
  press 1130 Z                                  # refresh: the host's game, with its padlock
  echo "1134 until list length"
  echo "1200 screenshot $shot/join-list.png"
  press 1220 DOWN; press 1250 Z; press 1280 ALT; type_word 1290 BAD   # a wrong password
  echo "1315 screenshot $shot/keyboard-password.png"
  press 1320 ENTER
  echo "1324 until The join failed"
  echo "1470 screenshot $shot/wrong-password.png"
  press 1490 Z                                  # OK
  press 1530 Z; press 1560 ALT; type_word 1570 SEC; press 1600 ENTER   # the right one
  echo "1604 until Switching to lobby state"
  echo "1900 screenshot $shot/lobby.png"
  echo "1910 signal $sig/client-joined"
  echo "1920 wait $sig/host-kicked"
  echo "1921 until Handling message LobbyAct(Kick)"
  echo "1980 screenshot $shot/kicked.png"
  press 2000 Z                                  # OK: the join screen lists the game again
  echo "2004 until list length"
  echo "2130 screenshot $shot/join-again.png"
  press 2150 Z; press 2180 ALT; type_word 2190 SEC; press 2220 ENTER   # joins again
  echo "2224 until Switching to lobby state"
  echo "2520 screenshot $shot/lobby-again.png"
  echo "2530 signal $sig/client-joined-again"
  echo "2540 wait $sig/host-started"
  echo "2541 until Starting Multiplayer Game"   # the host's start came: the mode select slides in
  echo "2710 screenshot $shot/mode-select.png"
  echo "2720 signal $sig/client-mode-select"
  echo "2721 until Starting level"              # the host's mode and glurbs came
  echo "3110 screenshot $shot/stage-select.png"
  echo "3120 signal $sig/client-done"
  echo "3130 quit"
}
host_shots=(online-menu create-form keyboard-name keyboard-password create-filled lobby-alone lobby-both
  lobby-after-kick lobby-again mode-select stage-select)
client_shots=(online-menu join-empty join-list keyboard-password wrong-password lobby kicked join-again
  lobby-again mode-select stage-select)

run_pair() {
  local lang="$1" locale="$2" sig="$SHOTS/sig-$1"
  mkdir -p "$SHOTS/$lang/host" "$SHOTS/$lang/client" "$sig"
  host_script "$SHOTS/$lang/host" "$sig" > "$SHOTS/$lang-host.txt"
  client_script "$SHOTS/$lang/client" "$sig" > "$SHOTS/$lang-client.txt"
  local server_pid
  start_server "$SHOTS/address-$lang.txt" "$SHOTS/server-$lang.out" || exit 1
  local pids=() side
  for side in host client; do
    start_side "$side" "$SHOTS/data-$lang-$side" "$SHOTS/address-$lang.txt" 'connectWait="0.25"' 6000 \
      "$SHOTS/$lang-$side.txt" "$SHOTS/$lang-$side.out" "$locale"
  done
  local failed=0
  wait "${pids[0]}" || failed=1
  wait "${pids[1]}" || failed=1
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  rm -f "$SHOTS/address-$lang.txt"
  [ "$failed" = 0 ] || { echo "a game process failed ($lang):"; tail -40 "$SHOTS/$lang-host.out" "$SHOTS/$lang-client.out"; exit 1; }
  # Both quit by their scripts (not by the frame bound): every meeting point was reached.
  for side in host client; do
    [ -s "$SHOTS/$lang/$side/mode-select.png" ] || { echo "the $side did not reach the game mode select ($lang):"; tail -40 "$SHOTS/$lang-$side.out"; exit 1; }
  done
  grep -q "Switching to lobby state" "$SHOTS/$lang-client.out" || { echo "the client never joined ($lang)"; exit 1; }
  grep -q "The join failed: Cannot connect to server." "$SHOTS/$lang-client.out" || { echo "the wrong password was not refused ($lang)"; exit 1; }
  # The passwords never reach a trace.
  if grep -Eiq "password: |\bsec\b|\bbad\b" "$SHOTS/$lang-host.out" "$SHOTS/$lang-client.out"; then
    echo "a password reached a trace ($lang):"; grep -Ei "password: |\bsec\b|\bbad\b" "$SHOTS/$lang-host.out" "$SHOTS/$lang-client.out"; exit 1
  fi
}

# No rendezvous server answers (its address names a port nobody serves, the web fallback is
# refused at once): the join screen and the game creation form say so, and Back works from both.
offline_script() {
  local shot="$1"
  to_online_menu
  press 640 DOWN; press 680 Z                   # Join Game
  echo "684 until Failed to verify"             # the server did not answer
  echo "1000 screenshot $shot/join-no-server.png"
  press 1010 Z                                  # Back (selected)
  echo "1120 screenshot $shot/online-menu-again.png"
  press 1160 Z                                  # Create Game
  press 1280 Z; press 1310 ALT; type_word 1320 ROOM; press 1350 ENTER
  press 1370 DOWN; press 1390 DOWN; press 1410 DOWN; press 1430 Z   # Create Game
  echo "1434 until Failed to verify"
  echo "1700 screenshot $shot/create-no-server.png"
  press 1710 Z                                  # OK
  press 1740 LEFT; press 1770 Z                 # Back
  echo "1880 screenshot $shot/online-menu-last.png"
  echo "1890 quit"
}
offline_shots=(join-no-server online-menu-again create-no-server online-menu-last)
run_offline() {
  local lang="$1" locale="$2" data="$SHOTS/data-$1-offline"
  mkdir -p "$SHOTS/$lang/offline" "$data/GlurbGame/options"
  offline_script "$SHOTS/$lang/offline" > "$SHOTS/$lang-offline.txt"
  echo "127.0.0.1|9|9" > "$data/GlurbGame/options/network.txt"
  echo '<NetworkSettings webHost="127.0.0.1" webPort="9" rendezvousWait="0.2"/>' > "$data/GlurbGame/options/options.xml"
  echo '<VideoOptions resolution="1" fullscreen="false"/>' > "$data/GlurbGame/options/vidoptions.xml"
  XDG_DATA_HOME="$data" LANG="$locale.UTF-8" LC_ALL= LC_MESSAGES= LANGUAGE= \
    "$game" --headless --seed 7 --pace "$pace" --frames 3000 --input "$SHOTS/$lang-offline.txt" \
    > "$SHOTS/$lang-offline.out" 2>&1 || { echo "the offline run failed ($lang):"; tail -30 "$SHOTS/$lang-offline.out"; exit 1; }
  [ -s "$SHOTS/$lang/offline/online-menu-last.png" ] || { echo "the offline run stopped early ($lang)"; exit 1; }
}

# The two languages at once (each with its own server, data folders and meeting files).
run_pair en en_US > "$SHOTS/en.log" 2>&1 &
en_pid=$!
run_pair ja ja_JP > "$SHOTS/ja.log" 2>&1 &
ja_pid=$!
(run_offline en en_US && run_offline ja ja_JP) > "$SHOTS/offline.log" 2>&1 &
offline_pid=$!
status=0
wait "$offline_pid" || { status=1; cat "$SHOTS/offline.log"; }
wait "$en_pid" || { status=1; cat "$SHOTS/en.log"; }
wait "$ja_pid" || { status=1; cat "$SHOTS/ja.log"; }
[ "$status" = 0 ] || exit 1
# The shared background's two checker colours differ by at most 33 a channel: its phase on a screen
# entered after a network exchange depends on how long the exchange took, so the comparison lets
# such small differences pass (text, windows and buttons differ by far more).
for lang in en ja; do
  for shot in "${host_shots[@]}"; do check_golden "$lang/host/$shot.png" "online/$lang/host/$shot.png" --tolerance 40; done
  for shot in "${client_shots[@]}"; do check_golden "$lang/client/$shot.png" "online/$lang/client/$shot.png" --tolerance 40; done
  for shot in "${offline_shots[@]}"; do check_golden "$lang/offline/$shot.png" "online/$lang/offline/$shot.png" --tolerance 40; done
done
finish_goldens
