#!/usr/bin/env bash
# The asset checker on the shipped stages: a fresh tree of the stages passes, and each kind of stage
# fault is caught with its message (a missing language, a name that is not the translation table's,
# a file the stage names that the folder lacks, an animation frame past its sheet, a backdrop that
# does not cover the view, a loop point that clicks, a broken packed stage, no credits stage, a
# missing folder).
# Arguments: contentgen contentcheck contactsheet (cwd = repository root).
set -uo pipefail
gen="$1" check="$2"
source "$(dirname "$0")/helpers.bash"

# A repository of the stages alone (and the translation table their names come from).
fake="$tmp/root"
mkdir -p "$fake/src"
cp -r "$root/content" "$tmp/content"
grep -E '^"?assets/(levels/|localization\.csv)' "$root/content/manifest.txt" > "$tmp/content/manifest.txt"
"$gen" --source "$tmp" --out "$tmp/a" >/dev/null || fail "contentgen failed"
if out="$("$check" --root "$tmp" --tree "$tmp/a" 2>&1)"; then ok; else fail "a fresh tree fails: $out"; fi
M="$fake/content/manifest.txt"


A=assets/levels/arena/level.xml
expect_fault "missing language" "arena/level.xml: has no name for German" "sed -i '/language=\"German\"/d' $A"
expect_fault "empty flavour" "has an empty flavour text in Japanese" \
  "sed -i 's/flavor=\"観客はどんなベチャッにも大歓声。\"/flavor=\"\"/' $A"
expect_fault "name off the table" "names itself \"Grosse Arena\" in German, the translation table says \"Große Arena\"" \
  "sed -i 's/name=\"Große Arena\"/name=\"Grosse Arena\"/' $A"
expect_fault "unknown file" "image \"fog.png\" is not a file of the stage's folder" "sed -i 's/image=\"fg.png\"/image=\"fog.png\"/' $A"
expect_fault "frame past the sheet" "animation \"excited\" plays frame 9, but assets/levels/arena/sun.png holds 6" \
  "sed -i 's/frames=\"4,5\"/frames=\"4,9\"/' $A"
expect_fault "no backdrop" "deep/level.xml: its first sprite is no backdrop covering the view" \
  "sed -i '0,/x=\"-10\" y=\"-10\" image=\"bg.png\"/s//x=\"0\" y=\"-10\" image=\"bg.png\"/' assets/levels/deep/level.xml"
expect_fault "loop point clicks" "its music clicks at the loop point" \
  "sed -i 's/loop=\"4.8\"/loop=\"13.3\"/' assets/levels/station/level.xml"
expect_fault "loop point past the end" "loop point 500.000000 s lies outside its music" \
  "sed -i 's/loop=\"4.8\"/loop=\"500\"/' assets/levels/clock/level.xml"
expect_fault "packed length" "packed stage text length" \
  "printf '\\xff\\xff\\xff\\x7f' | dd of=assets/levels/worm/level.vpx bs=1 seek=0 conv=notrunc 2>/dev/null"
expect_fault "no credits stage" "the credits need exactly one" \
  "sed -i 's/name=\"Country Glurb Station\"/name=\"Country Station\"/' assets/levels/station/level.xml"
expect_fault "missing folder" "assets/levels/throne: the stage folder is missing" \
  "sed -i '/assets\\/levels\\/throne\\//d' '$M'; rm -r assets/levels/throne"

echo "$passed passed, $failures failed"
[ "$failures" -eq 0 ]
