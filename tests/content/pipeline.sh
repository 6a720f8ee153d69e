#!/usr/bin/env bash
# The content pipeline end to end: the generator is deterministic, the checker passes a fresh tree
# and catches each kind of fault, and the contact sheet renders.
# Arguments: contentgen contentcheck contactsheet (cwd = repository root).
set -uo pipefail
gen="$1" check="$2" sheet="$3"
source "$(dirname "$0")/helpers.bash"

# Determinism: two runs give the same bytes.
"$gen" --source "$root" --out "$tmp/a" >/dev/null || fail "contentgen failed"
"$gen" --source "$root" --out "$tmp/b" >/dev/null || fail "contentgen failed (second run)"
if diff -r "$tmp/a" "$tmp/b" >/dev/null; then ok; else fail "two runs of contentgen differ"; fi

# A fresh tree passes.
if "$check" --root "$root" --tree "$tmp/a" >/dev/null 2>&1; then ok; else fail "a fresh tree fails the checker"; fi

# The two runs below need only a sprite sheet and a plain image (the whole tree takes a minute
# under the sanitizers): a manifest of those two lines.
small="$tmp/small-manifest.txt"
grep -E '^(pebblemint/images/ui/button.png|assets/cursor.png) ' "$root/content/manifest.txt" > "$small"
[ "$(wc -l < "$small")" -eq 2 ] || fail "the small manifest's two lines are not in the manifest"

# Files of a former run that the manifest no longer names are removed; the ones it names stay.
"$gen" --source "$root" --manifest "$small" --out "$tmp/s2" >/dev/null || fail "contentgen failed (small manifest)"
touch "$tmp/s2/assets/stale.png"
"$gen" --source "$root" --manifest "$small" --out "$tmp/s2" >/dev/null
if [ ! -e "$tmp/s2/assets/stale.png" ] && cmp -s "$tmp/a/assets/cursor.png" "$tmp/s2/assets/cursor.png"; then ok
else fail "a stale file survived a run, or a named one changed"; fi

# A fake repository: the real manifest and content, with a src/ of our own.
fake="$tmp/root"
mkdir -p "$fake/src"
cp -r "$root/content" "$fake/content"

# expect_fault NAME EXPECTED-TEXT SETUP-COMMANDS: breaks a copy of the tree, then the checker must
# fail and say EXPECTED-TEXT.
expect_fault() {
  local name="$1" expected="$2" setup="$3"
  rm -rf "$tmp/t" && cp -r "$tmp/a" "$tmp/t"
  rm -rf "$fake/content" && cp -r "$root/content" "$fake/content"
  rm -rf "$fake/src" && mkdir -p "$fake/src"
  (cd "$tmp/t" && eval "$setup")
  local out rc
  out="$("$check" --root "$fake" --tree "$tmp/t" 2>&1)"; rc=$?
  if [ $rc -eq 0 ]; then fail "$name: checker passed"; return; fi
  if ! grep -qF -- "$expected" <<<"$out"; then fail "$name: expected \"$expected\" in: $out"; return; fi
  ok
}

M="$fake/content/manifest.txt"
expect_fault "missing file" "pebblemint/images/ui/button.png: missing" "rm pebblemint/images/ui/button.png"
expect_fault "wrong size" "is 10x10, manifest says 80x60" "cp assets/cursor.png pebblemint/images/ui/button.png"
expect_fault "frame grid" "is not a whole grid of 80x25 frames" \
  "sed -i 's|button-sheet size=80x60 frame=80x20|button-sheet size=80x60 frame=80x25|' '$M'"
expect_fault "frame count" "frames=4 but the grid holds 3" \
  "sed -i 's|frame=80x20 frames=3|frame=80x20 frames=4|' '$M'"
expect_fault "shine ends elsewhere" "frames 0 and 15 differ" \
  "sed -i '/Updated_Title.png/s|same-frames=0,29|same-frames=0,15|' '$M'"
expect_fault "shine frames" "same-frames=0,30 names no two frames of 30" \
  "sed -i '/Updated_Title.png/s|same-frames=0,29|same-frames=0,30|' '$M'"
expect_fault "still in an animation" "frames 14 and 15 are the same picture in the animation 13-15" \
  "sed -i '/GlurbNeutralSheet.png/s|frame=14x14|frame=14x14 animates=13-15|' '$M'"
expect_fault "animation range" "animates=0-32: \"0-32\" is no range of the 32 frames" \
  "sed -i '/GlurbNeutralSheet.png/s|frame=14x14|frame=14x14 animates=0-32|' '$M'"
expect_fault "frame leaves its box" "frame 0 draws at (0, 6), outside within=1,1,14,14" \
  "sed -i '/GlurbNeutralSheet.png/s|frame=14x14|frame=14x14 within=1,1,14,14|' '$M'"
expect_fault "box of no frame" "within=0,0,15,14 is no box of the 14x14 frame" \
  "sed -i '/GlurbNeutralSheet.png/s|frame=14x14|frame=14x14 within=0,0,15,14|' '$M'"
expect_fault "tinted colour" "tinted image has a coloured pixel" \
  "cp pebblemint/images/logo/logo.png assets/fonts/ubuntu-bitmap_0.png"
expect_fault "glyph boxes" "glyph sheet has 11 boxes, manifest says 12" "sed -i 's|glyph-boxes=11|glyph-boxes=12|' '$M'"
expect_fault "nine-slice" "nine-slice widths 40,2,40,2 leave no centre" \
  "sed -i 's|button-sheet size=80x60|button-sheet slice=40,2,40,2 size=80x60|' '$M'"
expect_fault "bitmap font glyph" "font lacks 1 glyph(s): U+0416" "sed -i '/<char id=\"1046\"/d' assets/fonts/ubuntu-bitmap.fnt"
expect_fault "missing-letter mark" "font lacks the missing-letter mark U+FFFD" \
  "sed -i '/<char id=\"65533\"/d' assets/fonts/Ubuntu-Bold.fnt"
expect_fault "bitmap font text" "font lacks 1 glyph(s): U+263A" \
  "printf 'Hi \xe2\x98\xba\n' > '$fake/content/texts/smile.txt'; sed -i 's|image=assets/fonts/ubuntu-bitmap_0.png|image=assets/fonts/ubuntu-bitmap_0.png texts=content/texts/smile.txt|' '$M'"
expect_fault "bitmap font xml" "bad XML" "echo '<font><info' > assets/fonts/Ubuntu-Bold.fnt"
expect_fault "ttf family" "family is \"Pebble Debug\", manifest says \"Pebble Pixel\"" \
  "cp pebblemint/fonts/pebbledebug.ttf pebblemint/fonts/pebblepixel.ttf"
expect_fault "ttf face name" "face name is \"Gelatinous Regular\", manifest says \"Pebble Pixel\"" \
  "cp assets/fonts/Gelatinous.ttf pebblemint/fonts/pebblepixel.ttf; sed -i 's|family=\"Pebble Pixel\" face|family=\"Gelatinous\" face|' '$M'"
expect_fault "ttf pixels" "glyph(s) differ from the source's pixels" "sed -i 's|ppem=13 em=12|ppem=13 em=13|' '$M'"
expect_fault "ttf table column" "fireflysung14.ttf: font lacks 1 glyph(s): U+9F98" \
  "sed -i 's/,在线游戏$/,在线游戏龘/' '$fake/content/localization/localization.csv'"
expect_fault "ttf strike" "glyph(s) not in the source's 17-pixel strike" \
  "sed -i 's|source=uming.ttc ppem=14 em=14|source=uming.ttc ppem=17 em=14|' '$M'"
expect_fault "ttf drawn letters" "Gelatinous.ttf: 1 glyph(s) differ from the source's pixels, first U+006D 'm'" \
  "sed -i '0,/^######.$/s//#####../' '$fake/content/fonts/gelatinous-letters.txt'"
expect_fault "ttf not crisp" "not crisp at size 11" "sed -i 's|crisp=8,16,24|crisp=8,11|' '$M'"
expect_fault "ttf garbage" "not a font FreeType can open" "echo nonsense > pebblemint/fonts/pebblepixel.ttf"
expect_fault "sound length" "manifest says 10-20" "sed -i 's|song=jingle seconds=1-4|song=jingle seconds=10-20|' '$M'"
expect_fault "not vorbis" "not an Ogg Vorbis file" "cp assets/Sound/wav/glurb_keyboard_select.wav pebblemint/sounds/beep.ogg"
expect_fault "bad wav" "not a PCM WAV file" "echo RIFF > assets/Sound/wav/glurb_keyboard_select.wav"
expect_fault "silent sound" "is silent" "head -c 44 assets/Sound/wav/glurb_keyboard_select.wav > s.wav; head -c 8000 /dev/zero >> s.wav; mv s.wav assets/Sound/wav/glurb_keyboard_select.wav"
expect_fault "text size" "is 218 bytes, manifest says 217" "echo >> pebblemint/images/virtualinput/virtual-input.txt"
T=assets/localization.csv
expect_fault "table crlf" "line ends must be LF alone" "sed -i 's/$/\\r/' $T"
expect_fault "table cells" "has 10 cells, not 11" "sed -i '/^Rematch,/s/,[^,]*$//' $T"
expect_fault "table quoting" "text after a closing quote" "sed -i 's/^Rematch,/\"Rematch\"x,/' $T"
expect_fault "table header" "the Localization Keys row differs" "sed -i '1s/German/Deutsch/' $T"
expect_fault "table charset" "the CHARSET row differs" "sed -i '2s/Cyrillic/Latin/' $T"
expect_fault "table english" "(\"Rematch\"): the English text differs" "sed -i 's/^Rematch,Rematch,/Rematch,Re-match,/' $T"
expect_fault "table placeholder" "Spanish: \"@\" count differs" "sed -i 's/Gana el jugador @/Gana el jugador/' $T"
expect_fault "table underscore" "Italian: does not end in \"_\"" "sed -i 's/Glurb preferito di @: _/Glurb preferito di @/' $T"
expect_fault "table empty cell" "German: no translation" "sed -i 's/,Revanche,再戰/,,再戰/' $T"
expect_fault "table script" "French: characters outside the column's character set Latin" "sed -i 's/,Revanche,Revanche,/,Реванш,Revanche,/' $T"
expect_fault "table repeated key" "key \"Tutorial\" repeated with other texts" "sed -i '0,/^Tutorial,Tutorial,/s//Tutorial,Tutorial,x/' $T"
expect_fault "table rows" "rows, manifest says" "sed -i '/^Rematch,/d' $T"
expect_fault "unlisted file" "assets/stray.png: in the tree but not in the manifest" "cp assets/cursor.png assets/stray.png"
expect_fault "code names a missing asset" "src/Thing.cpp names \"assets/ui/nothing.png\"" \
  "printf 'const char* a = \"assets/ui/nothing.png\";\n' > '$fake/src/Thing.cpp'"

# Paths the code names that exist, sound ids without ".ogg", folders and pending paths pass.
rm -rf "$fake/src" "$fake/content" && mkdir -p "$fake/src" && cp -r "$root/content" "$fake/content"
cat > "$fake/src/Fine.cpp" <<'CPP'
#include "pebblemint/util/NotAnAsset.h"
  #  include "assets/not/an/asset.h"
const char* a = "pebblemint/images/logo/default.png";
const char* b = "pebblemint/sounds/pebblemint";
const char* c = "assets/fonts/";
const char* d = "assets/ui/later.png";
const char q = '"';  // "assets/in/comment.png"
/* "assets/in/block.png" */
const char* e = "assets/characters/%s.png";
CPP
printf '# not yet made\nassets/ui/later.png\n' > "$fake/content/pending.txt"
if out="$("$check" --root "$fake" --tree "$tmp/a" 2>&1)"; then ok; else fail "named paths that exist: $out"; fi
rm "$fake/src/Fine.cpp"

# Manifest faults stop the generator with the line number.
printf '# comment\n\nassets/x.png\n' > "$fake/content/manifest.txt"
if out="$("$gen" --source "$fake" --out "$tmp/m" 2>&1)"; then fail "a manifest line without a recipe passed"
elif grep -qF "manifest line 3: expected a path and a recipe" <<<"$out"; then ok; else fail "manifest error: $out"; fi
printf '/etc/passwd copy src=/etc/passwd\n' > "$fake/content/manifest.txt"
if out="$("$gen" --source "$fake" --out "$tmp/m" 2>&1)"; then fail "a path outside the tree passed"
elif grep -qF "paths must lie under assets/ or pebblemint/" <<<"$out"; then ok; else fail "outside path: $out"; fi
printf 'assets/../../x.png copy src=/etc/hostname\n' > "$fake/content/manifest.txt"
if "$gen" --source "$fake" --out "$tmp/m" >/dev/null 2>&1; then fail "a path with .. passed"; else ok; fi
printf 'assets/a.png logo size=10\n' > "$fake/content/manifest.txt"
if out="$("$gen" --source "$fake" --out "$tmp/m" 2>&1)"; then fail "a bad size passed"
elif grep -qF "size must be WIDTHxHEIGHT" <<<"$out"; then ok; else fail "bad size: $out"; fi

# Hand-made files pass through: a hand-drawn PNG is re-encoded with its size checked.
cp "$tmp/a/assets/cursor.png" "$fake/content/hand.png"
printf 'assets/hand.png hand-drawn src=content/hand.png size=10x10\n' > "$fake/content/manifest.txt"
if "$gen" --source "$fake" --out "$tmp/h" >/dev/null && [ -s "$tmp/h/assets/hand.png" ]; then ok; else fail "hand-drawn image"; fi
printf 'assets/hand.png hand-drawn src=content/hand.png size=12x10\n' > "$fake/content/manifest.txt"
if out="$("$gen" --source "$fake" --out "$tmp/h" 2>&1)"; then fail "a hand-drawn image of the wrong size passed"
elif grep -qF "recipe drew 10x10, manifest says 12x10" <<<"$out"; then ok; else fail "hand-drawn size: $out"; fi

# Paths with blanks, in quotes.
printf '"assets/ui/Main Menu/logo small.png" logo size=10x10 # a comment-like token is a parameter\n' > "$fake/content/manifest.txt"
if out="$("$gen" --source "$fake" --out "$tmp/s" 2>&1)"; then fail "a token without = passed: $out"; else ok; fi
printf '"assets/ui/Main Menu/logo small.png" logo size=10x10\n' > "$fake/content/manifest.txt"
if "$gen" --source "$fake" --out "$tmp/s" >/dev/null && [ -s "$tmp/s/assets/ui/Main Menu/logo small.png" ] &&
   "$check" --root "$fake" --tree "$tmp/s" >/dev/null; then ok; else fail "a path with blanks"; fi

# The debug switch prints frame numbers onto sprite sheets (and only there).
"$gen" --source "$root" --manifest "$small" --out "$tmp/n" --frame-numbers >/dev/null
if ! cmp -s "$tmp/a/pebblemint/images/ui/button.png" "$tmp/n/pebblemint/images/ui/button.png" &&
   cmp -s "$tmp/a/assets/cursor.png" "$tmp/n/assets/cursor.png"; then ok; else fail "frame numbers"; fi

# The contact sheet renders every image into one PNG.
if "$sheet" --root "$tmp/a" --out "$tmp/sheet.png" >/dev/null && [ "$(head -c 8 "$tmp/sheet.png" | od -An -tx1 | tr -d ' ')" = 89504e470d0a1a0a ]; then
  ok
else
  fail "contact sheet"
fi

echo "$passed passed, $failures failed"
[ $failures -eq 0 ]
