#pragma once
// Test support for player input: pad records made by hand (no native reader, no threads), a
// keyboard whose keys the test presses, and the input manager's state put back after each test.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "TestDirs.h"
#include "game/glurbInput/GlurbInput.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/GlurbPad.h"
#include "pebblemint/PmG.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "platform/assets/Assets.h"

namespace inputtest {

class PadTest : public ::testing::Test {
 protected:
  pm::Ref<PmKeyboard> keyboard;

  void SetUp() override {
    GlurbInput::pads.clear();
    GlurbInput::init = true;  // the native reader stays off: pads are made by hand
    keyboard = pm::make<PmKeyboard>();
    PmG::keys = keyboard;
    PmG::elapsed = 1.0 / 60;
    platform::Assets::setRoot(GLURB_SOURCE_DIR);  // the shipped binding file, whatever ran before
  }
  void TearDown() override {
    GlurbInput::pads.clear();
    GlurbInput::init = false;
    PmG::keys = nullptr;
    PmG::elapsed = 0;
    platform::Assets::setRoot("");
  }

  // A pad record as the poll makes it at adoption.
  GlurbPad& addPad(int id, int buttons = 12, int axes = 8, const std::string& vendor = "045E",
                   const std::string& product = "028E") {
    auto pad = pm::make<GlurbPad>();
    pad->vendor = vendor;
    pad->product = product;
    pad->numButtons = buttons;
    pad->numAxes = axes;
    GlurbInput::pads[id] = pad;
    return *pad;
  }

  // One poll: the previous state becomes the last, the given buttons and axes change, the others
  // keep their values (as the native state would).
  void step(int id, const std::map<int, bool>& buttons = {}, const std::map<int, double>& axes = {}) {
    GlurbPad& p = *GlurbInput::pads[id];
    for (int b = 0; b < p.numButtons; ++b) {
      p.lastButtons[b] = p.currentButtons.count(b) ? p.currentButtons[b] : false;
      auto it = buttons.find(b);
      if (it != buttons.end()) p.currentButtons[b] = it->second;
      else if (!p.currentButtons.count(b)) p.currentButtons[b] = false;
    }
    for (int a = 0; a < p.numAxes; ++a) {
      p.lastAxes[a] = p.currentAxes.count(a) ? p.currentAxes[a] : 0.0;
      auto it = axes.find(a);
      if (it != axes.end()) p.currentAxes[a] = it->second;
      else if (!p.currentAxes.count(a)) p.currentAxes[a] = 0.0;
    }
  }

  // Key events before a step, then the step's keyboard update.
  void keyStep(const std::vector<std::string>& down = {}, const std::vector<std::string>& up = {}) {
    for (const auto& k : down) keyboard->updateKeyStates(PmKey::fromString(k), true);
    for (const auto& k : up) keyboard->updateKeyStates(PmKey::fromString(k), false);
    keyboard->update();
  }
};

}  // namespace inputtest
