/*
 * Decides where text without spaces may wrap, from code point ranges and two tables of
 * punctuation. mayBreakBetween joins both: the ranges permit a break, the tables veto it. The two
 * last-line checks build on these tests, so a caller can first spot a lone final character and
 * then ask whether the line above can spare one.
 */
#include "core/LineBreak.h"

#include <algorithm>
#include <iterator>

namespace pm {

namespace {

constexpr char32_t kNoStart[] = {
    U'!', U')', U',', U'.', U':', U';', U'?', U']', U'}', U'\u00BB', U'\u2019', U'\u201D', U'\u2026', U'\u2025',
    U'\u3001', U'\u3002', U'\u3005', U'\u3009', U'\u300B', U'\u300D', U'\u300F', U'\u3011', U'\u3015', U'\u3017',
    U'\u3019', U'\u301B', U'\u301E', U'\u3041', U'\u3043', U'\u3045', U'\u3047', U'\u3049', U'\u3063', U'\u3083',
    U'\u3085', U'\u3087', U'\u308E', U'\u3095', U'\u3096', U'\u309D', U'\u309E', U'\u30A0', U'\u30A1', U'\u30A3',
    U'\u30A5', U'\u30A7', U'\u30A9', U'\u30C3', U'\u30E3', U'\u30E5', U'\u30E7', U'\u30EE', U'\u30F5', U'\u30F6',
    U'\u30FB', U'\u30FC', U'\u30FD', U'\u30FE', U'\uFF01', U'\uFF09', U'\uFF0C', U'\uFF0E', U'\uFF1A', U'\uFF1B',
    U'\uFF1F', U'\uFF3D', U'\uFF5D', U'\uFF60', U'\uFF61', U'\uFF63', U'\uFF64', U'\uFF65', U'\uFF9E', U'\uFF9F'};
constexpr char32_t kNoEnd[] = {U'(',      U'[',      U'{',      U'\u00AB', U'\u2018', U'\u201C', U'\u3008',
                               U'\u300A', U'\u300C', U'\u300E', U'\u3010', U'\u3014', U'\u3016', U'\u3018',
                               U'\u301A', U'\u301D', U'\uFF08', U'\uFF3B', U'\uFF5B', U'\uFF5F', U'\uFF62'};

bool in(const char32_t* begin, const char32_t* end, char32_t c) { return std::find(begin, end, c) != end; }

}  // namespace

bool breaksBetweenCharacters(char32_t c) {
  // The tables also hold characters outside these ranges, such as ')' and U+2026, so a table entry
  // need not give true here.
  return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0xF900 && c <= 0xFAFF) ||
         (c >= 0xFF00 && c <= 0xFFEF) || (c >= 0x20000 && c <= 0x2FFFF);
}

bool mayNotStartLine(char32_t c) { return in(std::begin(kNoStart), std::end(kNoStart), c); }

bool mayNotEndLine(char32_t c) { return in(std::begin(kNoEnd), std::end(kNoEnd), c); }

bool mayBreakBetween(char32_t before, char32_t after) {
  // One side is enough: 'a' before U+3042 may break, 'a' before 'b' may not.
  if (!breaksBetweenCharacters(before) && !breaksBetweenCharacters(after)) return false;
  return !mayNotStartLine(after) && !mayNotEndLine(before);
}

bool lonelyLastLine(std::u32string_view line) {
  while (!line.empty() && line.back() == U' ') line.remove_suffix(1);
  // Trailing spaces are already gone, so an all-space line gives false here.
  if (line.empty() || !breaksBetweenCharacters(line.front()) || mayNotStartLine(line.front())) return false;
  for (size_t i = 1; i < line.size(); ++i)
    if (!mayNotStartLine(line[i])) return false;
  return true;
}

bool mayGiveUpLast(std::u32string_view before) {
  // Of three characters two stay; the break tested is the one before the last.
  return before.size() >= 3 && mayBreakBetween(before[before.size() - 2], before.back());
}

}  // namespace pm
