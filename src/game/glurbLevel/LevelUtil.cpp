/*
 * Turns attribute text into numbers, points and frame lists. Two readers, one decimal and one
 * integer, return nothing when the text has no number, and thin wrappers turn that into 0 or NaN.
 * Frame lists are split at commas first, and each piece is then tried as a range, a repetition and
 * a single number, in that order. The counting function repeats the same tests in the same order
 * without building the list, so a change to one must be made in the other.
 */
#include "game/glurbLevel/LevelUtil.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

#include "core/Trace.h"
#include "game/glurbLevel/StageTrace.h"
#include "pebblemint/util/PmStringUtil.h"
#include "pebblemint/math/PmPoint.h"

namespace {

// Longer ranges and repetitions are refused (a stage file cannot make the game allocate without
// bound); no animation has nearly that many frames.
constexpr int64_t MAX_FRAMES = 65536;

}  // namespace

std::optional<double> LevelUtil::readDecimal(const std::string& text) {
  const char* begin = text.c_str();
  char* end = nullptr;
  double v = std::strtod(begin, &end);
  // strtod leaves end at the start of the text when it converts nothing, which tells "no number"
  // apart from a real 0.
  if (end == begin) return std::nullopt;
  return v;
}

std::optional<int32_t> LevelUtil::readInteger(const std::string& text) {
  uint64_t acc = 0;
  // The prefix counts only at the very start. "-0x10" takes the decimal path, which stops at the x
  // and gives 0. A bare "0x" gives 0, not nothing.
  if (text.size() >= 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    for (size_t i = 2; i < text.size(); ++i) {
      char c = text[i];
      int d;
      if (c >= '0' && c <= '9') d = c - '0';
      else if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
      else if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
      else break;
      acc = acc * 16 + static_cast<uint64_t>(d);
    }
    // Overflow of the unsigned 64-bit sum wraps without touching the low 32 bits, so long texts
    // still give a defined result: "0xFFFFFFFF" becomes -1.
    return static_cast<int32_t>(static_cast<uint32_t>(acc));
  }
  size_t i = 0;
  while (i < text.size() && PmStringUtil::isBlank(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  size_t digits = 0;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') {
    acc = acc * 10 + static_cast<uint64_t>(text[i] - '0');
    ++i;
    ++digits;
  }
  if (digits == 0) return std::nullopt;
  // Two's complement negation on the unsigned value, so no signed overflow can occur: "-1" sets
  // all bits, and the low 32 read back as -1.
  if (negative) acc = ~acc + 1;
  return static_cast<int32_t>(static_cast<uint32_t>(acc));
}

double LevelUtil::tryParseFloat(const std::string& text) {
  auto v = readDecimal(text);
  // Only NaN is replaced here; an infinity read from the text is passed on.
  if (!v || std::isnan(*v)) return 0;
  return *v;
}

int32_t LevelUtil::tryParseInt(const std::string& text) { return readInteger(text).value_or(0); }

double LevelUtil::parseFloatOrNaN(const std::string& text) {
  return readDecimal(text).value_or(std::numeric_limits<double>::quiet_NaN());
}

double LevelUtil::parseActionDecimal(const std::string& text) {
  size_t i = 0;
  while (i < text.size() && PmStringUtil::isBlank(text[i])) ++i;
  size_t start = i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  size_t digits = 0;
  while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  if (i < text.size() && text[i] == '.') {
    ++i;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]))) ++i, ++digits;
  }
  // The count covers digits on both sides of the point, so ".5" and "5." are numbers while "." and
  // "+" are not.
  if (digits == 0) return std::numeric_limits<double>::quiet_NaN();
  if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
    size_t j = i + 1;
    if (j < text.size() && (text[j] == '+' || text[j] == '-')) ++j;
    size_t expDigits = 0;
    while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j]))) ++j, ++expDigits;
    // The exponent is taken only if it has digits; "2e+" keeps i before the e and reads as 2.
    if (expDigits > 0) i = j;
  }
  // Only the scanned slice reaches strtod, which would otherwise accept more forms: "0x10" is cut
  // to "0" and gives 0.
  return std::strtod(text.substr(start, i - start).c_str(), nullptr);
}

PmPoint* LevelUtil::getPoint(const platform::XmlNode& element) {
  double x = 0, y = 0;
  if (auto v = element.get("x")) x = tryParseFloat(*v);
  if (auto v = element.get("y")) y = tryParseFloat(*v);
  return PmPoint::get(x, y);
}

std::vector<int32_t> LevelUtil::parseFrames(const std::string& text) {
  std::vector<int32_t> frames;
  if (text.find(',') != std::string::npos) {
    // Pieces hold no comma, so the recursion goes one level deep. "1-3,5*2" gives 1, 2, 3, 5, 5.
    for (const auto& piece : PmStringUtil::split(text, ',')) {
      auto part = parseFrames(piece);
      frames.insert(frames.end(), part.begin(), part.end());
    }
    return frames;
  }
  // The dash is tested before the star, so "1-2*3" is the range 1 to 2: the reader of the second
  // piece stops at the star.
  if (text.find('-') != std::string::npos) {
    auto pieces = PmStringUtil::split(text, '-');
    auto a = readInteger(pieces[0]);
    auto b = pieces.size() > 1 ? readInteger(pieces[1]) : std::nullopt;
    if (!a || !b) {
      StageTrace::line("Invalid frame format: " + StageTrace::id(text));
      return {0};
    }
    // Widened to 64 bits because the difference of two 32-bit ends may not fit in 32. A range
    // includes both ends, so the widest one accepted, a difference of 65535, makes 65536 frames.
    if (std::abs(static_cast<int64_t>(*b) - *a) >= MAX_FRAMES) {
      StageTrace::line("Invalid frame format: " + StageTrace::id(text));
      return {0};
    }
    if (*a <= *b) {
      // The counter is 64-bit so that the loop can pass an end equal to the largest or smallest
      // 32-bit value and stop.
      for (int64_t f = *a; f <= *b; ++f) frames.push_back(static_cast<int32_t>(f));
    } else {
      for (int64_t f = *a; f >= *b; --f) frames.push_back(static_cast<int32_t>(f));
    }
    return frames;
  }
  if (text.find('*') != std::string::npos) {
    auto pieces = PmStringUtil::split(text, '*');
    auto n = readInteger(pieces[0]);
    auto k = pieces.size() > 1 ? readInteger(pieces[1]) : std::nullopt;
    if (!n || !k) {
      StageTrace::line("Invalid frame format: " + StageTrace::id(text));
      return {0};
    }
    // Only large counts are refused. Zero or a negative count skips the loop below and gives an
    // empty list.
    if (*k >= MAX_FRAMES) {
      StageTrace::line("Invalid frame format: " + StageTrace::id(text));
      return {0};
    }
    for (int32_t i = 0; i < *k; ++i) frames.push_back(*n);
    return frames;
  }
  auto v = readInteger(text);
  if (!v) {
    StageTrace::line("Invalid frame format");
    return {0};
  }
  return {*v};
}

int64_t LevelUtil::countFrames(const std::string& text) {
  // Piece by piece as parseFrames reads them; a piece it reads as frame 0 counts one.
  if (text.find(',') != std::string::npos) {
    int64_t total = 0;
    // The limit applies to each piece, not to the sum, so the total is kept in 64 bits.
    for (const auto& piece : PmStringUtil::split(text, ',')) total += countFrames(piece);
    return total;
  }
  if (text.find('-') != std::string::npos) {
    auto pieces = PmStringUtil::split(text, '-');
    auto a = readInteger(pieces[0]);
    auto b = pieces.size() > 1 ? readInteger(pieces[1]) : std::nullopt;
    if (!a || !b) return 1;
    const int64_t span = std::abs(static_cast<int64_t>(*b) - *a);
    // A refused range counts 1 for the single frame 0 that parseFrames returns. "3-0" has a span
    // of 3 and counts 4.
    return span >= MAX_FRAMES ? 1 : span + 1;
  }
  if (text.find('*') != std::string::npos) {
    auto pieces = PmStringUtil::split(text, '*');
    auto n = readInteger(pieces[0]);
    auto k = pieces.size() > 1 ? readInteger(pieces[1]) : std::nullopt;
    if (!n || !k) return 1;
    if (*k >= MAX_FRAMES) return 1;
    return *k > 0 ? *k : 0;
  }
  return 1;
}
