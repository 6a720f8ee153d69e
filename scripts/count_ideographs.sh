#!/usr/bin/env bash
# Counts the CJK ideographs (U+3400 to U+9FFF, U+F900 to U+FAFF, U+20000 on) that both the small
# and the large face of the Japanese and of the Chinese character set hold, in the generated asset
# tree: the figures docs/STAGES.md and README.md give. The Japanese faces are bitmap fonts (their
# glyphs are read from the descriptors), the Chinese faces TrueType (read by fc-query, of fontconfig).
#   scripts/count_ideographs.sh [asset tree, default: the checkout's]
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
tree="${1:-$root}"
fonts="$tree/assets/fonts"
command -v fc-query >/dev/null || { echo "fc-query (fontconfig) is needed" >&2; exit 2; }

# The code points of a bitmap font's descriptor, in decimal, one a line.
bitmap() { grep -o '<char id="[0-9]*"' "$1" | grep -o '[0-9]*'; }
# The code points of a TrueType font, in decimal, one a line (fc-query gives hex ranges "a-b").
truetype() {
  fc-query --format='%{charset}\n' "$1" | tr ' ' '\n' | awk -F- '
    function hex(s,   n, i) { n = 0; for (i = 1; i <= length(s); ++i) n = n * 16 + index("0123456789abcdef", substr(tolower(s), i, 1)) - 1; return n }
    NF { a = hex($1); b = NF > 1 ? hex($2) : a; for (c = a; c <= b; ++c) print c }'
}
# The ideographs of two lists that both hold.
both() {
  ideographs() { awk '($1 >= 13312 && $1 <= 40959) || ($1 >= 63744 && $1 <= 64255) || $1 >= 131072' | sort -u; }
  comm -12 <(ideographs <"$1") <(ideographs <"$2") | wc -l
}
echo "Japanese faces: $(both <(bitmap "$fonts/PixelMplus10_bitmap.fnt") <(bitmap "$fonts/PixelMplus12_bitmap.fnt")) ideographs"
echo "Chinese faces: $(both <(truetype "$fonts/fireflysung.ttf") <(truetype "$fonts/fireflysung14.ttf")) ideographs"
