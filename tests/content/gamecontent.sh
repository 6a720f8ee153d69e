#!/usr/bin/env bash
# The asset checker on the game's content: a fresh tree passes, and each kind of roster fault
# (scripts, arguments, sounds, sheets, animations, the select order, attack names), of attack fault
# (names, events, spawning limits, particle sizes, speeds, sheets and frames) and of sound fault
# (a click at the loop point, clipping, layers of different lengths) is caught with its message.
# Arguments: contentgen contentcheck contactsheet (cwd = repository root).
set -uo pipefail
gen="$1" check="$2"
source "$(dirname "$0")/helpers.bash"

# A repository of the game's content alone (the roster, its art and sounds, the menu music), so that
# each check below stays quick.
fake="$tmp/root"
mkdir -p "$fake/src"
cp -r "$root/content" "$tmp/content"
grep -E '^"?assets/(characters/|attacks/|ui/Character Select/|misc/|Sound/)' "$root/content/manifest.txt" |
  grep -v Intro_InGame > "$tmp/content/manifest.txt"
"$gen" --source "$tmp" --out "$tmp/a" >/dev/null || fail "contentgen failed"
if out="$("$check" --root "$tmp" --tree "$tmp/a" 2>&1)"; then ok; else fail "a fresh tree fails: $out"; fi
X=assets/characters/characters.xml
O="assets/ui/Character Select/select_order.txt"
M="$fake/content/manifest.txt"

# first NAME SED-EXPR: edits the first line of the roster that matches.
first() { sed -i "0,/$1/s/$1/$2/" "$X"; }
# afirst FROM TO: the same on the attack definitions.
A=assets/attacks/attacks.xml
afirst() { sed -i "0,/$1/s/$1/$2/" "$A"; }

expect_fault "unknown attack script" 'Punch: attack script "glurb_pnch" does not exist' 'first attackFunction=\"glurb_punch\" attackFunction=\"glurb_pnch\"'
expect_fault "unknown jump script" 'jump script "jmp" does not exist' 'first jumpFunction=\"jump\" jumpFunction=\"jmp\"'
expect_fault "missing argument" 'Dash: glurb_dash reads atkArg "xBoost", which the entry lacks' "sed -i '/key=\"xBoost\"/d' $X"
expect_fault "argument type" 'atkArg "xBoost" has the type int, glurb_dash reads float' 'first "key=\"xBoost\" value=\"250\" type=\"float\"" "key=\"xBoost\" value=\"250\" type=\"int\""'
expect_fault "argument value" 'atkArg amount: "10x" is not a whole int' 'first "value=\"10\" type=\"int\"" "value=\"10x\" type=\"int\""'
expect_fault "argument type word" 'has the unknown type "Int"' 'first "type=\"int\"" "type=\"Int\""'
expect_fault "missing jump argument" 'bounce reads jumpArg "bouncePower"' "sed -i '0,/key=\"bouncePower\"/{/key=\"bouncePower\"/d}' $X"
expect_fault "missing sound" 'sound attack "nosuchsound" is not a sound of the tree' 'first "name=\"punch\"" "name=\"nosuchsound\""'
expect_fault "missing land sound" 'landSound "nosuchsound" is not a sound of the tree' 'first "landSound=\"normal_land\"" "landSound=\"nosuchsound\""'
expect_fault "unknown attribute" 'unknown attribute walkspeed' 'first walkSpeed walkspeed'
expect_fault "integer attribute" 'range="1.5" is not a whole integer' 'first "range=\"1\"" "range=\"1.5\""'
expect_fault "decimal attribute" 'cooldownDuration=".6s" is not a number' 'first "cooldownDuration=\".6\"" "cooldownDuration=\".6s\""'
expect_fault "icon" 'Punch: icon is not the roster index 0' 'first "icon=\"0\"" "icon=\"3\""'
expect_fault "family" 'family "Basic" is none of the four families' 'first "family=\"basic\"" "family=\"Basic\""'
expect_fault "hit box" 'hit box lies outside the sprite frame' 'first "offsetX=\"2\"" "offsetX=\"9\""'
expect_fault "sheet grid" 'GlurbNeutralSheet.png is not declared with frame=15x14' 'first "spriteWidth=\"14\"" "spriteWidth=\"15\""'
expect_fault "missing sheet" 'sprite sheet assets/characters/Nothing.png is not a file of the tree' 'first GlurbNeutralSheet.png Nothing.png'
expect_fault "frame off the sheet" 'animation ledge plays frame 40, but assets/characters/GlurbNeutralSheet.png holds 32' 'first "frame id=\"28\"" "frame id=\"40\""'
expect_fault "missing animation" 'Punch: lacks the animation ledge' "sed -i '0,/id=\"ledge\"/{/id=\"ledge\"/d}' $X"
expect_fault "misnamed animation" 'misnamed animation "hurts"' 'first "id=\"hurt\"" "id=\"hurts\""'
expect_fault "ghost grid" 'assets/characters/ghost_hat.png is not declared with frame=15x15' 'first "ghostWidth=\"14\"" "ghostWidth=\"15\""'
expect_fault "select order name" 'select_order.txt: line 1 "Punchy" is not a roster name' "sed -i '1s/.*/Punchy/' '$O'"
expect_fault "select order length" 'names 31 glurbs, the grid has 32 slots' "sed -i '\$d' '$O'"
expect_fault "empty roster frame" 'animation ledge plays frame 27, which is empty on assets/attacks/AttackSheet16x.png' \
  "sed -i 's|assets/characters/GlurbSuperjumpSheet.png|assets/attacks/AttackSheet16x.png|' $X"
expect_fault "spike bit" 'glurb_spike throws the attack "glurbbit", which assets/attacks/attacks.xml lacks' 'afirst "name=\"glurbbit\"" "name=\"glurbbot\""'
expect_fault "attack names" 'names the attack "glurb_wave_kb", which assets/attacks/attacks.xml lacks' \
  "mkdir -p assets/attacks; printf '<attacks><attack name=\"glurb_punch\"/></attacks>' > assets/attacks/attacks.xml;
   grep -q '^assets/attacks/attacks.xml ' '$M' || echo 'assets/attacks/attacks.xml copy src=x' >> '$M'"

# Attack definitions.
expect_fault "event attack name" 'glurb_wave_kb: startEvents attackEvent names the attack "glurb_wave_x", which is not defined' 'afirst "attack=\"glurb_wave_l\"" "attack=\"glurb_wave_x\""'
expect_fault "too many attacks" 'glurb_sandblock: expireEvents attackAreaEvent spawns 13 attacks (1 to 12)' 'afirst "count=\"12\"" "count=\"13\""'
expect_fault "too many particles" 'glurb_punch: startEvents particleEvent makes 31 particles (1 to 30)' 'afirst "number=\"4\"" "number=\"31\""'
expect_fault "particle size" 'glurb_punch: startEvents particleEvent has the particle size 5 (0 to 4)' 'afirst "size=\"2\"" "size=\"5\""'
expect_fault "spawn from a tick" 'tickEvents attackEvent spawns from a tick' 'afirst "<tickEvents>" "<tickEvents><attackEvent attack=\"glurb_punch\"\/>"'
expect_fault "line velocity" 'sets useVelocity' 'afirst "useVelocity=\"false\"" "useVelocity=\"true\""'
expect_fault "animation speed" 'glurb_punch: animSpeed must be positive' 'afirst "animSpeed=\"20\"" "animSpeed=\"0\""'
expect_fault "lifetime" 'glurb_punch: lifeTime must be positive' 'afirst "lifeTime=\"0.2\"" "lifeTime=\"-1\""'
expect_fault "attack frame off the sheet" 'glurb_punch: plays frame 99, but assets/attacks/AttackSheet16x.png holds 32' 'afirst "frame id=\"3\"" "frame id=\"99\""'
expect_fault "empty attack frame" 'glurb_punch: plays frame 30, which is empty on assets/attacks/AttackSheet16x.png' 'afirst "frame id=\"3\"" "frame id=\"30\""'
expect_fault "attack frame size" 'AttackSheet16x.png (144x72) is not cut into whole frames of 20' 'afirst "spriteWidth=\"18\"" "spriteWidth=\"20\""'
expect_fault "attack sheet" 'sprite sheet assets/attacks/AttackSheetX.png is not a file of the tree' 'afirst AttackSheet16x.png AttackSheetX.png'
expect_fault "boolean" 'isLethal="False" is not exactly true or false' 'afirst "isLethal=\"false\"" "isLethal=\"False\""'
expect_fault "attack attribute" 'unknown attribute lifetime' 'afirst "lifeTime=" "lifetime="'
expect_fault "event sound" 'plays assets/Sound/wav/trap_nosound.wav, which is not a sound of the tree' 'afirst trap_release trap_nosound'
expect_fault "grab with knock-back" 'hat_jarflip: grabs and gives knock-back' 'afirst "offsetEnemyOnHit=\"true\"" "offsetEnemyOnHit=\"true\" knockBackX=\"10\""'
expect_fault "unknown event" 'startEvents particleEvnt is no event the loader builds' 'afirst "<particleEvent " "<particleEvnt "'

# Sounds. poke FILE OFFSET BYTES: overwrites bytes of a file in place.
poke() { printf "$3" | dd of="$1" bs=1 seek="$2" conv=notrunc status=none; }
P=assets/Sound/wav/punch.wav
expect_fault "loop click" "$P: clicks where it loops" \
  "sed -i 's|^\(assets/Sound/wav/punch.wav .*\)\$|\1 loop=start|' '$M'; poke $P \$((\$(stat -c %s $P) - 2)) '\\x00\\x70'"
expect_fault "clipping" "$P: is clipped" "poke $P 1000 '\\xff\\x7f\\xff\\x7f\\xff\\x7f\\xff\\x7f\\xff\\x7f\\xff\\x7f\\xff\\x7f\\xff\\x7f\\xff\\x7f\\xff\\x7f'"
expect_fault "layer length" "VPX_Main_Menu_Layer2.ogg: holds" \
  "cp assets/Sound/Title_Screen_InGame.ogg assets/Sound/menu_music/VPX_Main_Menu_Layer2.ogg"

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
