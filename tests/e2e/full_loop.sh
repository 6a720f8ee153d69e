#!/usr/bin/env bash
# The local game from start-up to quit, as a player runs it (the real program, headless, scripted
# keys), with screenshots checked against tests/e2e/golden/full_loop/:
#   start-up (the game's data loaded, the window at the stored size), the engine splash, the intro
#   (no scenes yet: it hands over at once), the title screen, and quit by the window's close button,
#   which writes the options files; a second run reads them back and writes them again unchanged.
# Not covered yet (the screens landed only now): the title's way into the main menu, the player join
# screen with two keyboard players, the game mode select, the character select, the stage select, a
# match to its end, the game-over screen and the way back to the main menu.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
game="$bin_dir/$(basename "$1")"
opts="$XDG_DATA_HOME/GlurbGame/options"
mkdir -p "$opts"
# Stored options the run starts from: a timed Swap match of 30 s, and the window at factor 3.
cat > "$opts/options.xml" <<'XML'
<ModeOptions>
	<Swap Match="Time" Stock="3" Time="30" Draft="false" Subset="All" Gravity="1" Friction="1" Speed="1" FinalFever="0" BigHeadMode="false"/>
</ModeOptions>
XML
printf '<VideoOptions resolution="3" fullscreen="false"/>' > "$opts/vidoptions.xml"

# shot NAME FRAME: a screenshot of that frame into $SHOTS/NAME.png.
shots=()
shot() { shots+=(--screenshot "$2:$SHOTS/$1.png"); names+=("$1"); }
names=()
shot 1-splash 40
shot 2-intro-to-title 230
shot 3-title 300
{
  echo "# the window's close button"
  echo "320 quit"
} > "$SHOTS/loop.txt"
set +e
"$game" --headless --frames 3000 --input "$SHOTS/loop.txt" "${shots[@]}" > "$SHOTS/loop.out" 2>&1
rc=$?
set -e
[ "$rc" -eq 0 ] || { echo "the game failed ($rc):"; cat "$SHOTS/loop.out"; exit 1; }
# Start-up loaded the game's data.
grep -q "finished loading levels" "$SHOTS/loop.out" || { echo "the stage list was not loaded:"; cat "$SHOTS/loop.out"; exit 1; }

# The options written at quit: the stored Swap record came through, and the files read back.
grep -q '<Swap Match="Time" Stock="3" Time="30"' "$opts/options.xml" || { echo "options not kept:"; cat "$opts/options.xml"; exit 1; }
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
ls "$opts" | grep -qv -e '^options.xml$' -e '^vidoptions.xml$' && { echo "stray files in the options folder:"; ls "$opts"; exit 1; }

for n in "${names[@]}"; do check_golden "$n.png" "full_loop/$n.png"; done
finish_goldens
