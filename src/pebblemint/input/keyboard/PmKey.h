#pragma once
// PmKey: the engine's key codes (32-bit integers) with one named constant per key, the two
// special values ANY (-2) and NONE (-1), and the maps between key names and codes.
//
// Key names are the upper-case constant names ("A", "SPACE", "NUMPADZERO"); the game's binding
// files name keyboard keys by them. fromString upper-cases the name first.
#include <cstdint>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

class PmKey {
 public:
  PmKey() = delete;

  // "ANY" and the 93 key names with their codes (no "NONE").
  static const std::unordered_map<std::string, int32_t>& fromStringMap();
  // The exact reverse of fromStringMap.
  static const std::unordered_map<int32_t, std::string>& toStringMap();
  // The 93 named keys in declaration order (ANY and NONE excluded).
  static const std::vector<std::pair<std::string, int32_t>>& namedKeys();

  static constexpr int32_t ANY = -2;
  static constexpr int32_t NONE = -1;
  static constexpr int32_t A = 65;
  static constexpr int32_t B = 66;
  static constexpr int32_t C = 67;
  static constexpr int32_t D = 68;
  static constexpr int32_t E = 69;
  static constexpr int32_t F = 70;
  static constexpr int32_t G = 71;
  static constexpr int32_t H = 72;
  static constexpr int32_t I = 73;
  static constexpr int32_t J = 74;
  static constexpr int32_t K = 75;
  static constexpr int32_t L = 76;
  static constexpr int32_t M = 77;
  static constexpr int32_t N = 78;
  static constexpr int32_t O = 79;
  static constexpr int32_t P = 80;
  static constexpr int32_t Q = 81;
  static constexpr int32_t R = 82;
  static constexpr int32_t S = 83;
  static constexpr int32_t T = 84;
  static constexpr int32_t U = 85;
  static constexpr int32_t V = 86;
  static constexpr int32_t W = 87;
  static constexpr int32_t X = 88;
  static constexpr int32_t Y = 89;
  static constexpr int32_t Z = 90;
  static constexpr int32_t ZERO = 48;
  static constexpr int32_t ONE = 49;
  static constexpr int32_t TWO = 50;
  static constexpr int32_t THREE = 51;
  static constexpr int32_t FOUR = 52;
  static constexpr int32_t FIVE = 53;
  static constexpr int32_t SIX = 54;
  static constexpr int32_t SEVEN = 55;
  static constexpr int32_t EIGHT = 56;
  static constexpr int32_t NINE = 57;
  static constexpr int32_t PAGEUP = 33;
  static constexpr int32_t PAGEDOWN = 34;
  static constexpr int32_t HOME = 36;
  static constexpr int32_t END = 35;
  static constexpr int32_t INSERT = 45;
  static constexpr int32_t ESCAPE = 27;
  static constexpr int32_t MINUS = 189;
  static constexpr int32_t PLUS = 187;
  static constexpr int32_t DELETE = 46;
  static constexpr int32_t BACKSPACE = 8;
  static constexpr int32_t LBRACKET = 219;
  static constexpr int32_t RBRACKET = 221;
  static constexpr int32_t BACKSLASH = 220;
  static constexpr int32_t CAPSLOCK = 20;
  static constexpr int32_t SEMICOLON = 186;
  static constexpr int32_t QUOTE = 222;
  static constexpr int32_t ENTER = 13;
  static constexpr int32_t SHIFT = 16;
  static constexpr int32_t COMMA = 188;
  static constexpr int32_t PERIOD = 190;
  static constexpr int32_t SLASH = 191;
  static constexpr int32_t GRAVEACCENT = 192;
  static constexpr int32_t CONTROL = 17;
  static constexpr int32_t ALT = 18;
  static constexpr int32_t SPACE = 32;
  static constexpr int32_t UP = 38;
  static constexpr int32_t DOWN = 40;
  static constexpr int32_t LEFT = 37;
  static constexpr int32_t RIGHT = 39;
  static constexpr int32_t TAB = 9;
  static constexpr int32_t PRINTSCREEN = 301;
  static constexpr int32_t F1 = 112;
  static constexpr int32_t F2 = 113;
  static constexpr int32_t F3 = 114;
  static constexpr int32_t F4 = 115;
  static constexpr int32_t F5 = 116;
  static constexpr int32_t F6 = 117;
  static constexpr int32_t F7 = 118;
  static constexpr int32_t F8 = 119;
  static constexpr int32_t F9 = 120;
  static constexpr int32_t F10 = 121;
  static constexpr int32_t F11 = 122;
  static constexpr int32_t F12 = 123;
  static constexpr int32_t NUMPADZERO = 96;
  static constexpr int32_t NUMPADONE = 97;
  static constexpr int32_t NUMPADTWO = 98;
  static constexpr int32_t NUMPADTHREE = 99;
  static constexpr int32_t NUMPADFOUR = 100;
  static constexpr int32_t NUMPADFIVE = 101;
  static constexpr int32_t NUMPADSIX = 102;
  static constexpr int32_t NUMPADSEVEN = 103;
  static constexpr int32_t NUMPADEIGHT = 104;
  static constexpr int32_t NUMPADNINE = 105;
  static constexpr int32_t NUMPADMINUS = 109;
  static constexpr int32_t NUMPADPLUS = 107;
  static constexpr int32_t NUMPADPERIOD = 110;
  static constexpr int32_t NUMPADMULTIPLY = 106;

  // The code of the upper-cased name; NONE (-1) for a name that is not a key name.
  static int32_t fromString(const std::string& name);
  // The name of the code; no name (nullopt) for a code not in the map, NONE included.
  static std::optional<std::string> toString(int32_t code);
};
