#pragma once
// Test support for the match set-up screens: a running engine (a game object on a stage of its own,
// stepped by a scripted clock) over the generated asset tree, the translation table in English, four
// keyboard players with keys of their own (the test presses them), hand-made pads, an offline
// transport of the test's own, and marker screens (through the screen routes' overrides) in place of
// the title and the screens that follow the game mode select.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Trace.h"
#include "game/GameSettings.h"
#include "game/GlurbInteractable.h"
#include "game/GlurbOptions.h"
#include "game/MenuMusic.h"
#include "game/PlayerCursors.h"
#include "game/glurbInput/GlurbInput.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/GlurbPad.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/networking/Networking.h"
#include "game/states/GameModeState.h"
#include "game/states/InputIcon.h"
#include "game/states/ScreenRoutes.h"
#include "MenuEngine.h"
#include "pebblemint/core/EngineTestSupport.h"
#include "pebblemint/math/PmRandom.h"
#include "platform/assets/Assets.h"
#include "platform/xml/Xml.h"

namespace menutest {

class EmptyState : public PmState {
  PM_CLASS(EmptyState)
};
PM_CLASS_DEF_INLINE(EmptyState, PmState, "menutest.EmptyState")

// A screen that stands for another one and records how it was made.
class MarkerState : public PmState {
  PM_CLASS(MarkerState)
 public:
  std::string name;
  int32_t slots = 0;
  std::optional<int32_t> lobby;
  bool tweenBack = false;  // a lobby entered going back
  pm::Ref<GameSettings> settings;
  void construct(const std::string& n = "") {
    PmState::construct();
    name = n;
  }
};
PM_CLASS_DEF_INLINE(MarkerState, PmState, "menutest.MarkerState")

// A keyboard binding set: jump, attack, swap, start, left, right, up, down.
inline pm::Ref<InputBindDat> keySet(const std::string& name, int icon, const std::vector<std::string>& k) {
  const char* actions[] = {"jump", "attack", "swap", "start", "left", "right", "up", "down"};
  std::string xml = "<data><controller name=\"" + name + "\" icon=\"" + std::to_string(icon) + "\" type=\"key\">";
  for (size_t i = 0; i < 8; ++i) xml += std::string("<") + actions[i] + " type=\"key\" id=\"" + k[i] + "\"/>";
  xml += "</controller></data>";
  auto doc = platform::Xml::parse(xml);
  return pm::make<InputBindDat>(InputBindDat::controllers(*doc).front());
}

// A pad set for the pads the tests make (vendor 045e, product 028e).
inline pm::Ref<InputBindDat> padSet(const std::string& name, int icon) {
  auto doc = platform::Xml::parse("<data><controller name=\"" + name + "\" icon=\"" + std::to_string(icon) +
                                  "\" type=\"pad\"><usbdata vendor=\"045e\" product=\"028e\"/>"
                                  "<jump type=\"button\" id=\"0\"/><start type=\"button\" id=\"7\"/>"
                                  "<left type=\"axis\" id=\"0\" direction=\"-1\" deadzone=\"0.5\"/>"
                                  "<right type=\"axis\" id=\"0\" direction=\"1\" deadzone=\"0.5\"/>"
                                  "<up type=\"axis\" id=\"1\" direction=\"-1\" deadzone=\"0.5\"/>"
                                  "<down type=\"axis\" id=\"1\" direction=\"1\" deadzone=\"0.5\"/>"
                                  "</controller></data>");
  return pm::make<InputBindDat>(InputBindDat::controllers(*doc).front());
}

class MenuTest : public ::testing::Test {
 protected:
  pm::Ref<platform::Stage> stage;
  pm::Ref<PmGame> game;
  int32_t clock = 1000;
  Networking net;
  // Keyboard players A to D; their keys: jump, attack, swap, start, left, right, up, down.
  std::vector<pm::Ref<PlayerInputObject>> keyboards;
  std::map<std::string, std::vector<std::string>> keysOf;
  std::vector<std::string> screens;  // what the marker screens were made for, in order
  std::vector<pm::Ref<MarkerState>> made;

  void SetUp() override {
    startMenuEngine(stage, game, clock, &EmptyState::staticClass(), "menu_test_store");
    GlurbOptions::network = &net;
    GlurbOptions::reset();
    GameModeState::network = &net;
    GlurbInput::pads.clear();
    GlurbInput::init = true;  // no native reader: pads are made by hand
    GlurbInputManager::onConnect = pm::make<GlurbInputManager::PlayerSignal>();
    GlurbInputManager::onDisconnect = pm::make<GlurbInputManager::PlayerSignal>();
    GlurbInputManager::inputs.clear();
    GlurbInputManager::gamepadBindings.clear();
    GlurbInputManager::set_activeInputs(nullptr);
    keysOf = {{"A", {"Q", "E", "R", "T", "A", "D", "W", "S"}},
              {"B", {"SLASH", "PERIOD", "COMMA", "M", "LEFT", "RIGHT", "UP", "DOWN"}},
              {"C", {"U", "O", "P", "Y", "J", "L", "I", "K"}},
              {"D", {"NUMPADSEVEN", "NUMPADNINE", "NUMPADONE", "NUMPADTHREE", "NUMPADFOUR", "NUMPADSIX",
                     "NUMPADEIGHT", "NUMPADFIVE"}}};
    int icon = 1;
    for (const char* n : {"A", "B", "C", "D"}) {
      auto p = pm::make<PlayerInputObject>();
      p->setMappingsID(keySet(n, icon++, keysOf[n]), 0);
      keyboards.push_back(p);
      GlurbInputManager::inputs.push_back(p);
    }
    auto& routes = ScreenRoutes::overrides;
    routes.title = [this] { return marker("title"); };
    routes.characterSelect = [this](int32_t slots, const pm::Ref<GameSettings>& s) {
      auto m = marker("character select");
      m->slots = slots;
      m->settings = s;
      return pm::Ref<PmState>(m);
    };
    routes.stageSelect = [this](const pm::Ref<GameSettings>& s) {
      auto m = marker("stage select");
      m->settings = s;
      return pm::Ref<PmState>(m);
    };
    routes.hostLobby = [this](int32_t index, bool tweenBack) {
      auto m = marker("host lobby");
      m->lobby = index;
      m->tweenBack = tweenBack;
      return pm::Ref<PmState>(m);
    };
    routes.clientLobby = [this] { return pm::Ref<PmState>(marker("client lobby")); };
    routes.onlineMenu = [this] { return pm::Ref<PmState>(marker("online menu")); };
  }

  void TearDown() override {
    PmG::switchState(pm::make<EmptyState>());
    frame();
    PlayerCursors::destroyCursors();
    InputIcon::ReadyList.clear();
    InputIcon::ConfigMode = false;
    GlurbInteractable::resetStatics();
    ScreenRoutes::resetOverrides();
    GameModeState::network = nullptr;
    GlurbOptions::network = nullptr;
    GlurbOptions::reset();
    GlurbInputManager::set_activeInputs(nullptr);
    GlurbInputManager::inputs.clear();
    GlurbInputManager::gamepadBindings.clear();
    GlurbInputManager::onConnect = nullptr;
    GlurbInputManager::onDisconnect = nullptr;
    GlurbInput::pads.clear();
    GlurbInput::init = false;
    MenuMusic::stop();
    keyboards.clear();
    made.clear();
    enginetest::resetEngineGlobals();
    game = nullptr;
    stage = nullptr;
    platform::Assets::setRoot("");
    endMenuStore();
  }

  pm::Ref<MarkerState> marker(const std::string& name) {
    screens.push_back(name);
    made.push_back(pm::make<MarkerState>(name));
    return made.back();
  }

  // One engine step of 1/60 s.
  void frame() {
    clock += 17;
    platform::Event e(platform::Event::ENTER_FRAME);
    game->onEnterFrame(e);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) frame();
  }
  // Holds or releases player p's key for an action (0 jump ... 3 start, 4 left, 5 right, 6 up, 7 down).
  void key(const std::string& player, int action, bool down) {
    PmG::keys->updateKeyStates(PmKey::fromString(keysOf[player][static_cast<size_t>(action)]), down);
  }
  void keyName(const std::string& name, bool down) { PmG::keys->updateKeyStates(PmKey::fromString(name), down); }
  // A key pressed for one step and released.
  void tap(const std::string& name) {
    keyName(name, true);
    frame();
    keyName(name, false);
    frame();
  }
  void tapAction(const std::string& player, int action) {
    key(player, action, true);
    frame();
    key(player, action, false);
    frame();
  }
  template <class T>
  T* current() {
    return dynamic_cast<T*>(PmG::get_state());
  }
  MarkerState* currentMarker() { return current<MarkerState>(); }

  // A pad record as the pad poll makes it.
  GlurbPad& addPad(int id, int buttons = 12, int axes = 8) {
    auto pad = pm::make<GlurbPad>();
    pad->vendor = "045E";
    pad->product = "028E";
    pad->numButtons = buttons;
    pad->numAxes = axes;
    for (int b = 0; b < buttons; ++b) pad->currentButtons[b] = pad->lastButtons[b] = false;
    for (int a = 0; a < axes; ++a) pad->currentAxes[a] = pad->lastAxes[a] = 0;
    GlurbInput::pads[id] = pad;
    return *pad;
  }
  // One poll of a pad: the previous state becomes the last; the given buttons change.
  void padStep(int id, const std::map<int, bool>& buttons = {}, const std::map<int, double>& axes = {}) {
    GlurbPad& p = *GlurbInput::pads[id];
    for (int b = 0; b < p.numButtons; ++b) {
      p.lastButtons[b] = p.currentButtons[b];
      auto it = buttons.find(b);
      if (it != buttons.end()) p.currentButtons[b] = it->second;
    }
    for (int a = 0; a < p.numAxes; ++a) {
      p.lastAxes[a] = p.currentAxes[a];
      auto it = axes.find(a);
      if (it != axes.end()) p.currentAxes[a] = it->second;
    }
  }
};

}  // namespace menutest
