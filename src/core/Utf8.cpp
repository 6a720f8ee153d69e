/*
 * Decodes, cuts, encodes and groups UTF-8 text. The functions that walk a string step through
 * utf8Next, so they agree on how malformed bytes are counted, and each one walks from the start of
 * the text, so an index costs time in proportion to its position. Grouping into readers'
 * characters adds a second layer: utf8CharacterStarts decodes in order and carries the previous
 * code point and the run of regional indicators to utf8StartsCharacter.
 */
#include "core/Utf8.h"

namespace pm {

// The caller must keep i below s.size(), as the first byte is read without a check. The lead byte
// gives the number of continuation bytes and the top bits, and each continuation byte adds six
// more: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
char32_t utf8Next(std::string_view s, size_t& i) {
  auto byte = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = byte(i);
  if (c < 0x80) {
    ++i;
    return c;
  }
  int n;
  char32_t cp;
  if ((c & 0xE0) == 0xC0) n = 1, cp = c & 0x1F;
  else if ((c & 0xF0) == 0xE0) n = 2, cp = c & 0x0F;
  else if ((c & 0xF8) == 0xF0) n = 3, cp = c & 0x07;
  else {
    ++i;
    return 0xFFFD;
  }
  for (int k = 1; k <= n; ++k) {
    if (i + k >= s.size() || (byte(i + k) & 0xC0) != 0x80) {
      // Only the lead byte is consumed, so decoding resumes at the byte after it: E2 41 gives
      // U+FFFD and then 'A'.
      ++i;
      return 0xFFFD;
    }
    cp = (cp << 6) | (byte(i + k) & 0x3F);
  }
  i += n + 1;
  return cp;
}

size_t utf8Length(std::string_view s) {
  size_t n = 0;
  for (size_t i = 0; i < s.size(); ++n) utf8Next(s, i);
  return n;
}

size_t utf8Offset(std::string_view s, size_t cpIndex) {
  size_t i = 0;
  for (size_t n = 0; n < cpIndex && i < s.size(); ++n) utf8Next(s, i);
  return i;
}

std::string utf8Substr(std::string_view s, size_t pos, size_t len) {
  size_t b = utf8Offset(s, pos);
  // The offset is at most s.size(), so substr does not throw for a pos past the end; the result is
  // empty.
  if (len == std::string::npos) return std::string(s.substr(b));
  size_t e = b;
  for (size_t n = 0; n < len && e < s.size(); ++n) utf8Next(s, e);
  return std::string(s.substr(b, e - b));
}

int utf8CodeAt(std::string_view s, size_t cpIndex) {
  size_t i = utf8Offset(s, cpIndex);
  if (i >= s.size()) return -1;
  return static_cast<int>(utf8Next(s, i));
}

std::u32string utf8Decode(std::string_view s) {
  std::u32string out;
  for (size_t i = 0; i < s.size();) out.push_back(utf8Next(s, i));
  return out;
}

std::string utf8FromCodePoint(char32_t c) {
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    // Five high bits, then six low ones: U+00E9 gives 0xC0 | 0x03 and 0x80 | 0x29, the bytes C3
    // A9.
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x110000) {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    // Values above U+10FFFF have no encoding here, so the bytes of U+FFFD are written.
    out += "\xEF\xBF\xBD";
  }
  return out;
}

std::string utf8Encode(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) out += utf8FromCodePoint(c);
  return out;
}

bool utf8JoinsPrevious(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kJoining[] = {
      {0x0300, 0x036F},   {0x0483, 0x0489},   {0x0591, 0x05BD},   {0x05BF, 0x05BF},   {0x05C1, 0x05C2},
      {0x05C4, 0x05C5},   {0x05C7, 0x05C7},   {0x0610, 0x061A},   {0x064B, 0x065F},   {0x0670, 0x0670},
      {0x06D6, 0x06DC},   {0x06DF, 0x06E4},   {0x06E7, 0x06E8},   {0x06EA, 0x06ED},   {0x0900, 0x0903},
      {0x093A, 0x093C},   {0x093E, 0x094F},   {0x0951, 0x0957},   {0x0962, 0x0963},   {0x0E31, 0x0E31},
      {0x0E34, 0x0E3A},   {0x0E47, 0x0E4E},   {0x1160, 0x11FF},   {0x1AB0, 0x1AFF},   {0x1DC0, 0x1DFF},
      {0x200D, 0x200D},   {0x20D0, 0x20FF},   {0x3099, 0x309A},   {0xFE00, 0xFE0F},   {0xFE20, 0xFE2F},
      {0x1F3FB, 0x1F3FF}, {0xE0020, 0xE007F}, {0xE0100, 0xE01EF},
  };
  for (const Range& r : kJoining)
    if (c >= r.first && c <= r.last) return true;
  return false;
}

bool utf8RegionalIndicator(char32_t c) { return c >= 0x1F1E6 && c <= 0x1F1FF; }

bool utf8SpaceOrControl(char32_t c) { return c < 0x20 || c == U' ' || c == 0x7F; }

bool utf8StartsCharacter(char32_t previous, size_t regionalRun, char32_t c) {
  if (utf8SpaceOrControl(previous) || utf8SpaceOrControl(c)) return true;
  // An odd run means the indicator before c still lacks its partner. For four in a row the runs
  // are 0, 1, 2 and 3, so the first and third start characters.
  return !(utf8JoinsPrevious(c) || previous == 0x200D || (utf8RegionalIndicator(c) && regionalRun % 2 == 1));
}

std::vector<size_t> utf8CharacterStarts(std::string_view s) {
  std::vector<size_t> starts;
  char32_t previous = 0;
  size_t regionalRun = 0;  // regional indicators in a row before this code point
  for (size_t i = 0; i < s.size();) {
    const size_t at = i;
    const char32_t c = utf8Next(s, i);
    if (starts.empty() || utf8StartsCharacter(previous, regionalRun, c)) starts.push_back(at);
    regionalRun = utf8RegionalIndicator(c) ? regionalRun + 1 : 0;
    previous = c;
  }
  // The closing offset lets character k span starts[k] to starts[k + 1]; empty text gives just
  // {0}.
  starts.push_back(s.size());
  return starts;
}

}  // namespace pm
