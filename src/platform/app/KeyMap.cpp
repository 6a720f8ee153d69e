/*
 * Translates SDL scancodes into key codes and characters, and key names into scancodes. It rests
 * on two tables, each built on first use and only read afterwards: one maps a scancode to its
 * codes, the other lists the names. translate looks up the physical key and then lets the keyboard
 * layout's symbol replace the character. scancodeOfName searches the names without regard to case,
 * and the input script parser uses it for its key commands.
 */
#include "platform/app/KeyMap.h"

#include <algorithm>
#include <cctype>
#include <unordered_map>

namespace platform {

namespace {

struct Entry {
  int keyCode;
  // 0 when the table gives the key no character, as for arrows and function keys.
  int charCode;
};

const std::unordered_map<int, Entry>& table() {
  // The lambda runs once, at the first call, and the language makes that initialisation
  // thread-safe. The returned reference stays valid until the program's static objects are
  // destroyed.
  static const std::unordered_map<int, Entry> t = [] {
    std::unordered_map<int, Entry> m;
    // SDL numbers the letters without gaps, so an offset from A is enough. For C, i is 2, which
    // gives key code 67 and character 'c'.
    for (int i = 0; i < 26; ++i) m[SDL_SCANCODE_A + i] = {65 + i, 'a' + i};
    // SDL puts 0 after 9, so the loop covers 1 to 9 and 0 is set by itself. For 5, i is 4, which
    // gives 53 and '5'.
    for (int i = 0; i < 9; ++i) m[SDL_SCANCODE_1 + i] = {49 + i, '1' + i};
    m[SDL_SCANCODE_0] = {48, '0'};
    for (int i = 0; i < 12; ++i) m[SDL_SCANCODE_F1 + i] = {112 + i, 0};
    // Keypad digits have key codes of their own, 96 to 105, but the same characters as the main
    // row. Keypad 5 gives 101 and '5'.
    for (int i = 0; i < 9; ++i) m[SDL_SCANCODE_KP_1 + i] = {97 + i, '1' + i};
    m[SDL_SCANCODE_KP_0] = {96, '0'};
    m[SDL_SCANCODE_PAGEUP] = {33, 0};
    m[SDL_SCANCODE_PAGEDOWN] = {34, 0};
    m[SDL_SCANCODE_HOME] = {36, 0};
    m[SDL_SCANCODE_END] = {35, 0};
    m[SDL_SCANCODE_INSERT] = {45, 0};
    m[SDL_SCANCODE_ESCAPE] = {27, 0};
    m[SDL_SCANCODE_MINUS] = {189, '-'};
    m[SDL_SCANCODE_EQUALS] = {187, '='};
    m[SDL_SCANCODE_DELETE] = {46, 0};
    // Backspace, Return and Tab have a control character equal to their key code. translate keeps
    // it, because these keys are not layout character keys.
    m[SDL_SCANCODE_BACKSPACE] = {8, 8};
    m[SDL_SCANCODE_LEFTBRACKET] = {219, '['};
    m[SDL_SCANCODE_RIGHTBRACKET] = {221, ']'};
    m[SDL_SCANCODE_BACKSLASH] = {220, '\\'};
    // Two scancodes share one entry here, so the key code does not tell the two backslash keys
    // apart. The same holds for the two Enter keys and for the left and right Shift, Control and
    // Alt keys.
    m[SDL_SCANCODE_NONUSBACKSLASH] = {220, '\\'};
    m[SDL_SCANCODE_CAPSLOCK] = {20, 0};
    m[SDL_SCANCODE_SEMICOLON] = {186, ';'};
    m[SDL_SCANCODE_APOSTROPHE] = {222, '\''};
    m[SDL_SCANCODE_RETURN] = {13, 13};
    m[SDL_SCANCODE_KP_ENTER] = {13, 13};
    m[SDL_SCANCODE_LSHIFT] = {16, 0};
    m[SDL_SCANCODE_RSHIFT] = {16, 0};
    m[SDL_SCANCODE_COMMA] = {188, ','};
    m[SDL_SCANCODE_PERIOD] = {190, '.'};
    m[SDL_SCANCODE_SLASH] = {191, '/'};
    m[SDL_SCANCODE_GRAVE] = {192, '`'};
    m[SDL_SCANCODE_LCTRL] = {17, 0};
    m[SDL_SCANCODE_RCTRL] = {17, 0};
    m[SDL_SCANCODE_LALT] = {18, 0};
    m[SDL_SCANCODE_RALT] = {18, 0};
    m[SDL_SCANCODE_SPACE] = {32, ' '};
    m[SDL_SCANCODE_UP] = {38, 0};
    m[SDL_SCANCODE_DOWN] = {40, 0};
    m[SDL_SCANCODE_LEFT] = {37, 0};
    m[SDL_SCANCODE_RIGHT] = {39, 0};
    m[SDL_SCANCODE_TAB] = {9, 9};
    m[SDL_SCANCODE_PRINTSCREEN] = {301, 0};
    m[SDL_SCANCODE_KP_MINUS] = {109, '-'};
    m[SDL_SCANCODE_KP_PLUS] = {107, '+'};
    m[SDL_SCANCODE_KP_PERIOD] = {110, '.'};
    m[SDL_SCANCODE_KP_MULTIPLY] = {106, '*'};
    m[SDL_SCANCODE_KP_DIVIDE] = {111, '/'};
    return m;
  }();
  return t;
}

// Keys whose character comes from the layout's key symbol (the main block's printable keys).
bool layoutCharacterKey(SDL_Scancode sc) {
  // The first range holds all letters and digits, as SDL numbers A to Z, then 1 to 9, then 0 in
  // one run. Keypad keys are left out, so their characters come from the table whatever the layout
  // says.
  return (sc >= SDL_SCANCODE_A && sc <= SDL_SCANCODE_0) || sc == SDL_SCANCODE_MINUS || sc == SDL_SCANCODE_EQUALS ||
         sc == SDL_SCANCODE_LEFTBRACKET || sc == SDL_SCANCODE_RIGHTBRACKET || sc == SDL_SCANCODE_BACKSLASH ||
         sc == SDL_SCANCODE_NONUSBACKSLASH || sc == SDL_SCANCODE_SEMICOLON || sc == SDL_SCANCODE_APOSTROPHE ||
         sc == SDL_SCANCODE_COMMA || sc == SDL_SCANCODE_PERIOD || sc == SDL_SCANCODE_SLASH ||
         sc == SDL_SCANCODE_GRAVE || sc == SDL_SCANCODE_SPACE;
}

}  // namespace

// The key code follows the key's position, the character follows the layout. On a French layout
// the key at SDL's Q position has the symbol 'a', so the result is key code 81 with character 97.
// A scancode missing from the table keeps the defaults of KeyInfo.
KeyInfo KeyMap::translate(SDL_Scancode scancode, SDL_Keycode sym) {
  auto it = table().find(int(scancode));
  KeyInfo k;
  if (it != table().end()) k = KeyInfo{it->second.keyCode, it->second.charCode};
  // The layout's unshifted character (SDL key symbols are unshifted) when it is printable; never
  // a control character, and never 0 for a key that types something.
  if (layoutCharacterKey(scancode) && ((sym >= 32 && sym < 127) || (sym >= 160 && sym < 0x110000 && !(sym & SDLK_SCANCODE_MASK))))
    k.charCode = int(sym);
  return k;
}

// Not every key in the code table has a name here: keypad Enter, keypad divide and the right-hand
// modifiers have none, so a lookup by name cannot reach them.
const std::vector<KeyMap::NamedKey>& KeyMap::namedKeys() {
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> v;
    static const char* letters[] = {"A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M",
                                    "N", "O", "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z"};
    for (int i = 0; i < 26; ++i) v.push_back({letters[i], SDL_Scancode(SDL_SCANCODE_A + i)});
    static const char* digits[] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
    v.push_back({digits[0], SDL_SCANCODE_0});
    // The scancodes of 1 to 9 start at SDL_SCANCODE_1, hence the minus one: "SEVEN" is i 7 and
    // lands six places after it. ZERO needs its own line, as its scancode comes last.
    for (int i = 1; i < 10; ++i) v.push_back({digits[i], SDL_Scancode(SDL_SCANCODE_1 + i - 1)});
    // Some names differ from SDL's: PLUS is the equals key, whose table character is '=', and
    // QUOTE is the apostrophe key. SHIFT, CONTROL and ALT stand for the left-hand keys.
    v.insert(v.end(), {{"PAGEUP", SDL_SCANCODE_PAGEUP},
                       {"PAGEDOWN", SDL_SCANCODE_PAGEDOWN},
                       {"HOME", SDL_SCANCODE_HOME},
                       {"END", SDL_SCANCODE_END},
                       {"INSERT", SDL_SCANCODE_INSERT},
                       {"ESCAPE", SDL_SCANCODE_ESCAPE},
                       {"MINUS", SDL_SCANCODE_MINUS},
                       {"PLUS", SDL_SCANCODE_EQUALS},
                       {"DELETE", SDL_SCANCODE_DELETE},
                       {"BACKSPACE", SDL_SCANCODE_BACKSPACE},
                       {"LBRACKET", SDL_SCANCODE_LEFTBRACKET},
                       {"RBRACKET", SDL_SCANCODE_RIGHTBRACKET},
                       {"BACKSLASH", SDL_SCANCODE_BACKSLASH},
                       {"CAPSLOCK", SDL_SCANCODE_CAPSLOCK},
                       {"SEMICOLON", SDL_SCANCODE_SEMICOLON},
                       {"QUOTE", SDL_SCANCODE_APOSTROPHE},
                       {"ENTER", SDL_SCANCODE_RETURN},
                       {"SHIFT", SDL_SCANCODE_LSHIFT},
                       {"COMMA", SDL_SCANCODE_COMMA},
                       {"PERIOD", SDL_SCANCODE_PERIOD},
                       {"SLASH", SDL_SCANCODE_SLASH},
                       {"GRAVEACCENT", SDL_SCANCODE_GRAVE},
                       {"CONTROL", SDL_SCANCODE_LCTRL},
                       {"ALT", SDL_SCANCODE_LALT},
                       {"SPACE", SDL_SCANCODE_SPACE},
                       {"UP", SDL_SCANCODE_UP},
                       {"DOWN", SDL_SCANCODE_DOWN},
                       {"LEFT", SDL_SCANCODE_LEFT},
                       {"RIGHT", SDL_SCANCODE_RIGHT},
                       {"TAB", SDL_SCANCODE_TAB},
                       {"PRINTSCREEN", SDL_SCANCODE_PRINTSCREEN}});
    static const char* fkeys[] = {"F1", "F2", "F3", "F4", "F5", "F6", "F7", "F8", "F9", "F10", "F11", "F12"};
    for (int i = 0; i < 12; ++i) v.push_back({fkeys[i], SDL_Scancode(SDL_SCANCODE_F1 + i)});
    static const char* pad[] = {"NUMPADZERO", "NUMPADONE", "NUMPADTWO",   "NUMPADTHREE", "NUMPADFOUR",
                                "NUMPADFIVE", "NUMPADSIX", "NUMPADSEVEN", "NUMPADEIGHT", "NUMPADNINE"};
    v.push_back({pad[0], SDL_SCANCODE_KP_0});
    // The keypad follows the same numbering, with 1 to 9 in a run and 0 after them.
    for (int i = 1; i < 10; ++i) v.push_back({pad[i], SDL_Scancode(SDL_SCANCODE_KP_1 + i - 1)});
    v.insert(v.end(), {{"NUMPADMINUS", SDL_SCANCODE_KP_MINUS},
                       {"NUMPADPLUS", SDL_SCANCODE_KP_PLUS},
                       {"NUMPADPERIOD", SDL_SCANCODE_KP_PERIOD},
                       {"NUMPADMULTIPLY", SDL_SCANCODE_KP_MULTIPLY}});
    return v;
  }();
  return keys;
}

std::optional<SDL_Scancode> KeyMap::scancodeOfName(const std::string& name) {
  std::string up = name;
  // The names in the list are upper case, so "enter" becomes "ENTER" and finds the Return key. The
  // unsigned char parameter matters: toupper is undefined for negative values, which a plain char
  // can hold for bytes outside ASCII.
  std::transform(up.begin(), up.end(), up.begin(), [](unsigned char c) { return char(std::toupper(c)); });
  // The whole name must match; nothing is trimmed or shortened. An empty or unknown name gives
  // nullopt, which the script parser reports as an unknown key.
  for (const auto& k : namedKeys())
    if (up == k.name) return k.scancode;
  return std::nullopt;
}

}  // namespace platform
