/*
 * Turns key names into codes and codes into names from a single hand-written list. Both maps are
 * built from that list on first use and then stay unchanged, so a new key needs its constant in
 * the header and one row here to work in both directions.
 */
#include "pebblemint/input/keyboard/PmKey.h"

#include <cctype>

const std::vector<std::pair<std::string, int32_t>>& PmKey::namedKeys() {
  // A function-local static is built on the first call, so other static initialisers can call this
  // without depending on the order of source files.
  static const std::vector<std::pair<std::string, int32_t>> keys = {
      {"A", A},
      {"B", B},
      {"C", C},
      {"D", D},
      {"E", E},
      {"F", F},
      {"G", G},
      {"H", H},
      {"I", I},
      {"J", J},
      {"K", K},
      {"L", L},
      {"M", M},
      {"N", N},
      {"O", O},
      {"P", P},
      {"Q", Q},
      {"R", R},
      {"S", S},
      {"T", T},
      {"U", U},
      {"V", V},
      {"W", W},
      {"X", X},
      {"Y", Y},
      {"Z", Z},
      {"ZERO", ZERO},
      {"ONE", ONE},
      {"TWO", TWO},
      {"THREE", THREE},
      {"FOUR", FOUR},
      {"FIVE", FIVE},
      {"SIX", SIX},
      {"SEVEN", SEVEN},
      {"EIGHT", EIGHT},
      {"NINE", NINE},
      {"PAGEUP", PAGEUP},
      {"PAGEDOWN", PAGEDOWN},
      {"HOME", HOME},
      {"END", END},
      {"INSERT", INSERT},
      {"ESCAPE", ESCAPE},
      {"MINUS", MINUS},
      {"PLUS", PLUS},
      {"DELETE", DELETE},
      {"BACKSPACE", BACKSPACE},
      {"LBRACKET", LBRACKET},
      {"RBRACKET", RBRACKET},
      {"BACKSLASH", BACKSLASH},
      {"CAPSLOCK", CAPSLOCK},
      {"SEMICOLON", SEMICOLON},
      {"QUOTE", QUOTE},
      {"ENTER", ENTER},
      {"SHIFT", SHIFT},
      {"COMMA", COMMA},
      {"PERIOD", PERIOD},
      {"SLASH", SLASH},
      {"GRAVEACCENT", GRAVEACCENT},
      {"CONTROL", CONTROL},
      {"ALT", ALT},
      {"SPACE", SPACE},
      {"UP", UP},
      {"DOWN", DOWN},
      {"LEFT", LEFT},
      {"RIGHT", RIGHT},
      {"TAB", TAB},
      {"PRINTSCREEN", PRINTSCREEN},
      {"F1", F1},
      {"F2", F2},
      {"F3", F3},
      {"F4", F4},
      {"F5", F5},
      {"F6", F6},
      {"F7", F7},
      {"F8", F8},
      {"F9", F9},
      {"F10", F10},
      {"F11", F11},
      {"F12", F12},
      {"NUMPADZERO", NUMPADZERO},
      {"NUMPADONE", NUMPADONE},
      {"NUMPADTWO", NUMPADTWO},
      {"NUMPADTHREE", NUMPADTHREE},
      {"NUMPADFOUR", NUMPADFOUR},
      {"NUMPADFIVE", NUMPADFIVE},
      {"NUMPADSIX", NUMPADSIX},
      {"NUMPADSEVEN", NUMPADSEVEN},
      {"NUMPADEIGHT", NUMPADEIGHT},
      {"NUMPADNINE", NUMPADNINE},
      {"NUMPADMINUS", NUMPADMINUS},
      {"NUMPADPLUS", NUMPADPLUS},
      {"NUMPADPERIOD", NUMPADPERIOD},
      {"NUMPADMULTIPLY", NUMPADMULTIPLY},
  };
  return keys;
}

const std::unordered_map<std::string, int32_t>& PmKey::fromStringMap() {
  static const std::unordered_map<std::string, int32_t> map = [] {
    std::unordered_map<std::string, int32_t> m;
    // ANY is added by hand because namedKeys holds real keys only. NONE is left out, so looking up
    // "NONE" misses and still yields -1.
    m.emplace("ANY", ANY);
    for (const auto& [name, code] : namedKeys()) m.emplace(name, code);
    return m;
  }();
  return map;
}

const std::unordered_map<int32_t, std::string>& PmKey::toStringMap() {
  static const std::unordered_map<int32_t, std::string> map = [] {
    std::unordered_map<int32_t, std::string> m;
    m.emplace(ANY, "ANY");
    // emplace keeps the first entry, so if two names ever shared a code, the earlier row would
    // supply the name.
    for (const auto& [name, code] : namedKeys()) m.emplace(code, name);
    return m;
  }();
  return map;
}

int32_t PmKey::fromString(const std::string& name) {
  std::string upper = name;
  // The cast matters: std::toupper is undefined for negative values, which a plain char can hold
  // for non-ASCII bytes.
  for (char& ch : upper) ch = char(std::toupper(static_cast<unsigned char>(ch)));
  const auto& map = fromStringMap();
  auto it = map.find(upper);
  // "escape" becomes "ESCAPE" and gives 27, and "one" gives 49, but "1" is not a key name and
  // gives NONE. Spaces are not trimmed.
  return it == map.end() ? NONE : it->second;
}

std::optional<std::string> PmKey::toString(int32_t code) {
  const auto& map = toStringMap();
  auto it = map.find(code);
  if (it == map.end()) return std::nullopt;
  // Code 65 gives "A" and -2 gives "ANY".
  return it->second;
}
