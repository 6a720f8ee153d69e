#!/usr/bin/env bash
# Whole online matches between two game processes on loopback (the game's test-scene program,
# scenes "online-host" and "online-client", which meet directly without the online menus): a
# two-player Elimination match of one stock on the test stage meadow. The players walk towards each
# other and the host's player attacks until the client's glurb is out. Both
# processes must show the same result and the same glurb states, with screenshots of both sides at
# the same frames against goldens. Then the same match through a UDP relay with 20 % loss,
# duplicates and reordering each way: it must end with the same result on both sides.
set -euo pipefail
export GLURB_SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"
source "$(dirname "$0")/lib/online.sh" "$1"
relay_program="$bin_dir/udp_relay"
root="$SHOTS/root"
mkdir -p "$root/assets/levels"
cp -r "$repo_root/assets/." "$root/assets/"
rm -rf "$root/assets/levels" && mkdir -p "$root/assets/levels"
cp -r "$repo_root/tests/game/glurbLevel/stages/meadow" "$root/assets/levels/"
# The glurbs start a little above the ground (the test stage's spawn line lies on it).
# No fireflies: each machine moves its own from its own generator, whose draws follow the arrival
# of the other machine's reports (the stage's tests draw them).
sed -i 's/<spawn x="30" y="140"/<spawn x="30" y="125"/; s/<spawn x="180" y="140"/<spawn x="180" y="125"/;
  s/<ambientParticles count="12"/<ambientParticles count="0"/' "$root/assets/levels/meadow/level.xml"
cp -r "$repo_root/pebblemint" "$root/pebblemint"

# The players walk towards each other (the host's bomb glurb from the left, the client's wave glurb
# from the right) and stand still (the host's from frame 137, the client's from 116) until the
# host blows up every 40 frames from frame 330 until the client's glurb is out (knocked back by the
# explosions that do not knock it out, it steps back in, from frame 350). The wait is a whole period
# of the stage's lift (3 s), which so stands where it stood with the fight 180 frames earlier.
export GLURB_MEET_PICKS=7,1
{
  echo "60 down RIGHT"
  echo "125 up RIGHT"
  for f in $(seq 330 40 690); do echo "$f down X"; echo "$((f + 4)) up X"; done
} > "$SHOTS/host.txt"
# The client steps back in whenever an explosion has pushed it away.
{
  echo "60 down LEFT"
  echo "100 up LEFT"
  for f in $(seq 350 40 830); do echo "$f down LEFT"; echo "$((f + 8)) up LEFT"; done
} > "$SHOTS/client.txt"
# The frame of the pictures of the match under way: both glurbs have stood still for more than 90
# frames and go on standing for 100. Lockstep keeps either program within 11 frames of
# the other, so whatever share of the processor each gets, the other machine's reports that reach
# a program by then all show its glurb where it stands still: the remote glurb stands where the
# other machine's own does (judged by the positions both print at this frame).
MATCH_SHOT=230

frames=1100
pids=()
cleanup_pids() { for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done; }
trap 'cleanup_pids; rm -rf "$SHOTS"' EXIT
[ "${GLURB_KEEP_SHOTS:-0}" = 1 ] && trap 'cleanup_pids' EXIT

# The game-over overlay of each side is photographed this many frames after it opened (after the
# match's clean-up, before the first award drifts in), whenever the match ended on that side.
OVERLAY_FRAMES=190

# play NAME [RELAY OPTIONS...]: one match; the screenshots of both sides go to $SHOTS/NAME/.
play() {
  local name="$1"; shift
  local dir="$SHOTS/$name"
  mkdir -p "$dir/meet"
  local shots=()
  for side in host client; do
    local args=(--scene "online-$side" --headless $(lockstep "$dir" "$side") --frames "$frames" --input "$SHOTS/$side.txt")
    local overlay_shot=
    if [ "$name" = direct ]; then
      args+=(--screenshot "$MATCH_SHOT:$dir/$side-match.png")
      overlay_shot="$OVERLAY_FRAMES:$dir/$side-over.png"
    fi
    (cd "$root" && GLURB_MEET_DIR="$dir/meet" GLURB_MEET_OVERLAY_SHOT="$overlay_shot" GLURB_MEET_POSITIONS="$MATCH_SHOT" \
      exec "$scene_program" "${args[@]}") \
      > "$dir/$side.out" 2>&1 &
    pids+=($!)
  done
  local host_pid="${pids[-2]}" client_pid="${pids[-1]}"
  wait_for_file "$dir/meet/host.port" "$host_pid" "the host"
  wait_for_file "$dir/meet/client.port" "$client_pid" "the client"
  local host_port client_port
  host_port="$(cat "$dir/meet/host.port")"
  client_port="$(cat "$dir/meet/client.port")"
  if [ $# -gt 0 ]; then
    "$relay_program" "$host_port" "$client_port" "$dir/relay.ports" "$@" > "$dir/relay.out" 2>&1 &
    local relay_pid=$!
    pids+=("$relay_pid")
    wait_for_file "$dir/relay.ports" "$relay_pid" "the relay"
    read -r client_side host_side < "$dir/relay.ports"
    echo "$client_side" > "$dir/meet/client.peer"
    echo "$host_side" > "$dir/meet/host.peer"
  else
    echo "$client_port" > "$dir/meet/host.peer"
    echo "$host_port" > "$dir/meet/client.peer"
  fi
  local failed=0
  wait "$host_pid" || failed=1
  wait "$client_pid" || failed=1
  if [ $# -gt 0 ]; then kill "$relay_pid"; wait "$relay_pid" || true; cat "$dir/relay.out"; fi
  if [ "$failed" = 1 ]; then
    echo "a side of the $name match failed:"; tail -n 20 "$dir/host.out" "$dir/client.out"; exit 1
  fi
  for side in host client; do
    grep -E '^(result|glurb):' "$dir/$side.out" > "$dir/$side.result" || true
    grep -E '^award:' "$dir/$side.out" > "$dir/$side.awards" || true
  done
  echo "$name match, host:"; cat "$dir/host.result"
  if [ ! -s "$dir/host.result" ]; then echo "the $name match did not end"; tail -n 20 "$dir/host.out"; exit 1; fi
  if ! diff "$dir/host.result" "$dir/client.result"; then echo "the $name match ended differently on the two sides"; exit 1; fi
  grep -q '^result: Player 1 Wins!' "$dir/host.result" || { echo "the host's player should have won"; exit 1; }
  grep -q '^glurb: P2 stock 0 score 0 kos 0 out' "$dir/host.result" || { echo "the client's glurb should be out"; exit 1; }
  grep -q '^glurb: P1 stock 1 score 1 kos 1 in' "$dir/host.result" || { echo "the host's glurb should have the knock-out"; exit 1; }
  [ -s "$dir/host.awards" ] && [ -s "$dir/client.awards" ] || { echo "no awards shown"; exit 1; }
  # Both glurbs stand on both machines where their own machines put them.
  local host_at client_at
  host_at="$(grep "^frame $MATCH_SHOT:" "$dir/host.out" || true)"
  client_at="$(grep "^frame $MATCH_SHOT:" "$dir/client.out" || true)"
  echo "frame $MATCH_SHOT, host: ${host_at#*:}"
  [ -n "$host_at" ] && [ "$host_at" = "$client_at" ] ||
    { echo "the glurbs stand elsewhere on the client at frame $MATCH_SHOT: ${client_at#*:}"; exit 1; }
}

play direct
# The match under way (both sides at the same frame, both glurbs standing still), and the game-over
# overlay of each side the same number of frames after it opened there. In the match the remote
# glurb stands where the other machine's own stands (the positions are judged above), but its look
# (where its idle animation is) follows the frame its last report came: its body is masked on
# each side, its name above it is compared, and so is the local glurb, drawn from the machine's
# own input. Each machine draws the lamp's flicker and its dust from its own generator, whose draws
# follow the arrival of the other machine's reports: the lamp's glow is masked and the dust allowed
# for (at most 66 pixels in runs so far; a glurb left out is about 1,300, a different one more). On
# the overlay the parts that run
# on the match's clock (which ends a few frames earlier or later with the reports' arrival) are
# masked: the lamp's glow, the sun, the flag, the cloud and the moving platform behind the trophy;
# so are the awards' two lanes (the top, and the band between the trophy and the choices' bar):
# which award each machine shows, and how long before the next, come from its own generator, whose
# draws follow the arrival of the other machine's reports (the awards are checked in the logs);
# the rest (the title, the trophy, the buttons, where the overlay is in its animation) must match
# (no pixel differed in runs so far; taken 40 frames early, mid-animation, 12,500 pixels differ).
# Under the sanitizers (GLURB_SANITIZED=1) the machines run several times slower and the reports'
# timing moves further: the pictures are compared only in the plain build; both builds check the
# results.
overlay_masks=(--mask 50,250,80,90 --mask 810,30,90,100 --mask 900,0,60,70 --mask 410,216,140,60 --mask 185,75,130,70
  --mask 0,0,960,60 --mask 0,390,960,62)
if [ "${GLURB_SANITIZED:-0}" != 1 ]; then
  for side in host client; do
    remote_body="--mask 548,378,50,48"
    [ "$side" = client ] && remote_body="--mask 480,378,50,48"
    check_golden "direct/$side-match.png" "online_match/$side-match.png" --max-pixels 400 --mask 50,250,80,90 $remote_body
    check_golden "direct/$side-over.png" "online_match/$side-over.png" --max-pixels 200 "${overlay_masks[@]}"
  done
fi
play lossy --loss 0.2 --duplicate 0.1 --delay 0.3 --max-delay 40 --seed 7
finish_goldens
