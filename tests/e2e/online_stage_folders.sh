#!/usr/bin/env bash
# Two machines whose stage folders differ do not play together. A stage travels as its place in the
# stage list, so a host with one stage folder more ("Volcano Arena v2", a copy of the casino stage,
# which sorts between "throne" and "worm") would play other stages than the client. As in
# online_session.sh (a rendezvous server on loopback, host and client headless, paced and in step),
# the host creates a game and the client joins it from the list, once in each of the ten languages.
# The host's answer carries its stage list: the client, whose list lacks the folder, leaves at once
# as a player who leaves the lobby does, and tells why on screen and in its trace; its OK leads back
# to the list of games. The host counted it in and sees it leave. Judged by the traces: the client
# names the folder, no lobby opens on the client and no game starts on either side; the pictures of
# the client's refusal (the message whole above its OK button) and of the list after it in every
# language, and of the host's lobby in English and Japanese, against
# tests/e2e/golden/online_stage_folders/.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
source "$(dirname "$0")/lib/online.sh" "$1"

# The host's data root: the shipped assets with one stage folder more.
host_root="$SHOTS/host-root"
mkdir -p "$host_root/assets"
cp -r "$repo_root/assets/." "$host_root/assets/"
cp -r "$repo_root/assets/levels/casino" "$host_root/assets/levels/Volcano Arena v2"
cp -r "$repo_root/pebblemint" "$host_root/pebblemint"
# The program keeps a working folder that holds this file (ApplicationMain): the host's data root.
touch "$host_root/platform-native.so"
refusal='The host has the stage folder "Volcano Arena v2", which this machine does not.'

host_script() {
  list_duel
  # The client's join and its leave need this program's frames.
  echo "1161 until A client connected"
  echo "1162 until Processing message: LobbyAct(Disconnect)"
  echo "1300 screenshot $SHOTS/$1/host/lobby.png"
  echo "1310 wait $sig/client-done"
  echo "1320 quit"
}
client_script() {
  join_duel
  echo "951 until Not joining: "
  echo "1100 screenshot $SHOTS/$1/client/refused.png"
  press 1110 Z                                  # OK: the list of games
  echo "1250 screenshot $SHOTS/$1/client/list.png"
  echo "1260 signal $sig/client-done"
  echo "1270 quit"
}

server_pid=
pids=()
trap 'kill $server_pid "${pids[@]}" 2>/dev/null || true; [ "${GLURB_KEEP_SHOTS:-0}" = 1 ] || rm -rf "$SHOTS"' EXIT
for locale in en_US ja_JP ru_RU es_ES it_IT fr_FR pt_BR de_DE zh_TW zh_CN; do
  sig="$SHOTS/$locale/sig"
  mkdir -p "$sig" "$SHOTS/$locale/host" "$SHOTS/$locale/client"
  host_script "$locale" > "$SHOTS/$locale/host.txt"
  client_script "$locale" > "$SHOTS/$locale/client.txt"
  start_server "$SHOTS/$locale/address.txt" "$SHOTS/$locale/server.out" || exit 1
  pids=()
  # The host runs in its own data root (the game reads its assets from its working folder).
  pushd "$host_root" > /dev/null
  start_side host "$SHOTS/$locale/data-host" "$SHOTS/$locale/address.txt" 'connectWait="0.25"' 3000 \
    "$SHOTS/$locale/host.txt" "$SHOTS/$locale/host.out" "$locale"
  popd > /dev/null
  start_side client "$SHOTS/$locale/data-client" "$SHOTS/$locale/address.txt" 'connectWait="0.25"' 3000 \
    "$SHOTS/$locale/client.txt" "$SHOTS/$locale/client.out" "$locale"
  failed=0
  wait "${pids[0]}" || failed=1
  wait "${pids[1]}" || failed=1
  kill "$server_pid" 2>/dev/null || true
  wait "$server_pid" 2>/dev/null || true
  host_out="$SHOTS/$locale/host.out" client_out="$SHOTS/$locale/client.out"
  [ "$failed" = 0 ] || { echo "$locale: a game process failed:"; tail -n 40 "$host_out" "$client_out"; exit 1; }
  for side in host client; do
    shot=list.png
    [ "$side" = host ] && shot=lobby.png
    [ -s "$SHOTS/$locale/$side/$shot" ] || { echo "$locale: the $side did not get to the end:"; tail -n 40 "$SHOTS/$locale/$side.out"; exit 1; }
  done

  # The client names the folder that differs and leaves as a player who leaves the lobby: its leave
  # reached the host, which had counted it in.
  grep -qF "Not joining: $refusal (the host has 13 stage folders, this machine 12)" "$client_out" ||
    { echo "$locale: the client did not name the folder:"; grep -n "Not joining\|join" "$client_out" | tail; exit 1; }
  grep -q "A client connected" "$host_out" && grep -qF "Processing message: LobbyAct(Disconnect)" "$host_out" ||
    { echo "$locale: the host did not see the client come and leave"; exit 1; }
  # No lobby on the client, no game anywhere.
  if grep -q "Switching to lobby state" "$client_out"; then echo "$locale: the client opened the lobby"; exit 1; fi
  for side in host client; do
    if grep -qE "Starting Multiplayer Game|StartGame|ConfirmStage|Match over" "$SHOTS/$locale/$side.out"; then
      echo "$locale: a game started on the $side:"; grep -nE "Starting Multiplayer Game|StartGame|ConfirmStage|Match over" "$SHOTS/$locale/$side.out" | head
      exit 1
    fi
  done

  # The menus' shared background runs on after network exchanges whose length varies: small
  # differences of its colours pass (--tolerance 40, as in online_session.sh). Under the sanitizers
  # the pictures are not compared (the traces above judge both builds).
  if [ "${GLURB_SANITIZED:-0}" != 1 ]; then
    check_golden "$locale/client/refused.png" "online_stage_folders/refused-$locale.png" --tolerance 40
    check_golden "$locale/client/list.png" "online_stage_folders/list-$locale.png" --tolerance 40
    case "$locale" in
      en_US | ja_JP) check_golden "$locale/host/lobby.png" "online_stage_folders/host-lobby-$locale.png" --tolerance 40 ;;
    esac
  fi
done
finish_goldens
