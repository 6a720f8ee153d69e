/*
 * Checks that key presses reach the engine with a character code and key code that its correction
 * table turns into the right engine code. The expected codes and the correction table are written
 * out here, independently of KeyMap, and resolve() plays the engine's part by looking up the pair.
 * The tests first call KeyMap directly, with and without a layout symbol, and then send the named
 * keys through a scripted headless run, where stage listeners record the resolved code and the
 * frame.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include <SDL_keyboard.h>

#include "TestDirs.h"
#include "platform/app/KeyMap.h"
#include "platform/app/Lib.h"

using namespace platform;

namespace {

// The engine keyboard's correction table ("charCode_keyCode" -> code), as the engine applies it
// to every key event it receives.
const std::map<std::string, int>& correction() {
  // The left side is the pair as received, so a wrong character code can turn one key into
  // another. A key code of 65 with character 0 matches "0_65" and becomes 35, the code of END,
  // while 65 with 'a' (97) has no entry and stays 65.
  static const std::map<std::string, int> t = {
      {"0_64", 45},    {"0_65", 35},    {"0_67", 34},    {"0_69", -1},    {"0_73", 33},    {"0_266", 46},
      {"123_222", 219}, {"125_187", 221}, {"126_233", 192}, {"0_80", 112},   {"0_81", 113},   {"0_82", 114},
      {"0_83", 115},   {"0_84", 116},   {"0_85", 117},   {"0_86", 118},   {"0_87", 119},   {"0_88", 120},
      {"0_89", 121},   {"0_90", 122},   {"48_224", 48},  {"49_38", 49},   {"50_233", 50},  {"51_34", 51},
      {"52_222", 52},  {"53_40", 53},   {"54_189", 54},  {"55_232", 55},  {"56_95", 56},   {"57_231", 57},
      {"48_64", 96},   {"49_65", 97},   {"50_66", 98},   {"51_67", 99},   {"52_68", 100},  {"53_69", 101},
      {"54_70", 102},  {"55_71", 103},  {"56_72", 104},  {"57_73", 105},  {"43_75", 107},  {"45_77", 109},
      {"47_79", 191},  {"46_78", 110},  {"42_74", 106}};
  return t;
}

// A pair without an entry keeps its key code. Numpad zero, sent as character 48 and key code 96,
// looks up "48_96", finds nothing and stays 96.
int resolve(int charCode, int keyCode) {
  auto it = correction().find(std::to_string(charCode) + "_" + std::to_string(keyCode));
  return it == correction().end() ? keyCode : it->second;
}

// The engine's codes of its 93 key names.
const std::map<std::string, int>& engineCodes() {
  // Built once, on the first call. The loops fill the runs of consecutive codes, 26 letters, 10
  // digits, 10 keypad digits and 12 function keys, which makes 58 names.
  static const std::map<std::string, int> m = [] {
    std::map<std::string, int> r;
    for (int i = 0; i < 26; ++i) r[std::string(1, char('A' + i))] = 65 + i;
    const char* digits[] = {"ZERO", "ONE", "TWO", "THREE", "FOUR", "FIVE", "SIX", "SEVEN", "EIGHT", "NINE"};
    const char* pad[] = {"NUMPADZERO", "NUMPADONE", "NUMPADTWO", "NUMPADTHREE", "NUMPADFOUR",
                         "NUMPADFIVE", "NUMPADSIX", "NUMPADSEVEN", "NUMPADEIGHT", "NUMPADNINE"};
    for (int i = 0; i < 10; ++i) r[digits[i]] = 48 + i, r[pad[i]] = 96 + i;
    for (int i = 0; i < 12; ++i) r["F" + std::to_string(i + 1)] = 112 + i;
    // These 35 names have no regular run of codes and bring the total to 93, the size the tests
    // assert.
    r.insert({{"PAGEUP", 33},     {"PAGEDOWN", 34},   {"HOME", 36},        {"END", 35},       {"INSERT", 45},
              {"ESCAPE", 27},     {"MINUS", 189},     {"PLUS", 187},       {"DELETE", 46},    {"BACKSPACE", 8},
              {"LBRACKET", 219},  {"RBRACKET", 221},  {"BACKSLASH", 220},  {"CAPSLOCK", 20},  {"SEMICOLON", 186},
              {"QUOTE", 222},     {"ENTER", 13},      {"SHIFT", 16},       {"COMMA", 188},    {"PERIOD", 190},
              {"SLASH", 191},     {"GRAVEACCENT", 192}, {"CONTROL", 17},   {"ALT", 18},       {"SPACE", 32},
              {"UP", 38},         {"DOWN", 40},       {"LEFT", 37},        {"RIGHT", 39},     {"TAB", 9},
              {"PRINTSCREEN", 301}, {"NUMPADMINUS", 109}, {"NUMPADPLUS", 107}, {"NUMPADPERIOD", 110},
              {"NUMPADMULTIPLY", 106}});
    return r;
  }();
  return m;
}

}  // namespace

TEST(KeyTranslation, EveryEngineKeyResolvesToItsCodeThroughTheCorrectionTable) {
  // Both counts are checked first, so a key missing from KeyMap fails here, although the loop
  // below walks only the keys KeyMap has.
  ASSERT_EQ(engineCodes().size(), 93u);
  ASSERT_EQ(KeyMap::namedKeys().size(), 93u);
  for (const auto& k : KeyMap::namedKeys()) {
    auto it = engineCodes().find(k.name);
    ASSERT_NE(it, engineCodes().end()) << k.name;
    // A US layout's symbols, and no symbol at all (headless): both give the same answer.
    int plain = KeyMap::translate(k.scancode).charCode;
    // A printable character is its own SDL keycode. Below 32, which takes in both 0 for keys that
    // type nothing and control characters such as 13, the keycode is built from the scancode
    // instead.
    SDL_Keycode sym = plain >= 32 ? SDL_Keycode(plain) : SDL_Keycode(SDL_SCANCODE_TO_KEYCODE(k.scancode));
    for (KeyInfo info : {KeyMap::translate(k.scancode, sym), KeyMap::translate(k.scancode)}) {
      EXPECT_EQ(info.keyCode, it->second) << k.name;
      // The raw key code being right is not enough: the pair must also miss the correction table
      // or be mapped to the same code.
      EXPECT_EQ(resolve(info.charCode, info.keyCode), it->second) << k.name << " char " << info.charCode;
    }
  }
}

TEST(KeyTranslation, CharCodeRule) {
  struct Case {
    SDL_Scancode sc;
    SDL_Keycode sym;
    int keyCode, charCode;
  };
  // The key code follows the physical key and the character code follows the layout symbol, so the
  // Q key typing 'a' gives 81 with 'a'.
  const Case cases[] = {
      {SDL_SCANCODE_A, SDLK_a, 65, 'a'},          // a letter: its unshifted letter, whatever the modifiers
      {SDL_SCANCODE_C, SDLK_c, 67, 'c'},          // Ctrl+Shift+C still carries 'c' (never "0_67" = PAGEDOWN)
      {SDL_SCANCODE_A, SDLK_UNKNOWN, 65, 'a'},    // no layout symbol: the key's plain letter
      {SDL_SCANCODE_Q, SDLK_a, 81, 'a'},          // another layout: the character it types
      {SDL_SCANCODE_1, SDLK_1, 49, '1'},
      {SDL_SCANCODE_KP_0, SDLK_KP_0, 96, '0'},    // keypad digits carry their digit
      {SDL_SCANCODE_RETURN, SDLK_RETURN, 13, 13},
      {SDL_SCANCODE_TAB, SDLK_TAB, 9, 9},
      {SDL_SCANCODE_BACKSPACE, SDLK_BACKSPACE, 8, 8},
      {SDL_SCANCODE_LEFT, SDLK_LEFT, 37, 0},      // types nothing
      {SDL_SCANCODE_F5, SDLK_F5, 116, 0},
      {SDL_SCANCODE_LCTRL, SDLK_LCTRL, 17, 0},
      {SDL_SCANCODE_DELETE, SDLK_DELETE, 46, 0},
      {SDL_SCANCODE_ESCAPE, SDLK_ESCAPE, 27, 0},
      {SDL_SCANCODE_CAPSLOCK, SDLK_CAPSLOCK, 20, 0},
      {SDL_SCANCODE_VOLUMEUP, SDLK_VOLUMEUP, 0, 0},  // outside the engine's list: no code
  };
  for (const auto& c : cases) {
    KeyInfo k = KeyMap::translate(c.sc, c.sym);
    EXPECT_EQ(k.keyCode, c.keyCode) << SDL_GetScancodeName(c.sc);
    EXPECT_EQ(k.charCode, c.charCode) << SDL_GetScancodeName(c.sc);
  }
}

TEST(KeyTranslation, KeyNamesAnyCase) {
  EXPECT_EQ(KeyMap::scancodeOfName("space"), SDL_SCANCODE_SPACE);
  EXPECT_EQ(KeyMap::scancodeOfName("NumpadZero"), SDL_SCANCODE_KP_0);
  // The function keys stop at F12, and a name that is not listed gives an empty optional, not an
  // unknown scancode.
  EXPECT_EQ(KeyMap::scancodeOfName("F13"), std::nullopt);
  EXPECT_EQ(KeyMap::scancodeOfName(""), std::nullopt);
}

TEST(KeyTranslation, ScriptedKeysReachTheStageOnDownAndUpWithEqualCodes) {
  std::string path = std::string(GLURB_BINARY_DIR) + "/keys_script.txt";
  {
    std::ofstream f(path);
    f << "# every key down at frame 1, up at frame 2\n";
    for (const auto& k : KeyMap::namedKeys()) f << "1 down " << k.name << "\n";
    // The extra spaces are deliberate input: the parser has to accept them, as it does the comment
    // line above.
    for (const auto& k : KeyMap::namedKeys()) f << "2   up   " << k.name << "\n";
    f << "3 quit\n";
  }
  RunOptions o;
  o.headless = true;
  // Only an upper bound, since the quit command at frame 3 closes the run earlier.
  o.frames = 10;
  o.inputFile = path;
  Lib::reset();
  Lib::configure(o);
  std::vector<std::pair<int, int>> downs, ups;  // (resolved code, frame)
  int quits = 0, lastFrame = 0;
  std::vector<int> timers;
  Lib::create(
      [&] {
        Stage* s = Lib::stage();
        // The listeners write to this test's locals by reference, so those must outlive the run;
        // Lib::reset() comes before they go out of scope.
        s->addEventListener(KeyboardEvent::KEY_DOWN, [&](Event& e) {
          auto& k = static_cast<KeyboardEvent&>(e);
          downs.emplace_back(resolve(k.charCode, k.keyCode), Lib::frameNumber());
        });
        s->addEventListener(KeyboardEvent::KEY_UP, [&](Event& e) {
          auto& k = static_cast<KeyboardEvent&>(e);
          ups.emplace_back(resolve(k.charCode, k.keyCode), Lib::frameNumber());
        });
        s->addEventListener(Event::ENTER_FRAME, [&](Event&) {
          lastFrame = Lib::frameNumber();
          timers.push_back(Lib::getTimer());
        });
        // The quit command only calls this handler, and it is Lib::close() that ends the run here.
        s->onQuit = [&] {
          ++quits;
          Lib::close();
        };
      },
      960, 540, 60, 0xFFFFFF, Lib::HARDWARE, "GlurbGame");
  Lib::reset();
  std::remove(path.c_str());
  // These stop the test on a wrong count, because the loop below indexes both lists up to 92.
  ASSERT_EQ(downs.size(), 93u);
  ASSERT_EQ(ups.size(), 93u);
  for (size_t i = 0; i < 93; ++i) {
    // The script was written in namedKeys() order and events keep that order within a frame, so
    // entry i belongs to key i.
    EXPECT_EQ(downs[i].first, engineCodes().at(KeyMap::namedKeys()[i].name)) << KeyMap::namedKeys()[i].name;
    EXPECT_EQ(downs[i].first, ups[i].first) << KeyMap::namedKeys()[i].name;
    EXPECT_EQ(downs[i].second, 1);
    EXPECT_EQ(ups[i].second, 2);
  }
  EXPECT_EQ(quits, 1);
  EXPECT_EQ(lastFrame, 2);  // closed at the start of frame 3, before its enter-frame
  // Times are rounded to whole milliseconds: 16.67 gives 17 after one frame and 33.33 gives 33
  // after two.
  EXPECT_EQ((std::vector<int>{17, 33}), timers);  // fixed clock: 1/60 s per frame
}
