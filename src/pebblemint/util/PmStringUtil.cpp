/*
 * Builds and picks apart text with static functions that keep no state between calls. The URL
 * functions run PCRE2 patterns through two local helpers, and getDomain works on what getHost
 * returns. Both imageToCSV forms only obtain a bitmap and leave the conversion to bitmapToCSV,
 * while the number list parsers share split. Absent input is answered with an empty text or
 * nullopt. Three functions touch their arguments: bitmapToCSV masks the colour map, getDebugString
 * gives its pairs back and sortAlphabetically reorders the caller's list.
 */
#include "pebblemint/util/PmStringUtil.h"

// Must stand before the include: pcre2.h maps its generic names to the 8-bit functions from this
// value, which fits the bytes of std::string.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <pcre2.h>

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/Numbers.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmMath.h"
#include "pebblemint/system/frontEnds/DebuggerFrontEnd.h"
#include "pebblemint/util/LabelValuePair.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"

namespace {

// Matches `subject` against a case-insensitive pattern anchored by the pattern itself; returns
// group 1 when the match succeeds and the group took part.
std::optional<std::string> matchGroup1(const char* pattern, const std::string& subject) {
  int err = 0;
  PCRE2_SIZE off = 0;
  pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                 PCRE2_CASELESS, &err, &off, nullptr);
  if (!re) return std::nullopt;
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(re, nullptr);
  std::optional<std::string> out;
  int rc = pcre2_match(re, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, md, nullptr);
  // The result is one more than the highest group that was set, so a match in which group 1 took
  // no part gives 1 and leaves the result empty.
  if (rc >= 2) {
    PCRE2_SIZE* ov = pcre2_get_ovector_pointer(md);
    if (ov[2] != PCRE2_UNSET) out = subject.substr(ov[2], ov[3] - ov[2]);
  }
  pcre2_match_data_free(md);
  pcre2_code_free(re);
  return out;
}

bool matches(const char* pattern, const std::string& subject) {
  int err = 0;
  PCRE2_SIZE off = 0;
  pcre2_code* re = pcre2_compile(reinterpret_cast<PCRE2_SPTR>(pattern), PCRE2_ZERO_TERMINATED,
                                 PCRE2_CASELESS, &err, &off, nullptr);
  if (!re) return false;
  pcre2_match_data* md = pcre2_match_data_create_from_pattern(re, nullptr);
  int rc = pcre2_match(re, reinterpret_cast<PCRE2_SPTR>(subject.data()), subject.size(), 0, 0, md, nullptr);
  pcre2_match_data_free(md);
  pcre2_code_free(re);
  // Zero or more is a match, with or without groups; no match and errors are negative.
  return rc >= 0;
}

std::string lower(std::string s) {
  // tolower is undefined for negative values, which a plain char above 127 can be, hence the cast
  // to unsigned char.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// A plus becomes a space, and a percent sign with two hex digits becomes that byte. An incomplete
// escape is kept as it stands: "%41+b%4" gives "A b%4".
std::string urlDecode(const std::string& s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < s.size() && std::isxdigit(static_cast<unsigned char>(s[i + 1])) &&
               std::isxdigit(static_cast<unsigned char>(s[i + 2]))) {
      out += static_cast<char>(std::stoi(s.substr(i + 1, 2), nullptr, 16));
      i += 2;
    } else {
      out += c;
    }
  }
  return out;
}

std::string pad2(int32_t v) { return (v < 10 ? "0" : "") + std::to_string(v); }

}  // namespace

std::string PmStringUtil::formatTicks(int32_t startTicks, int32_t endTicks) {
  // Subtracting as doubles avoids int32 overflow for ticks far apart, and the absolute value makes
  // the order of the two arguments irrelevant.
  double diff = std::fabs(static_cast<double>(endTicks) - static_cast<double>(startTicks));
  return pm::formatFloat(diff / 1000) + "s";
}

std::string PmStringUtil::formatTime(double seconds, bool showMS) {
  std::string s = std::to_string(pm::toInt32(seconds / 60)) + ":";
  int32_t secs = pm::mod32(pm::toInt32(seconds), 60);
  s += pad2(secs);
  if (showMS) {
    int32_t hundredths = pm::toInt32((seconds - pm::toInt32(seconds)) * 100);
    s += "." + pad2(hundredths);
  }
  return s;
}

std::string PmStringUtil::formatArray(const std::vector<pm::Dynamic>* anyArray) {
  if (!anyArray || anyArray->empty()) return "";
  std::string s;
  for (size_t i = 0; i < anyArray->size(); ++i) {
    if (i) s += ", ";
    s += (*anyArray)[i].toString();
  }
  return s;
}

// Takes groups of three digits off the low end and puts each in front of the text. 1005.5 first
// gives g = 5 and n = 1, so "005", then g = 1, so "1,005", and the decimals make it "1,005.50".
// The sign is dropped at the start and put back last.
std::string PmStringUtil::formatMoney(double amount, bool showDecimal, bool englishStyle) {
  double a = std::fabs(amount);
  int32_t n = pm::toInt32(std::floor(a));
  std::string text, separator;
  while (n > 0) {
    // Stays empty for the lowest group, so that no separator trails the number.
    if (!text.empty() && separator.empty()) separator = englishStyle ? "," : ".";
    int32_t g = n - pm::toInt32(std::floor(n / 1000.0)) * 1000;
    n = pm::toInt32(std::floor(n / 1000.0));
    std::string zeros;
    // Only a group with more digits to its left is padded; the leading group is written without
    // zeros.
    if (n > 0) {
      if (g < 100) zeros += "0";
      if (g < 10) zeros += "0";
    }
    text = zeros + std::to_string(g) + separator + text;
  }
  // The loop does not run for amounts below 1, which would leave nothing before the decimals.
  if (text.empty()) text = "0";
  if (showDecimal) {
    text += englishStyle ? "." : ",";
    // Cents are cut off, not rounded: 0.999 gives floor(99.9) - 0 = 99.
    int32_t cents = pm::sub32(pm::toInt32(std::floor(a * 100)), pm::mul32(pm::toInt32(std::floor(a)), 100));
    if (cents < 10) text += "0";
    text += std::to_string(cents);
  }
  if (amount < 0) text = "-" + text;
  return text;
}

std::string PmStringUtil::formatBytes(double bytes, int precision) {
  static const char* units[] = {"Bytes", "kB", "MB", "GB", "TB", "PB"};
  int u = 0;
  // Divides by 1024 until the value is below it, so 1536 becomes 1.5 with unit kB. The limit of 5
  // is the last index of units; larger amounts stay in PB.
  while (bytes >= 1024 && u < 5) {
    bytes /= 1024;
    ++u;
  }
  return pm::formatFloat(PmMath::roundDecimal(bytes, precision)) + units[u];
}

std::string PmStringUtil::filterDigits(const std::string& input) {
  std::string out;
  for (char c : input)
    if (c >= '0' && c <= '9') out += c;
  return out;
}

std::string PmStringUtil::htmlFormat(const std::string& text, int size, const std::optional<std::string>& color,
                                     bool bold, bool italic, bool underlined) {
  std::string prefix = "<font size='" + std::to_string(size) + "' color='#" + color.value_or("FFFFFF") + "'>";
  std::string suffix = "</font>";
  // Each flag wraps what is there so far, adding to the front of prefix and the end of suffix, so
  // the tags nest properly: font innermost, then b, i and u outermost.
  if (bold) {
    prefix = "<b>" + prefix;
    suffix += "</b>";
  }
  if (italic) {
    prefix = "<i>" + prefix;
    suffix += "</i>";
  }
  if (underlined) {
    prefix = "<u>" + prefix;
    suffix += "</u>";
  }
  return prefix + text + suffix;
}

std::optional<std::string> PmStringUtil::getClassName(const pm::ClassInfo* cl, bool simple) {
  if (!cl) return std::nullopt;
  std::string name = cl->fullName();
  // Each pass removes one "::", so the loop ends. The simple form below relies on the dots:
  // "a::b::C" becomes "a.b.C", then "C".
  for (size_t p; (p = name.find("::")) != std::string::npos;) name.replace(p, 2, ".");
  if (simple) {
    auto dot = name.rfind('.');
    if (dot != std::string::npos) name = name.substr(dot + 1);
  }
  return name;
}

std::optional<std::string> PmStringUtil::getClassName(pm::Object* objectOrClass, bool simple) {
  if (!objectOrClass) return std::nullopt;
  return getClassName(&objectOrClass->getClass(), simple);
}

// The optionals are compared, so two nulls count as the same class name and a null never equals an
// object's name.
bool PmStringUtil::sameClassName(pm::Object* a, pm::Object* b, bool simple) {
  return getClassName(a, simple) == getClassName(b, simple);
}

bool PmStringUtil::sameClassName(const pm::ClassInfo* a, const pm::ClassInfo* b, bool simple) {
  return getClassName(a, simple) == getClassName(b, simple);
}

std::string PmStringUtil::getHost(const std::string& url) {
  // Skips an optional scheme and an optional user part ending in "@"; group 1 is then a name of at
  // least three characters or a bracketed address. All parts are optional, so a shorter host still
  // matches but leaves the group unset, which gives the empty text. Escapes are decoded after the
  // match, since the pattern accepts "%" within a name.
  auto g = matchGroup1(
      "^(?:[a-z][a-z0-9+\\-.]*://)?(?:[a-z0-9\\-._~%!$&'()*+,;=]+@)?([a-z0-9\\-._~%]{3,}|\\[[a-f0-9:.]+\\])?(?::[0-9]+)?",
      url);
  if (!g) return "";
  return lower(urlDecode(*g));
}

std::string PmStringUtil::getDomain(const std::string& url) {
  std::string host = getHost(url);
  // Numeric and bracketed addresses and localhost have no domain. They are sorted out first
  // because the next pattern would take the last two numbers of a dotted address as one.
  if (matches("^(localhost|[0-9.]+|\\[[a-f0-9:.]+\\])$", host)) return "";
  // The group needs exactly two labels at the end: "a.b.c" gives "b.c", while a single label does
  // not match and gives the empty text.
  auto g = matchGroup1("^(?:[a-z0-9\\-]+\\.)*([a-z0-9\\-]+\\.[a-z0-9\\-]+)$", host);
  return g ? lower(*g) : "";
}

std::string PmStringUtil::trim(std::string_view s) {
  // The two ends close in on each other and never cross, so a text of blanks only ends with b
  // equal to e and gives "".
  size_t b = 0, e = s.size();
  while (b < e && isBlank(s[b])) ++b;
  while (e > b && isBlank(s[e - 1])) --e;
  return std::string(s.substr(b, e - b));
}

std::vector<std::string> PmStringUtil::split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t p = s.find(sep, start);
    if (p == std::string::npos) {
      // The rest after the last separator is added even when empty, so n separators give n + 1
      // pieces.
      out.push_back(s.substr(start));
      return out;
    }
    out.push_back(s.substr(start, p - start));
    start = p + 1;
  }
}

std::optional<std::vector<int32_t>> PmStringUtil::toIntArray(const std::optional<std::string>& data) {
  // Checked before splitting, because split turns "" into one empty piece, which would come back
  // as a single element.
  if (!data || data->empty()) return std::nullopt;
  std::vector<int32_t> out;
  // A piece that does not parse becomes 0 instead of being skipped, so the others keep their
  // index.
  for (auto& piece : split(*data, ',')) out.push_back(pm::parseInt(piece).value_or(0));
  return out;
}

std::optional<std::vector<double>> PmStringUtil::toFloatArray(const std::optional<std::string>& data) {
  if (!data || data->empty()) return std::nullopt;
  std::vector<double> out;
  for (auto& piece : split(*data, ',')) out.push_back(pm::parseFloat(piece));
  return out;
}

std::string PmStringUtil::arrayToCSV(const std::vector<int32_t>& data, int width, bool invert) {
  if (width <= 0) return "";
  // Only whole rows are written: 7 values at width 3 give 2 rows and the seventh value is left
  // out.
  int height = static_cast<int>(data.size()) / width;
  std::string csv;
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      int32_t v = data[static_cast<size_t>(r * width + c)];
      // Swaps 0 and 1 and leaves other values as they are.
      if (invert) v = v == 0 ? 1 : (v == 1 ? 0 : v);
      if (c) csv += ", ";
      csv += std::to_string(v);
    }
    if (r + 1 < height) csv += "\n";
  }
  return csv;
}

std::string PmStringUtil::bitmapToCSV(const pm::Ref<platform::BitmapData>& source, bool invert, int scale,
                                      std::vector<int32_t>* colorMap) {
  if (!source) return "";
  pm::Ref<platform::BitmapData> bitmap = source;
  if (scale > 1) {
    // Enlarges into a new bitmap, each pixel becoming a block of scale by scale, so the source is
    // untouched. With scale 2, pixel (1, 0) fills columns 2 and 3 of rows 0 and 1.
    bitmap = platform::BitmapData::create(source->width() * scale, source->height() * scale);
    for (int row = 0; row < source->height(); ++row)
      for (int col = 0; col < source->width(); ++col) {
        uint32_t c = source->getPixel(col, row);
        for (int dy = 0; dy < scale; ++dy)
          for (int dx = 0; dx < scale; ++dx) bitmap->setPixel(col * scale + dx, row * scale + dy, c);
      }
  }
  if (colorMap)
    for (auto& e : *colorMap) e &= 0xFFFFFF;
  std::string csv;
  for (int row = 0; row < bitmap->height(); ++row) {
    for (int col = 0; col < bitmap->width(); ++col) {
      int32_t c = static_cast<int32_t>(bitmap->getPixel(col, row));
      int32_t cell;
      if (colorMap) {
        // The first of equal entries gives the index; invert has no effect when there is a colour
        // map.
        auto it = std::find(colorMap->begin(), colorMap->end(), c);
        cell = it == colorMap->end() ? -1 : static_cast<int32_t>(it - colorMap->begin());
      } else {
        cell = (c == 0) != invert ? 1 : 0;
      }
      if (col) csv += ", ";
      csv += std::to_string(cell);
    }
    if (row + 1 < bitmap->height()) csv += "\n";
  }
  return csv;
}

std::string PmStringUtil::imageToCSV(const std::string& assetId, bool invert, int scale,
                                     std::vector<int32_t>* colorMap) {
  // Read as every picture is, within the asset library's limits (not kept in its cache).
  return bitmapToCSV(platform::Assets::getBitmapData(assetId, false), invert, scale, colorMap);
}

std::string PmStringUtil::imageToCSV(const pm::ClassInfo* imageClass, bool invert, int scale,
                                     std::vector<int32_t>* colorMap) {
  if (!imageClass) return "";
  pm::Ref<pm::Object> instance = imageClass->createInstance();
  if (!instance || !instance->hasProperty("bitmapData")) return "";
  return bitmapToCSV(instance->getProperty("bitmapData").as<platform::BitmapData>(), invert, scale, colorMap);
}

std::string PmStringUtil::getDebugString(const std::vector<LabelValuePair*>& labelValuePairs) {
  // Every pair appends " | ". Cutting two characters at the end removes "| " and trim takes the
  // space left over: "(x: 1 | " becomes "(x: 1", then the bracket is closed.
  std::string out = "(";
  if (labelValuePairs.empty()) return "()";
  for (size_t i = 0; i < labelValuePairs.size(); ++i) {
    LabelValuePair* pair = labelValuePairs[i];
    out += pair->label + ": ";
    pm::Dynamic value = pair->value;
    if (value.isNumber()) value = PmMath::roundDecimal(value.asFloat(), PmG::debugger->precision);
    out += value.toString() + " | ";
    // The label and value have been read by now; callers must not use the pairs after this call.
    pair->put();
  }
  out = PmStringUtil::trim(out.substr(0, out.size() - 2));
  return out + ")";
}

bool PmStringUtil::contains(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

std::string PmStringUtil::remove(const std::string& s, const std::string& part) {
  // An empty part would be found at start without moving it on, and the loop below would not end.
  if (part.empty()) return s;
  std::string out;
  size_t start = 0;
  // Goes through the text once and does not look again at what it joins: removing "ab" from "aabb"
  // leaves "ab".
  for (size_t p; (p = s.find(part, start)) != std::string::npos; start = p + part.size())
    out += s.substr(start, p - start);
  return out + s.substr(start);
}

std::string PmStringUtil::insert(const std::string& s, int pos, const std::string& insertion) {
  // Positions outside the text are clamped: a negative one inserts at the front, one past the end
  // appends.
  size_t p = pos < 0 ? 0 : std::min(static_cast<size_t>(pos), s.size());
  return s.substr(0, p) + insertion + s.substr(p);
}

std::vector<std::string>& PmStringUtil::sortAlphabetically(std::vector<std::string>& list) {
  // Case is ignored, and the stable sort keeps entries that differ only in case in their given
  // order: "b", "A", "a" becomes "A", "a", "b".
  std::stable_sort(list.begin(), list.end(),
                   [](const std::string& a, const std::string& b) { return lower(a) < lower(b); });
  return list;
}

bool PmStringUtil::isNullOrEmpty(const std::optional<std::string>& s) { return !s || s->empty(); }
