#include "core/Utf8.h"

namespace pm {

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
    out += "\xEF\xBF\xBD";
  }
  return out;
}

std::string utf8Encode(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) out += utf8FromCodePoint(c);
  return out;
}

}  // namespace pm
