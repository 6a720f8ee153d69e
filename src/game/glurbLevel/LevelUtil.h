#pragma once
// LevelUtil: turns the attribute texts of stage files into numbers, points and frame lists. Its
// readers never raise: text without a number reads as 0 (or NaN for the "plain" decimal reader
// that motions and actions use), and a bad frame-list piece is traced and read as frame 0.
//
// Numbers are read from the start of the text and what follows is ignored ("12.5px" is 12.5).
// Integers starting with "0x"/"0X" are hexadecimal; others decimal with an optional sign; the
// result keeps the low 32 bits.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/xml/XmlNode.h"

class PmPoint;

class LevelUtil {
 public:
  // The decimal number at the start of the text (white space, sign, digits, fraction, exponent,
  // hexadecimal floats, inf, infinity, nan), or nothing.
  static std::optional<double> readDecimal(const std::string& text);
  // The integer at the start of the text, or nothing.
  static std::optional<int32_t> readInteger(const std::string& text);

  // 0 when the text has no number (and for "nan").
  static double tryParseFloat(const std::string& text);
  static int32_t tryParseInt(const std::string& text);
  // The decimal number of the text, NaN when it has none (motion attributes).
  static double parseFloatOrNaN(const std::string& text);
  // The action reader's decimal: white space, sign, digits with an optional point and exponent;
  // NaN when the text does not begin with one (no hexadecimal, inf or nan words).
  static double parseActionDecimal(const std::string& text);

  // A pooled point holding the element's x and y (0 when absent); the caller keeps it.
  static PmPoint* getPoint(const platform::XmlNode& element);
  // A frame list: "1,2,3", ranges "0-3" / "3-0", repetitions "2*3", single frames.
  static std::vector<int32_t> parseFrames(const std::string& text);
  // The number of entries parseFrames makes of the text, counted without making them.
  static int64_t countFrames(const std::string& text);
};
