// Named character sets and UTF-8 decoding for fonts.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace content {

// "ascii" (32-126), "digits", "latin1" (ascii + 160-255), "latin" (latin1 + Latin Extended-A +
// common punctuation), "cyrillic" (Russian, Ukrainian, Belarusian). Throws on an unknown name.
std::set<char32_t> charset(const std::string& name);
// Code points of UTF-8 text; throws std::runtime_error on malformed UTF-8.
std::vector<char32_t> decodeUtf8(const std::string& text);
std::string encodeUtf8(char32_t c);
std::string codeName(char32_t c);  // "U+0416 'Ж'"

}  // namespace content
