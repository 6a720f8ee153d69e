#!/usr/bin/env bash
# The local game from start-up to quit, as a player runs it (the real program, headless, scripted
# keys), with screenshots checked against tests/e2e/golden/full_loop/:
#   start-up (the game's data loaded, the window at the stored size), the engine splash, the intro
#   (skipped with a jump press in its first step), the title screen, the main menu (Start, then Local), the
#   player join screen where both keyboard players steer their icons into the cauldron, the game
#   mode select (player 1's cursor on Shuffle), the stage select (player 2 on the random stage), a
#   timed match of 30 s to its end, the game-over screen (start held: back to the title), the main
#   menu again and its Quit button, which writes the options files; a second run reads them back and
#   writes them again unchanged.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
game="$bin_dir/$(basename "$1")"
opts="$XDG_DATA_HOME/GlurbGame/options"
mkdir -p "$opts"
# Stored options the run starts from: timed Swap and Shuffle matches of 30 s, and the window at
# factor 3.
cat > "$opts/options.xml" <<'XML'
<ModeOptions>
	<Swap Match="Time" Stock="3" Time="30" Draft="false" Subset="All" Gravity="1" Friction="1" Speed="1" FinalFever="0" BigHeadMode="false"/>
	<Shuffle Match="Time" Stock="3" Time="30" Draft="false" Subset="All" Gravity="1" Friction="1" Speed="1" FinalFever="0" BigHeadMode="false"/>
</ModeOptions>
XML
printf '<VideoOptions resolution="3" fullscreen="false"/>' > "$opts/vidoptions.xml"

# shot NAME FRAME: a screenshot of that frame into $SHOTS/NAME.png.
shots=()
shot() { shots+=(--screenshot "$2:$SHOTS/$1.png"); names+=("$1"); }
names=()
shot 1-splash 40
shot 2-intro-to-title 231
shot 3-title 301
shot 4-main-menu 480
shot 5-start-page 580
shot 6-join 700
shot 7-joined 820
shot 8-mode-select 1215
shot 9-stage-select 1400
shot 10-match 1800
shot 11-game-over 3600
shot 12-title-again 3950
shot 13-main-menu-quit 4185
# A frame after the Quit button: the program must have ended before it.
shots+=(--screenshot "4400:$SHOTS/after-quit.png")
# Keyboard player 1: arrows, Z jump, ENTER start; keyboard player 2: W A S D, Q jump.
{ keys_to_match; cat <<'INPUT'; } > "$SHOTS/loop.txt"
# the match: both run right, jump, attack
1500 down RIGHT
1500 down D
1560 up RIGHT
1560 up D
1600 down Z
1604 up Z
1700 down X
1704 up X
# the game-over screen: start held for more than 0.75 s leads to the title
3650 down ENTER
3720 up ENTER
# the title again: into the main menu, skip its intro, down to Quit, jump
4000 down Z
4004 up Z
4060 down Z
4064 up Z
4120 down DOWN
4124 up DOWN
4140 down DOWN
4144 up DOWN
4160 down DOWN
4164 up DOWN
4190 down Z
4194 up Z
INPUT
set +e
"$game" --headless --seed 7 --frames 4500 --input "$SHOTS/loop.txt" "${shots[@]}" > "$SHOTS/loop.out" 2>&1
rc=$?
set -e
[ "$rc" -eq 0 ] || { echo "the game failed ($rc):"; cat "$SHOTS/loop.out"; exit 1; }
# Start-up loaded the game's data.
grep -q "finished loading levels" "$SHOTS/loop.out" || { echo "the stage list was not loaded:"; cat "$SHOTS/loop.out"; exit 1; }
# The Quit button ended the program.
[ ! -e "$SHOTS/after-quit.png" ] || { echo "the program was still running after the Quit button"; exit 1; }

# The options written at quit: the stored Swap record came through, and the files read back.
grep -q '<Swap Match="Time" Stock="3" Time="30"' "$opts/options.xml" || { echo "options not kept:"; cat "$opts/options.xml"; exit 1; }
grep -q '<Shuffle Match="Time" Stock="3" Time="30"' "$opts/options.xml" || { echo "options not kept:"; cat "$opts/options.xml"; exit 1; }
[ "$(cat "$opts/vidoptions.xml")" = '<VideoOptions resolution="3" fullscreen="false"/>' ] || { echo "unexpected video options"; exit 1; }
cp "$opts/options.xml" "$SHOTS/first-quit.xml"
echo "5 quit" > "$SHOTS/quit.txt"
"$game" --headless --frames 100 --input "$SHOTS/quit.txt" > "$SHOTS/again.out" 2>&1 || {
  echo "the second run failed:"; cat "$SHOTS/again.out"; exit 1; }
if grep -Eq "unreadable|not valid|skipped|kept as" "$SHOTS/again.out"; then
  echo "the options written at quit did not read back:"; cat "$SHOTS/again.out"; exit 1
fi
cmp -s "$opts/options.xml" "$SHOTS/first-quit.xml" || {
  echo "the options changed on the way through a second run:"; diff "$SHOTS/first-quit.xml" "$opts/options.xml"; exit 1; }
# Besides the two options files, the folder holds the lifetime statistics the match wrote.
ls "$opts" | grep -qv -e '^options.xml$' -e '^vidoptions.xml$' -e '^stats.txt$' && { echo "stray files in the options folder:"; ls "$opts"; exit 1; }

for n in "${names[@]}"; do check_golden "$n.png" "full_loop/$n.png"; done
finish_goldens
