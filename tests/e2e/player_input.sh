#!/usr/bin/env bash
# The shipped keyboard sets through the platform's key codes: every action key of both keyboard
# players, pressed and released in turn, turns its action on and off (and jump reports its
# release), and a screenshot shows two players' actions held at once.
set -euo pipefail
export GLURB_SCENE_PROGRAM=game_test_scene
source "$(dirname "$0")/lib/scenes.sh" "$1"
# key player flag: P1 is the second keyboard set of the file ("WASD & QE keys"), P2 the first.
keys=(
  "Q 1 jump" "E 1 attack" "R 1 swap" "T 1 start" "A 1 left" "D 1 right" "W 1 up" "S 1 down"
  "SLASH 2 jump" "SPACE 2 jump" "Z 2 jump" "PERIOD 2 attack" "X 2 attack" "COMMA 2 swap" "C 2 swap"
  "M 2 start" "ENTER 2 start" "LEFT 2 left" "RIGHT 2 right" "UP 2 up" "DOWN 2 down"
)
frame=10
: > "$SHOTS/input.txt"
for k in "${keys[@]}"; do
  set -- $k
  printf '%d down %s\n%d up %s\n' "$frame" "$1" "$((frame + 2))" "$1" >> "$SHOTS/input.txt"
  frame=$((frame + 4))
done
printf '120 down Q\n120 down LEFT\n120 down X\n126 up Q\n126 up LEFT\n126 up X\n' >> "$SHOTS/input.txt"
run_scene player-input --input "$SHOTS/input.txt" 5 idle.png 123 held.png 130 done.png
out="$SHOTS/player-input.out"
failures=0
expect_count() {  # player flag count
  local got
  got=$(grep -c "P$1 $2 on\$" "$out" || true)
  if [ "$got" != "$3" ]; then echo "P$1 \"$2\" went on $got times, expected $3"; failures=$((failures + 1)); fi
}
for p in 1 2; do
  for a in jump attack swap start left right up down; do
    n=0
    for k in "${keys[@]}"; do set -- $k; [ "$2" = "$p" ] && [ "$3" = "$a" ] && n=$((n + 1)); done
    # The combined press at the end: P1 jump, P2 left and attack.
    [ "$p/$a" = 1/jump ] || [ "$p/$a" = 2/left ] || [ "$p/$a" = 2/attack ] && n=$((n + 1))
    case "$a" in
      swap) expect_count "$p" "swap pressed" "$n" ;;
      jump) expect_count "$p" jump "$n"; expect_count "$p" "jump pressed" "$n"; expect_count "$p" "jump released" "$n" ;;
      *) expect_count "$p" "$a" "$n"; expect_count "$p" "$a pressed" "$n" ;;
    esac
    # Every action that went on went off again.
    on=$(grep -c "P$p $a on\$" "$out" || true); off=$(grep -c "P$p $a off\$" "$out" || true)
    [ "$on" = "$off" ] || { echo "P$p $a: $on times on, $off times off"; failures=$((failures + 1)); }
  done
done
[ "$failures" -eq 0 ] || { cat "$out"; exit 1; }
check_golden idle.png player_input/idle.png
check_golden held.png player_input/held.png
check_golden done.png player_input/done.png
finish_goldens
