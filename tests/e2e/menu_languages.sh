#!/usr/bin/env bash
# The main menu in each of the ten languages, as a player with that system language meets it: the
# real program started headless under the language's locale (no stored options, so the language
# comes from the locale), jump to skip the intro, jump on the title, jump again to skip the menu's
# intro, then Start; the top page and the Start page are checked against
# tests/e2e/golden/menu_languages/ (every button translated, no "NO TL:" and no missing glyph), and
# the program must have picked the language.
set -euo pipefail
source "$(dirname "$0")/lib/scenes.sh" "$1"
game="$bin_dir/$(basename "$1")"
printf '221 down Z\n225 up Z\n320 down Z\n324 up Z\n400 down Z\n404 up Z\n500 down Z\n504 up Z\n' > "$SHOTS/menu.txt"
# locale, then the language name the program reports
languages=(
  "en_US:English" "ja_JP:Japanese" "ru_RU:Russian" "es_ES:Spanish" "it_IT:Italian"
  "fr_FR:French" "pt_BR:Portuguese (BR)" "de_DE:German" "zh_TW:Chinese (T)" "zh_CN:Chinese (S)")
for entry in "${languages[@]}"; do
  locale="${entry%%:*}" name="${entry#*:}"
  export XDG_DATA_HOME="$SHOTS/data-$locale"
  LANG="$locale.UTF-8" LC_ALL= LC_MESSAGES= LANGUAGE= "$game" --headless --seed 7 --frames 590 \
    --input "$SHOTS/menu.txt" --screenshot "480:$SHOTS/$locale-top.png" \
    --screenshot "580:$SHOTS/$locale-start.png" > "$SHOTS/$locale.out" 2>&1 || {
    echo "the game failed under $locale:"; cat "$SHOTS/$locale.out"; exit 1; }
  grep -qF "Language set to $name " "$SHOTS/$locale.out" || {
    echo "$locale did not choose $name:"; grep -i language "$SHOTS/$locale.out"; exit 1; }
  check_golden "$locale-top.png" "menu_languages/$locale-top.png"
  check_golden "$locale-start.png" "menu_languages/$locale-start.png"
done
finish_goldens
