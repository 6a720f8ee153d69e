#pragma once
// PmStringUtil: text formatting (times, money, bytes, lists), the engine's debug text of objects,
// class names, URL host and domain, CSV conversions and small string operations.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/Dynamic.h"
#include "core/Object.h"

class LabelValuePair;
namespace platform {
class BitmapData;
}

class PmStringUtil {
 public:
  PmStringUtil() = delete;

  // Space, tab, line feed, vertical tab, form feed or carriage return.
  static bool isBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  // The pieces of `text` between the separators, empty ones kept: "a,,b" -> "a", "", "b"; "" -> "".
  static std::vector<std::string> split(const std::string& text, char sep);
  // The text without the blanks (isBlank) at either end.
  static std::string trim(std::string_view text);

  static std::string formatTicks(int32_t startTicks, int32_t endTicks);
  static std::string formatTime(double seconds, bool showMS = false);
  static std::string formatArray(const std::vector<pm::Dynamic>* anyArray);
  // The keys of a map in its iteration order, joined by ", ".
  template <class Map>
  static std::string formatStringMap(const Map& anyMap) {
    std::string s;
    for (const auto& kv : anyMap) s += std::string(kv.first) + ", ";
    return s.size() >= 2 ? s.substr(0, s.size() - 2) : std::string();
  }
  static std::string formatMoney(double amount, bool showDecimal = true, bool englishStyle = true);
  static std::string formatBytes(double bytes, int precision = 2);
  static std::string filterDigits(const std::string& input);
  static std::string htmlFormat(const std::string& text, int size = 12,
                                const std::optional<std::string>& color = std::string("FFFFFF"),
                                bool bold = false, bool italic = false, bool underlined = false);

  // Full dotted class name ("pebblemint.util.PmStringUtil"), or the simple name; nullopt for null.
  static std::optional<std::string> getClassName(pm::Object* objectOrClass, bool simple = false);
  static std::optional<std::string> getClassName(const pm::ClassInfo* cl, bool simple = false);
  static bool sameClassName(pm::Object* a, pm::Object* b, bool simple = true);
  static bool sameClassName(const pm::ClassInfo* a, const pm::ClassInfo* b, bool simple = true);

  static std::string getHost(const std::string& url);
  static std::string getDomain(const std::string& url);

  static std::optional<std::vector<int32_t>> toIntArray(const std::optional<std::string>& data);
  static std::optional<std::vector<double>> toFloatArray(const std::optional<std::string>& data);
  static std::string arrayToCSV(const std::vector<int32_t>& data, int width, bool invert = false);
  // One cell per pixel: 1 for black and 0 otherwise (swapped by invert), or with a colour map the
  // index of the pixel's colour in the map (-1 when absent). The map's entries are masked to
  // their low 24 bits in place. Without a bitmap the text is empty.
  static std::string bitmapToCSV(const pm::Ref<platform::BitmapData>& bitmap, bool invert = false,
                                 int scale = 1, std::vector<int32_t>* colorMap = nullptr);
  // The same for the image of an asset id (read as Assets::getBitmapData reads it, within the
  // picture limits: a picture that is missing, over a limit or cannot be decoded gives the empty
  // text, with the library's trace line), or of a class whose instances carry a "bitmapData".
  static std::string imageToCSV(const std::string& assetId, bool invert = false, int scale = 1,
                                std::vector<int32_t>* colorMap = nullptr);
  static std::string imageToCSV(const pm::ClassInfo* imageClass, bool invert = false, int scale = 1,
                                std::vector<int32_t>* colorMap = nullptr);

  // "(label: value | label: value)"; numbers rounded to PmG.debugger.precision. Every pair goes
  // back to its pool.
  static std::string getDebugString(const std::vector<LabelValuePair*>& labelValuePairs);

  static bool contains(const std::string& s, const std::string& part);
  static std::string remove(const std::string& s, const std::string& part);
  static std::string insert(const std::string& s, int pos, const std::string& insertion);
  static std::vector<std::string>& sortAlphabetically(std::vector<std::string>& list);
  static bool isNullOrEmpty(const std::optional<std::string>& s);
};
