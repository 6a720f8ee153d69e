#pragma once
// UTF-8 helpers, for places that count or cut text by characters (code points).
// Malformed bytes decode as U+FFFD, one per byte, and never read past the end.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace pm {

// Number of code points.
size_t utf8Length(std::string_view s);
// `len` code points from code point `pos` (clamped to the text); len = npos means to the end.
std::string utf8Substr(std::string_view s, size_t pos, size_t len = std::string::npos);
// Code point at code-point index `i`, or -1 when out of range.
int utf8CodeAt(std::string_view s, size_t i);
// Byte offset of code-point index `i` (s.size() when past the end).
size_t utf8Offset(std::string_view s, size_t i);
std::u32string utf8Decode(std::string_view s);
std::string utf8Encode(std::u32string_view s);
std::string utf8FromCodePoint(char32_t c);
// Decodes one code point at byte offset `i` and advances `i`.
char32_t utf8Next(std::string_view s, size_t& i);

// Whether a code point belongs to the one before it, one character to a reader: a combining mark
// (Latin, Greek and Cyrillic diacritics, Hebrew and Arabic points, Devanagari and Thai vowel signs,
// the kana voicing marks), Hangul's vowel and final jamo, a variation selector, an emoji's skin tone
// or tag, a zero-width joiner.
bool utf8JoinsPrevious(char32_t c);
// A flag's half (U+1F1E6 to U+1F1FF).
bool utf8RegionalIndicator(char32_t c);
// The space and the controls (a line break, a tab): each a character of its own, which nothing
// joins and which joins nothing.
bool utf8SpaceOrControl(char32_t c);
// Whether code point `c`, after `previous` and a run of `regionalRun` regional indicators right
// before it, starts a character of its own (the first code point of a text always does).
bool utf8StartsCharacter(char32_t previous, size_t regionalRun, char32_t c);
// The byte offsets where the text's characters start, the text's size last: a character is a code
// point with those that join it (above), the code point after a zero-width joiner, and a flag's two
// regional indicators; a space or a control stands alone (an accent after it is a character of
// its own). Text cut at these offsets never splits a character (nor a code point: a
// malformed byte is a character of its own).
std::vector<size_t> utf8CharacterStarts(std::string_view s);

}  // namespace pm
