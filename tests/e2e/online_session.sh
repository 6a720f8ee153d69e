#!/usr/bin/env bash
# A whole online session through the screens, as two players on two machines would play it: a
# rendezvous server on loopback (build/rendezvous_server) and two game processes, host and client,
# headless and paced, with scripted keys. The host creates a game and the client joins it from the
# list; from the lobby the host starts an Elimination game: both draft five glurbs in turns (snake
# order), the host picks the arena, and they play the match to its result. The host's bomb glurb
# waits at the arena's left wall and explodes whenever it can; the client's glurbs keep walking to
# that wall, so every explosion that comes when the client's glurb is there knocks it out, until
# its six stocks are gone. Both machines must log the same result ("Player 1 Wins!", the same
# stocks, scores and knock-outs) and show awards. The host chooses the lobby (holding start) and
# both are back in it; a second Elimination game is drafted and played; the host chooses a rematch
# (holding attack): both go to the stage select with the same glurbs, and the third match is
# played; the host goes back to the lobby and disbands it. Screenshots of both sides along the way
# against tests/e2e/golden/online_session/.
#
# The scripts meet at `wait`/`signal` points where one side depends on the other (a `wait` holds
# its program: no frame runs until the other side's `signal`); what a waiting program receives in
# the meantime reaches its screens in order once it runs again. A screen that opens on a message
# from the other machine or the server is photographed a fixed number of frames after the trace
# line that its opening prints on that side (`until`), and the result overlay a fixed number of
# frames after it opened on that side: the fight keys run while the match lasts (as long as the
# knock-outs take: 1,800 to 2,400 frames in runs so far) and a `jump` on the result's trace line
# ends them when the match is over there, so that what follows runs the same number of frames after
# the result in every run. MATCH_FRAMES bounds the fight keys.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
source "$(dirname "$0")/lib/online.sh" "$1"
MATCH_FRAMES=3600
# The result overlay is photographed this many frames after it opened (its animation over, before
# the first award drifts in).
OVERLAY_FRAMES=190

# The fight from frame F (the match's start): both glurbs go to the left wall (`wall_fight`) and
# the host's bomb glurb explodes there again and again. It starts 300 frames in, some 100 after the
# pictures of the match on either side: the two matches start at frames that follow the stage
# choice's arrival, and lockstep keeps a program up to 11 frames ahead of the other, so each
# picture shows the other machine's glurb still where it started.
host_fight() { wall_fight "$(($1 + 300))" "$(($1 + MATCH_FRAMES))" "$(($1 + 350))"; }
client_fight() { wall_fight "$(($1 + 300))" "$(($1 + MATCH_FRAMES))"; }

# The host's draft of round R from frame F (in the lobby): start, Elimination, then its picks in
# the snake order (host, client, client, host, host, client, client, host, host, client): its first
# pick is the bomb glurb (second row, fourth); the others are whatever stands right of the last one.
# Ends in the stage select, which its caller works: sets `next` to a frame there.
host_draft() {
  local r="$1" f="$2" shot="$3"
  press "$f" Z                                   # Start Game
  echo "$((f + 140)) screenshot $shot/mode-$r.png"
  press "$((f + 160))" UP; press "$((f + 190))" Z # Elimination
  press "$((f + 340))" DOWN; press "$((f + 355))" RIGHT; press "$((f + 370))" RIGHT; press "$((f + 385))" RIGHT
  press "$((f + 410))" Z
  echo "$((f + 430)) signal $sig/r$r-pick1"
  echo "$((f + 440)) wait $sig/r$r-pick3"
  echo "$((f + 470)) screenshot $shot/draft-$r.png"
  press "$((f + 480))" RIGHT; press "$((f + 500))" Z; press "$((f + 540))" RIGHT; press "$((f + 560))" Z
  echo "$((f + 580)) signal $sig/r$r-pick5"
  echo "$((f + 590)) wait $sig/r$r-pick7"
  press "$((f + 630))" RIGHT; press "$((f + 650))" Z; press "$((f + 690))" RIGHT; press "$((f + 710))" Z
  echo "$((f + 730)) signal $sig/r$r-pick9"
  echo "$((f + 740)) wait $sig/r$r-pick10"
  next=$((f + 890))
}
# The client's side of that draft, from frame F where it waits for the host's first pick (the
# lobby, the mode select and the glurb select pass by after the wait). Its first pick is the glurb
# above the host's; every other one is right of the last. Sets `next` to a frame in the stage
# select.
client_draft() {
  local r="$1" f="$2" shot="$3"
  echo "$f wait $sig/r$r-pick1"
  echo "$((f + 290)) screenshot $shot/draft-$r.png"
  press "$((f + 300))" UP; press "$((f + 320))" Z; press "$((f + 360))" RIGHT; press "$((f + 380))" Z
  echo "$((f + 400)) signal $sig/r$r-pick3"
  echo "$((f + 410)) wait $sig/r$r-pick5"
  press "$((f + 450))" RIGHT; press "$((f + 470))" Z; press "$((f + 510))" RIGHT; press "$((f + 530))" Z
  echo "$((f + 550)) signal $sig/r$r-pick7"
  echo "$((f + 560)) wait $sig/r$r-pick9"
  press "$((f + 600))" RIGHT; press "$((f + 620))" Z
  echo "$((f + 640)) signal $sig/r$r-pick10"
  next=$((f + 700))
}
# The host in the stage select at frame F picks the arena (right of the random button); the match
# of round R starts, and the fight keys run until its result shows (a jump to the frame after
# them). Once the host's overlay is photographed and shows an award, it waits for the client's to
# be. Sets `next` to a frame on the overlay after that.
host_stage_and_match() {
  local r="$1" f="$2" shot="$3"
  echo "$f screenshot $shot/stage-$r.png"
  press "$((f + 5))" RIGHT; press "$((f + 20))" Z
  echo "$((f + 30)) signal $sig/r$r-match"
  echo "$((f + 230)) screenshot $shot/match-$r.png"        # before the fight keys
  local end=$((f + 40 + MATCH_FRAMES + 10))
  echo "$((f + 40)) jump $end Match over: Player"
  host_fight "$((f + 40))"
  echo "$end up LEFT"; echo "$end up X"
  echo "$((end + OVERLAY_FRAMES)) screenshot $shot/over-$r.png"
  echo "$((end + OVERLAY_FRAMES + 1)) until Award: "
  echo "$((end + OVERLAY_FRAMES + 5)) wait $sig/r$r-client-over"
  next=$((end + OVERLAY_FRAMES + 70))
}
# The client waits at frame F for the host's stage choice; its match starts when that choice
# arrives. Sets `next` to a frame on its result overlay, once photographed and showing an award
# (then the host may leave it).
client_match() {
  local r="$1" f="$2" shot="$3"
  echo "$f wait $sig/r$r-match"
  echo "$((f + 1)) until ConfirmStage("
  echo "$((f + 201)) screenshot $shot/match-$r.png"        # before the fight keys
  local end=$((f + 11 + MATCH_FRAMES + 10))
  echo "$((f + 11)) jump $end Match over: Player"
  client_fight "$((f + 11))"
  echo "$end up LEFT"
  echo "$((end + OVERLAY_FRAMES)) screenshot $shot/over-$r.png"
  echo "$((end + OVERLAY_FRAMES + 1)) until Award: "
  echo "$((end + OVERLAY_FRAMES + 2)) signal $sig/r$r-client-over"
  next=$((end + OVERLAY_FRAMES + 3))
}

host_script() {
  local shot="$1" f
  to_online_menu
  press 720 Z                                   # Create Game
  press 840 Z; press 870 ALT; type_word 880 DUEL; press 910 ENTER   # the room's name
  press 940 DOWN; press 960 DOWN; press 980 DOWN; press 1010 Z       # Create Game
  echo "1160 signal $sig/host-listed"
  # The client's join needs this program's frames: it runs on until the client is in its lobby,
  # then waits for the client's picture of it.
  echo "1161 until A client connected"
  echo "1550 screenshot $shot/lobby-1.png"
  echo "1555 wait $sig/client-joined"
  # A step that the client follows comes well after a wait for the client (which waits right after
  # its signal): the client is then held at its own wait when the step's messages arrive.
  f=1620
  for r in 1 2; do
    host_draft "$r" "$f" "$shot"
    host_stage_and_match "$r" "$next" "$shot"; f=$next
    if [ "$r" = 1 ]; then
      # Back to the lobby (start held); the client follows, and round 2 starts from there.
      hold "$f" ENTER 120
      echo "$((f + 300)) screenshot $shot/lobby-2.png"
      echo "$((f + 305)) signal $sig/host-lobby-2"
      echo "$((f + 310)) wait $sig/client-lobby-2"
      f=$((f + 380))
    fi
  done
  # Rematch (attack held): the stage select, with the same glurbs.
  hold "$f" X 120
  host_stage_and_match 3 $((f + 250)) "$shot"; f=$next
  hold "$f" ENTER 120
  echo "$((f + 300)) screenshot $shot/lobby-3.png"
  echo "$((f + 305)) signal $sig/host-lobby-3"
  echo "$((f + 310)) wait $sig/client-lobby-3"
  # Disband: Back in the host's lobby, and Confirm.
  press "$((f + 340))" LEFT; press "$((f + 370))" Z
  echo "$((f + 420)) screenshot $shot/disband.png"
  press "$((f + 430))" RIGHT; press "$((f + 460))" Z
  echo "$((f + 600)) screenshot $shot/disbanded.png"
  echo "$((f + 610)) signal $sig/host-disbanded"
  echo "$((f + 620)) wait $sig/client-done"
  echo "$((f + 630)) quit"
}
client_script() {
  local shot="$1" f
  to_online_menu
  echo "700 wait $sig/host-listed"
  press 720 DOWN; press 760 Z                   # Join Game: the host's game is listed
  echo "761 until duel revived"
  echo "900 screenshot $shot/join.png"
  press 950 Z                                   # its row is selected: join
  echo "951 until Switching to lobby state"
  echo "1200 screenshot $shot/lobby-1.png"
  echo "1210 signal $sig/client-joined"
  f=1211
  for r in 1 2; do
    client_draft "$r" "$f" "$shot"
    client_match "$r" "$next" "$shot"; f=$next
    if [ "$r" = 1 ]; then
      echo "$f wait $sig/host-lobby-2"
      echo "$((f + 100)) screenshot $shot/lobby-2.png"
      echo "$((f + 110)) signal $sig/client-lobby-2"
      f=$((f + 111))
    fi
  done
  # The rematch comes from the host: the stage select, then the match.
  client_match 3 "$f" "$shot"; f=$next
  echo "$f wait $sig/host-lobby-3"
  echo "$((f + 100)) screenshot $shot/lobby-3.png"
  echo "$((f + 110)) signal $sig/client-lobby-3"
  echo "$((f + 120)) wait $sig/host-disbanded"
  echo "$((f + 250)) screenshot $shot/disbanded.png"
  press "$((f + 260))" Z                        # OK: the list of games
  echo "$((f + 261)) until list length"
  echo "$((f + 400)) screenshot $shot/join-after.png"
  echo "$((f + 410)) signal $sig/client-done"
  echo "$((f + 420)) quit"
}

sig="$SHOTS/sig"
mkdir -p "$sig" "$SHOTS/host" "$SHOTS/client"
host_script "$SHOTS/host" > "$SHOTS/host.txt"
client_script "$SHOTS/client" > "$SHOTS/client.txt"
server_pid=
pids=()
trap 'kill $server_pid "${pids[@]}" 2>/dev/null || true; [ "${GLURB_KEEP_SHOTS:-0}" = 1 ] || rm -rf "$SHOTS"' EXIT
start_server "$SHOTS/address.txt" "$SHOTS/server.out" || exit 1
for side in host client; do
  start_side "$side" "$SHOTS/data-$side" "$SHOTS/address.txt" 'connectWait="0.25"' 20000 "$SHOTS/$side.txt" "$SHOTS/$side.out"
done
# Both quit by their scripts (not by the frame bound): every meeting point was reached.
wait_pair "${pids[0]}" "${pids[1]}" disbanded.png || exit 1

# The same three results on both machines: the host's player won each match with its six stocks,
# six knock-outs and six points; the client's player is out.
for side in host client; do
  grep -o 'Match over: .*' "$SHOTS/$side.out" > "$SHOTS/$side.results" || true
done
cat "$SHOTS/host.results"
diff "$SHOTS/host.results" "$SHOTS/client.results" || { echo "the machines logged different results"; exit 1; }
expected="$(for _ in 1 2 3; do
  echo "Match over: Player 1 Wins!"
  echo "Match over: P1 stock 6 score 6 kos 6 in"
  echo "Match over: P2 stock 0 score 0 kos 0 out"
done)"
[ "$(cat "$SHOTS/host.results")" = "$expected" ] || { echo "expected three wins of the host's player:"; echo "$expected"; exit 1; }
for side in host client; do
  # Awards after each result (each machine draws its own).
  awk '/Match over: Player/ { n++ } /Award: / { seen[n] = 1 } END { exit !(seen[1] && seen[2] && seen[3]) }' \
    "$SHOTS/$side.out" || { echo "the $side showed no awards after some match"; exit 1; }
done

host_shots=(lobby-1 mode-1 draft-1 stage-1 match-1 over-1 lobby-2 draft-2 match-2 over-2 stage-3 match-3 over-3
  lobby-3 disband disbanded)
client_shots=(join lobby-1 draft-1 match-1 over-1 lobby-2 draft-2 match-2 over-2 match-3 over-3 lobby-3 disbanded
  join-after)
# The menus' shared background runs on after network exchanges whose length varies: small
# differences of its colours pass (--tolerance 40, as for the set-up screens). In the match and on
# its result (whose match runs on behind it) the parts that each machine draws from its own
# generator (whose draws follow the arrival of the other machine's reports) or on the match's clock
# are masked: the crowd's frames, the torches' flicker, the sun's moods, and the awards' two lanes
# (which award and when the next drifts by; the logs check them). The match is photographed before
# the fight keys, the glurbs where they started; the glurbs' places there are masked (the remote
# glurb's look follows its reports' arrival, 105 pixels differed in one run; the own glurb's
# bobbing phase differed by 39 to 90 pixels in later rounds), while the stocks' icons above show
# which glurbs play (a wrong draft differs there). The rest (the stage, the glurbs and their stocks; on the result the title,
# the trophy, the choices, where the overlay is in its animation) must match: no pixel differed
# between runs so far; the overlay taken 40 frames early, near the end of its animation, differs
# in 467 to 542 pixels.
# Under the sanitizers the machines run several times slower and the reports' timing moves
# further: the pictures are compared only in the plain build (both builds check the results).
stage_masks=(--mask 0,70,320,34 --mask 0,60,10,16 --mask 312,60,8,16 --mask 260,0,36,32)
award_masks=(--mask 0,0,320,20 --mask 0,130,320,21)
glurb_masks=(--mask 78,118,36,34 --mask 216,118,36,34)   # the glurbs where they start
if [ "${GLURB_SANITIZED:-0}" != 1 ]; then
  for side in host client; do
    [ "$side" = host ] && shots=("${host_shots[@]}") || shots=("${client_shots[@]}")
    for shot in "${shots[@]}"; do
      case "$shot" in
        match-*) limit=(--max-pixels 20 "${stage_masks[@]}" "${glurb_masks[@]}") ;;
        over-*) limit=(--max-pixels 100 "${stage_masks[@]}" "${award_masks[@]}") ;;
        *) limit=() ;;
      esac
      check_golden "$side/$shot.png" "online_session/$side/$shot.png" --tolerance 40 "${limit[@]}"
    done
  done
fi
finish_goldens
