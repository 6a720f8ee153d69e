/*
 * Builds sets of code points by name and converts between code points and UTF-8. The decoder reads
 * a lead byte to learn how many continuation bytes follow, then shifts six bits in from each; the
 * encoder reverses this. Labels for single characters reuse the encoder.
 */
#include "Charset.h"

#include <cstdio>
#include <stdexcept>

namespace content {

std::set<char32_t> charset(const std::string& name) {
  std::set<char32_t> s;
  // Both ends are included, and overlapping ranges do no harm in a set.
  auto range = [&](char32_t a, char32_t b) {
    for (char32_t c = a; c <= b; ++c) s.insert(c);
  };
  if (name == "digits") {
    range('0', '9');
  } else if (name == "ascii") {
    range(32, 126);
  } else if (name == "latin1") {
    range(32, 126);
    range(160, 255);
  } else if (name == "latin") {
    range(32, 126);
    range(160, 255);
    range(0x100, 0x17F);
    for (char32_t c : {0x2013, 0x2014, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2026, 0x20AC}) s.insert(c);
  } else if (name == "cyrillic") {
    // Russian, Ukrainian and Belarusian letters and the numero sign.
    range(0x410, 0x44F);
    for (char32_t c :
         {0x401, 0x404, 0x406, 0x407, 0x40E, 0x451, 0x454, 0x456, 0x457, 0x45E, 0x490, 0x491, 0x2116})
      s.insert(c);
  } else {
    throw std::runtime_error("unknown character set: " + name);
  }
  return s;
}

std::vector<char32_t> decodeUtf8(const std::string& text) {
  std::vector<char32_t> out;
  size_t i = 0;
  while (i < text.size()) {
    unsigned char b = text[i];
    // The count of continuation bytes comes from the top bits: 0xD0 >> 5 is 6, so one follows. A
    // stray continuation byte such as 0x80 matches no case and gives -1.
    int n = b < 0x80 ? 0 : (b >> 5) == 6 ? 1 : (b >> 4) == 14 ? 2 : (b >> 3) == 30 ? 3 : -1;
    if (n < 0 || i + size_t(n) >= text.size())
      throw std::runtime_error("malformed UTF-8 at byte " + std::to_string(i));
    char32_t c = n == 0 ? b : n == 1 ? (b & 0x1F) : n == 2 ? (b & 0x0F) : (b & 0x07);
    for (int k = 1; k <= n; ++k) {
      unsigned char cb = text[i + k];
      if ((cb & 0xC0) != 0x80) throw std::runtime_error("malformed UTF-8 at byte " + std::to_string(i));
      // For D0 96, c starts as 0x10 and becomes 0x400 | 0x16 = 0x416.
      c = (c << 6) | (cb & 0x3F);
    }
    out.push_back(c);
    i += size_t(n) + 1;
  }
  return out;
}

// Picks the shortest form that holds the code: 0x416 is below 0x800, so it becomes D0 96.
std::string encodeUtf8(char32_t c) {
  std::string s;
  if (c < 0x80) {
    s += char(c);
  } else if (c < 0x800) {
    s += char(0xC0 | (c >> 6));
    s += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    s += char(0xE0 | (c >> 12));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  } else {
    s += char(0xF0 | (c >> 18));
    s += char(0x80 | ((c >> 12) & 0x3F));
    s += char(0x80 | ((c >> 6) & 0x3F));
    s += char(0x80 | (c & 0x3F));
  }
  return s;
}

std::string codeName(char32_t c) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "U+%04X", unsigned(c));
  std::string s = buf;
  // Control codes and 127 get the number alone, since they have no visible form.
  if (c >= 32 && c != 127) s += " '" + encodeUtf8(c) + "'";
  return s;
}

}  // namespace content
