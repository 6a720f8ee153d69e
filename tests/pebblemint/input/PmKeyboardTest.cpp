/*
 * Tests the keyboard from raw key events to the answers that game code reads. An event is first
 * resolved to a key code through the correction table, then changes that key's cell, and update()
 * moves the cells on by one step; the lists, the status checks and the first-key queries all read
 * those cells. Most tests call the handlers directly and run update() by hand, so the number of
 * update() calls is the number of steps. The last test sends a script through the stage instead.
 */
#include <gtest/gtest.h>

#include <SDL_keycode.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/system/replay/CodeValuePair.h"
#include "platform/app/KeyMap.h"
#include "platform/app/Lib.h"
#include "platform/events/Event.h"

using platform::KeyboardEvent;

namespace {

pm::Ref<PmKeyboard> keyboard() {
  platform::Lib::reset();  // no stage: events are handed to the keyboard directly
  return pm::make<PmKeyboard>();
}

// An omitted character and an explicit 0 build the same event. The character matters because the
// correction table looks at it together with the key code.
void down(PmKeyboard& k, int keyCode, int charCode = -1) {
  KeyboardEvent e(KeyboardEvent::KEY_DOWN, keyCode, charCode < 0 ? 0 : charCode);
  k.onKeyDown(e);
}
void up(PmKeyboard& k, int keyCode, int charCode = -1) {
  KeyboardEvent e(KeyboardEvent::KEY_UP, keyCode, charCode < 0 ? 0 : charCode);
  k.onKeyUp(e);
}
// The platform's event for a physical key, as the application builds it.
KeyboardEvent platformEvent(bool isDown, SDL_Scancode sc, SDL_Keycode sym, bool control) {
  platform::KeyInfo info = platform::KeyMap::translate(sc, sym);
  KeyboardEvent e(isDown ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, info.keyCode, info.charCode);
  e.ctrlKey = control;
  return e;
}

}  // namespace

// ANY (-2) and NONE (-1) are not named keys, so they have no cell and getKey gives null for them.
// The status of each list is the cell state it looks for.
TEST(PmKeyboard, OneCellPerNamedKeyAndThreeLists) {
  auto k = keyboard();
  EXPECT_EQ(k->_keyListArray.size(), 93u);
  EXPECT_EQ(k->_keyListMap.size(), 93u);
  for (const auto& [name, code] : PmKey::namedKeys()) {
    ASSERT_NE(k->getKey(code), nullptr) << name;
    EXPECT_EQ(k->getKey(code)->ID, code);
  }
  EXPECT_EQ(k->getKey(-2), nullptr);
  EXPECT_EQ(k->getKey(-1), nullptr);
  EXPECT_EQ(k->pressed->status, 1);
  EXPECT_EQ(k->justPressed->status, 2);
  EXPECT_EQ(k->justReleased->status, -1);
  EXPECT_EQ(k->_nativeCorrection.size(), 45u);
  EXPECT_TRUE(k->enabled);
}

TEST(PmKeyboard, KeyDownSeenThroughListsAndStatus) {
  auto k = keyboard();
  down(*k, 65, 'a');
  k->update();  // step 1
  EXPECT_TRUE(k->justPressed->get_A());
  // A key that has just gone down is in both lists, since pressed accepts state 2 as well as 1.
  // After the next update the state is 1 and only pressed still holds.
  EXPECT_TRUE(k->pressed->get_A());
  EXPECT_TRUE(k->checkStatus(65, 2));
  EXPECT_TRUE(k->justPressed->get_ANY());
  EXPECT_FALSE(k->justPressed->get_B());
  k->update();  // step 2
  EXPECT_FALSE(k->justPressed->get_A());
  EXPECT_TRUE(k->pressed->get_A());
  EXPECT_FALSE(k->justPressed->get_ANY());
  up(*k, 65, 'a');
  k->update();
  EXPECT_TRUE(k->justReleased->get_A());
  EXPECT_FALSE(k->pressed->get_A());
  k->update();
  EXPECT_FALSE(k->justReleased->get_A());
  EXPECT_TRUE(k->checkStatus(65, 0));
}

TEST(PmKeyboard, ListAnyAgreesWithGetters) {
  auto k = keyboard();
  EXPECT_FALSE(k->pressed->get_ANY());
  down(*k, PmKey::SPACE, ' ');
  k->update();
  EXPECT_TRUE(k->pressed->get_SPACE());
  EXPECT_TRUE(k->pressed->get_ANY());
  EXPECT_FALSE(k->pressed->get_A());
  EXPECT_TRUE(k->pressed->check(PmKey::SPACE));
  EXPECT_EQ(k->pressed->getProperty("SPACE").toString(), "true");
}

// Each row is a character code, a key code and the key they resolve to. Both inputs are needed:
// key code 64 gives 45 with character 0 but 96 with character 48. The row count is tied to the
// size of the keyboard's own table, so a new correction needs a row here.
TEST(PmKeyboard, EveryCorrectionEntry) {
  struct Case {
    int charCode, keyCode, code;
  } cases[] = {{0, 64, 45},    {0, 65, 35},    {0, 67, 34},    {0, 69, -1},    {0, 73, 33},    {0, 266, 46},
               {123, 222, 219}, {125, 187, 221}, {126, 233, 192}, {0, 80, 112},   {0, 81, 113},   {0, 82, 114},
               {0, 83, 115},   {0, 84, 116},   {0, 85, 117},   {0, 86, 118},   {0, 87, 119},   {0, 88, 120},
               {0, 89, 121},   {0, 90, 122},   {48, 224, 48},  {49, 38, 49},   {50, 233, 50},  {51, 34, 51},
               {52, 222, 52},  {53, 40, 53},   {54, 189, 54},  {55, 232, 55},  {56, 95, 56},   {57, 231, 57},
               {48, 64, 96},   {49, 65, 97},   {50, 66, 98},   {51, 67, 99},   {52, 68, 100},  {53, 69, 101},
               {54, 70, 102},  {55, 71, 103},  {56, 72, 104},  {57, 73, 105},  {43, 75, 107},  {45, 77, 109},
               {47, 79, 191},  {46, 78, 110},  {42, 74, 106}};
  ASSERT_EQ(std::size(cases), 45u);
  auto k = keyboard();
  for (const auto& c : cases) {
    KeyboardEvent e(KeyboardEvent::KEY_DOWN, c.keyCode, c.charCode);
    EXPECT_EQ(k->resolveKeyCode(e), c.code) << c.charCode << "_" << c.keyCode;
    // A reset key first reads as just released, so it takes two updates to bring its cell back to
    // 0. Without this the key of the previous row would still be down, and both the count of one
    // and the check for no pressed key would fail.
    k->reset();
    k->update();
    k->update();
    k->onKeyDown(e);
    if (c.code == -1) {
      EXPECT_EQ(k->firstPressed(), -1) << "0_69 changes no cell";
    } else {
      EXPECT_TRUE(k->checkStatus(c.code, 2)) << c.charCode << "_" << c.keyCode;
      EXPECT_EQ(k->getIsDown().size(), 1u);
    }
  }
  // No entry: the key code itself; F12 has none.
  KeyboardEvent f12(KeyboardEvent::KEY_DOWN, 123, 0);
  EXPECT_EQ(k->resolveKeyCode(f12), 123);
  KeyboardEvent a(KeyboardEvent::KEY_DOWN, 65, 'a');
  EXPECT_EQ(k->resolveKeyCode(a), 65);
}

// The platform gives every key its unshifted character on both edges, so no correction entry ever
// fires for an event of the layer: every named key resolves to its own code.
TEST(PmKeyboard, NoCorrectionFiresForAnyKeyOfTheLayer) {
  auto k = keyboard();
  for (const auto& key : platform::KeyMap::namedKeys()) {
    // The two layers have to spell their key names alike, ignoring case: a name unknown to PmKey
    // would give -1 here and not match the resolved code.
    int32_t code = PmKey::fromString(key.name);
    for (bool isDown : {true, false})
      for (bool control : {false, true}) {
        // With no key symbol given, the translation has only the scancode to work from, so this
        // covers the layer's own table and not a layout.
        KeyboardEvent e = platformEvent(isDown, key.scancode, SDLK_UNKNOWN, control);
        EXPECT_EQ(k->resolveKeyCode(e), code) << key.name;
      }
  }
}

// The default keyboard sets (arrows, PERIOD, SLASH, W, A, S, D, Q, E), through the layer's
// translation with the layout's key symbol, on both edges, with and without Control held: each
// presses and releases its own key, and only that key.
TEST(PmKeyboard, DefaultSetsThroughTheLayerOnBothEdges) {
  struct Case {
    const char* name;
    SDL_Scancode sc;
    SDL_Keycode sym;
  } cases[] = {{"UP", SDL_SCANCODE_UP, SDLK_UP},         {"DOWN", SDL_SCANCODE_DOWN, SDLK_DOWN},
               {"LEFT", SDL_SCANCODE_LEFT, SDLK_LEFT},   {"RIGHT", SDL_SCANCODE_RIGHT, SDLK_RIGHT},
               {"PERIOD", SDL_SCANCODE_PERIOD, SDLK_PERIOD}, {"SLASH", SDL_SCANCODE_SLASH, SDLK_SLASH},
               {"W", SDL_SCANCODE_W, SDLK_w},            {"A", SDL_SCANCODE_A, SDLK_a},
               {"S", SDL_SCANCODE_S, SDLK_s},            {"D", SDL_SCANCODE_D, SDLK_d},
               {"Q", SDL_SCANCODE_Q, SDLK_q},            {"E", SDL_SCANCODE_E, SDLK_e}};
  for (const auto& c : cases)
    for (bool control : {false, true})
      for (SDL_Keycode sym : {c.sym, SDL_Keycode(SDLK_UNKNOWN)}) {
        // A new keyboard for each combination keeps a Control key held in one round from being
        // counted in the next.
        auto k = keyboard();
        int32_t code = PmKey::fromString(c.name);
        std::string what = std::string(c.name) + (control ? " with Control" : "") + (sym ? "" : " (no symbol)");
        if (control) {
          auto e = platformEvent(true, SDL_SCANCODE_LCTRL, SDLK_LCTRL, true);
          k->onKeyDown(e);
        }
        auto d = platformEvent(true, c.sc, sym, control);
        k->onKeyDown(d);
        k->update();
        EXPECT_TRUE(k->checkStatus(code, 2)) << what;
        // Control has its own cell, so with it held two keys are down here. It gets no key-up
        // below, which is why one key is still down after the tested key is released, while
        // firstJustReleased names the tested key alone.
        EXPECT_EQ(k->getIsDown().size(), control ? 2u : 1u) << what;
        auto u = platformEvent(false, c.sc, sym, control);
        k->onKeyUp(u);
        k->update();
        EXPECT_TRUE(k->checkStatus(code, -1)) << what;
        EXPECT_EQ(k->firstJustReleased(), code) << what;
        EXPECT_EQ(k->getIsDown().size(), control ? 1u : 0u) << what;
      }
}

// Another layout moves the characters, not the keys: the physical key is what is pressed.
TEST(PmKeyboard, OtherLayoutsKeepThePhysicalKey) {
  auto k = keyboard();
  auto e = platformEvent(true, SDL_SCANCODE_Q, SDLK_a, false);  // a layout typing 'a' on the Q key
  EXPECT_EQ(k->resolveKeyCode(e), PmKey::Q);
  auto cyr = platformEvent(true, SDL_SCANCODE_E, 0x443, true);  // a non-Latin letter
  EXPECT_EQ(k->resolveKeyCode(cyr), PmKey::E);
}

TEST(PmKeyboard, DocumentedEvents) {
  auto k = keyboard();
  down(*k, 64, 0);
  EXPECT_TRUE(k->checkStatus(PmKey::INSERT, 2));
  k->reset();
  k->update();
  k->update();
  down(*k, 69, 0);
  EXPECT_EQ(k->firstPressed(), -1);
  // The same key code 64 that gave INSERT with character 0 now gives NUMPADZERO, because character
  // 48 selects another correction entry.
  down(*k, 64, 48);
  EXPECT_TRUE(k->checkStatus(PmKey::NUMPADZERO, 2));
  // Codes outside the named keys change nothing.
  k->reset();
  k->update();
  k->update();
  down(*k, 500, 0);
  down(*k, 0, 0);
  EXPECT_EQ(k->firstPressed(), -1);
  EXPECT_EQ(k->firstJustReleased(), -1);
}

// The enabled flag blocks the events but not update(): B still goes from 2 to 1 while the keyboard
// is off. Its key-up in that time is lost, so B stays pressed after enabling until another key-up
// arrives, and the lost press of C never shows.
TEST(PmKeyboard, DisabledIgnoresEventsWithoutCatchingUp) {
  auto k = keyboard();
  down(*k, PmKey::B, 'b');
  k->update();
  k->enabled = false;
  up(*k, PmKey::B, 'b');
  down(*k, PmKey::C, 'c');
  k->update();
  EXPECT_TRUE(k->checkStatus(PmKey::B, 1));
  EXPECT_TRUE(k->checkStatus(PmKey::C, 0));
  k->enabled = true;
  k->update();
  EXPECT_TRUE(k->checkStatus(PmKey::B, 1));
  EXPECT_TRUE(k->checkStatus(PmKey::C, 0));
  up(*k, PmKey::B, 'b');
  k->update();
  EXPECT_TRUE(k->checkStatus(PmKey::B, -1));
}

// Stopping an event depends on the key having a cell and being listed, not on enabled. Code 500 is
// listed but has no cell, so its event goes on to later listeners.
TEST(PmKeyboard, PreventDefaultKeysStopListedEventsEvenWhenDisabled) {
  auto k = keyboard();
  k->preventDefaultKeys = {PmKey::SPACE};
  k->enabled = false;
  KeyboardEvent e(KeyboardEvent::KEY_DOWN, 32, ' ');
  k->onKeyDown(e);
  EXPECT_TRUE(e.immediatePropagationStopped());
  KeyboardEvent other(KeyboardEvent::KEY_DOWN, 65, 'a');
  k->onKeyDown(other);
  EXPECT_FALSE(other.immediatePropagationStopped());
  KeyboardEvent unknown(KeyboardEvent::KEY_DOWN, 500, 0);
  k->preventDefaultKeys.push_back(500);
  k->onKeyDown(unknown);
  EXPECT_FALSE(unknown.immediatePropagationStopped()) << "a code without a cell is not stopped";
}

TEST(PmKeyboard, CheckStatusAndKeyArrays) {
  auto k = keyboard();
  for (int32_t s : {-1, 0, 1, 2}) {
    EXPECT_FALSE(k->checkStatus(-2, s));
    EXPECT_FALSE(k->checkStatus(-1, s));
  }
  std::vector<int32_t> none = {-1};
  std::vector<int32_t> as = {65, 83};
  std::vector<int32_t> empty;
  // An array matches when at least one of its keys has the state. Null and empty arrays therefore
  // never match, not even for state 0, and neither does an array holding just NONE, which has no
  // cell.
  EXPECT_FALSE(k->checkKeyArrayState(nullptr, 1));
  EXPECT_FALSE(k->checkKeyArrayState(empty, 0));
  EXPECT_TRUE(k->checkKeyArrayState(as, 0));
  down(*k, 83, 's');
  k->update();
  for (int32_t s : {-1, 0, 1, 2}) EXPECT_FALSE(k->checkKeyArrayState(none, s));
  // Only 83 is down, and one match is enough. The state is 2 in this step, so both the pressed and
  // the just pressed question are answered with true; after the next update only pressed is.
  EXPECT_TRUE(k->checkKeyArrayState(as, 1));
  EXPECT_TRUE(k->anyPressed(as));
  EXPECT_TRUE(k->anyJustPressed(as));
  EXPECT_FALSE(k->anyJustReleased(as));
  k->update();
  EXPECT_TRUE(k->checkKeyArrayState(as, 1));
  EXPECT_FALSE(k->checkKeyArrayState(as, 2));
  up(*k, 83, 's');
  k->update();
  EXPECT_FALSE(k->checkKeyArrayState(as, 1));
  EXPECT_TRUE(k->checkKeyArrayState(as, -1));
  // inKeyArray resolves the event's code; ANY matches every event.
  KeyboardEvent ins(KeyboardEvent::KEY_DOWN, 64, 0);
  std::vector<int32_t> insert = {45};
  std::vector<int32_t> any = {-2};
  // Key code 64 with character 0 is compared after correction, as 45, so the array must hold PmKey
  // codes and not the raw codes of events.
  EXPECT_TRUE(k->inKeyArray(&insert, ins));
  EXPECT_TRUE(k->inKeyArray(&any, ins));
  EXPECT_FALSE(k->inKeyArray(&as, ins));
  EXPECT_FALSE(k->inKeyArray(nullptr, ins));
}

TEST(PmKeyboard, ResetReleasesHeldKeys) {
  auto k = keyboard();
  down(*k, 65, 'a');
  k->update();
  k->update();
  // Resetting acts as a release of the held key: A goes from 1 to -1, shows as just released for
  // one step and then reads 0. Code that reacts to releases will see a reset as one.
  k->reset();
  k->update();
  EXPECT_TRUE(k->justReleased->get_A());
  k->update();
  EXPECT_TRUE(k->checkStatus(65, 0));
  EXPECT_FALSE(k->justReleased->get_A());
  down(*k, 65, 'a');
  k->update();
  EXPECT_TRUE(k->justPressed->get_A());
  // Losing the focus does the same; gaining it does nothing.
  k->onFocusLost();
  k->onFocus();
  k->update();
  EXPECT_TRUE(k->justReleased->get_A());
}

TEST(PmKeyboard, FirstQueriesAndIsDown) {
  auto k = keyboard();
  // With no key in the wanted state these queries give -1, the value of NONE, so a caller can tell
  // it from a real key.
  EXPECT_EQ(k->firstPressed(), -1);
  EXPECT_EQ(k->firstJustPressed(), -1);
  EXPECT_EQ(k->firstJustReleased(), -1);
  EXPECT_TRUE(k->getIsDown().empty());
  down(*k, PmKey::S, 's');
  down(*k, PmKey::A, 'a');
  k->update();
  // S went down first, yet A is the answer: the order of the cells decides, not the order of the
  // presses.
  EXPECT_EQ(k->firstPressed(), PmKey::A);  // cells in declaration order
  EXPECT_EQ(k->firstJustPressed(), PmKey::A);
  auto isDown = k->getIsDown();
  ASSERT_EQ(isDown.size(), 2u);
  EXPECT_EQ(isDown[0]->ID, PmKey::A);
  EXPECT_EQ(isDown[1]->ID, PmKey::S);
}

TEST(PmKeyboard, RecordAndPlayback) {
  auto k = keyboard();
  EXPECT_FALSE(k->record().has_value());
  down(*k, PmKey::A, 'a');
  k->update();
  k->update();
  down(*k, PmKey::S, 's');
  k->update();
  // Cells at 0 are left out, and a keyboard with none but those gives no record at all. A has had
  // two updates since its press and is stored as 1; S has had one and is stored as 2.
  auto rec = k->record();
  ASSERT_TRUE(rec.has_value());
  ASSERT_EQ(rec->size(), 2u);
  EXPECT_EQ((*rec)[0].code, 65);
  EXPECT_EQ((*rec)[0].value, 1);
  EXPECT_EQ((*rec)[1].code, 83);
  EXPECT_EQ((*rec)[1].value, 2);

  auto p = keyboard();
  // Playback writes current and leaves last alone, so the cell holds last 0, current 2. The first
  // update keeps the 2 and the second turns it into 1. Code 999 has no cell and is skipped.
  p->playback({CodeValuePair(65, 2), CodeValuePair(999, 2)});
  EXPECT_TRUE(p->justPressed->get_A());
  EXPECT_EQ(p->getKey(65)->last, 0);
  p->update();
  EXPECT_TRUE(p->justPressed->get_A()) << "the first update only records it in last";
  p->update();
  EXPECT_TRUE(p->checkStatus(65, 1));
  EXPECT_FALSE(p->checkStatus(65, 2));
  // A step without recorded keys is accepted as an empty list.
  p->playback({});
}

// After destroy there are no cells, so queries answer false or null, and late events, updates and
// resets must pass without effect instead of failing.
TEST(PmKeyboard, DestroyDropsTheTables) {
  auto k = keyboard();
  down(*k, 65, 'a');
  k->destroy();
  EXPECT_FALSE(k->checkStatus(65, 2));
  EXPECT_EQ(k->getKey(65), nullptr);
  EXPECT_FALSE(k->pressed->get_ANY());
  down(*k, 65, 'a');
  k->update();
  k->reset();
}

// Through the application: the keyboard listens on the stage and a scripted key press and
// release, with Control held for the second stroke, reach its cells on both edges.
TEST(PmKeyboard, ScriptedKeysThroughTheStage) {
  std::string path = ::testing::TempDir() + "pm_keyboard_script.txt";
  {
    std::ofstream f(path);
    // Each line is a frame number, an edge and a key name. E goes down and up in the same frame,
    // to show a tap that no update falls between.
    f << "1 down W\n2 up W\n3 down CONTROL\n3 down PERIOD\n4 up PERIOD\n4 up CONTROL\n5 down E\n5 up E\n";
  }
  platform::RunOptions o;
  o.headless = true;
  o.frames = 6;
  o.inputFile = path;
  platform::Lib::reset();
  platform::Lib::configure(o);
  pm::Ref<PmKeyboard> k;
  std::vector<std::string> seen;
  platform::Lib::create(
      [&] {
        k = pm::make<PmKeyboard>();
        // The cells are read right after update(), once per frame, so each string holds what game
        // code would see in that frame. The script's events for the frame have already reached the
        // keyboard by then.
        platform::Lib::stage()->addEventListener(platform::Event::ENTER_FRAME, [&](platform::Event&) {
          k->update();
          std::string s;
          for (int32_t code : {PmKey::W, PmKey::CONTROL, PmKey::PERIOD, PmKey::E})
            s += std::to_string(k->getKey(code)->current) + " ";
          seen.push_back(s);
        });
      },
      320, 180, 60, 0, platform::Lib::HARDWARE, "test");
  platform::Lib::reset();
  std::remove(path.c_str());
  // The columns are W, CONTROL, PERIOD and E. W shows 2, then -1, then 0 because its key-up comes
  // one frame after the press, and the tap on E in frame 5 shows only -1.
  std::vector<std::string> expected = {"2 0 0 0 ", "-1 0 0 0 ", "0 2 2 0 ", "0 -1 -1 0 ", "0 0 0 -1 ", "0 0 0 0 "};
  EXPECT_EQ(seen, expected);
}
