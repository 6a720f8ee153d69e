#pragma once
// Test support for the title screen and the main menu: the running engine, fixture stage and
// harness roster of the match tests, with players whose input flags the tests set as the known
// inputs of the input manager, and helpers that run the engine for a time and press keys.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "../match/MatchTestSupport.h"
#include "game/GlurbInteractable.h"
#include "game/LifetimeStats.h"
#include "game/MenuMusic.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/states/TitleState.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"

namespace titletest {

class TitleMenuTest : public matchtest::MatchTest {
 protected:
  void SetUp() override {
    MatchTest::SetUp();
    ScreenRoutes::resetOverrides();  // the title and main menu lead to the real screens
    LevelDataMap::reset();
    LevelDataMap::loadLevelData();
    GlurbInteractable::resetStatics();
    TitleState::noStartTime = 0;
    TitleState::ALLOWATTRACTMODE = true;
    players.clear();
    for (int i = 0; i < 2; ++i) players.push_back(pm::make<PlayerInputObject>());
    GlurbInputManager::inputs = players;
  }
  void TearDown() override {
    GlurbInputManager::inputs.clear();
    MatchTest::TearDown();
    GlurbInteractable::resetStatics();
    LevelDataMap::reset();
    MenuMusic::stop();
    TitleState::noStartTime = 0;
  }

  PmState* current() { return game->_state.get(); }
  template <class T>
  T* currentAs() {
    return dynamic_cast<T*>(current());
  }
  // Switches to the screen and lets the engine create it.
  template <class T>
  T* open(const pm::Ref<T>& screen) {
    PmG::switchState(screen);
    frame();
    return screen.get();
  }
  // `seconds` of engine steps: frames of 17, 17 and 16 ms keep the clock on the 60-per-second steps.
  void run(double seconds) {
    const int frames = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < frames; ++i) frame(i % 3 == 2 ? 16 : 17);
  }
  // One step in which the player's button was just pressed.
  void press(size_t player, InputButtons button) {
    auto& p = *players.at(player);
    p.jumpPressed = button == InputButtons::JumpButton;
    p.attackPressed = button == InputButtons::AttackButton;
    p.swapPressed = button == InputButtons::SwapButton;
    p.startPressed = button == InputButtons::StartButton;
    frame();
    releaseEdges();
  }
  void pressKeys(std::initializer_list<int32_t> keys) {
    for (int32_t k : keys) PmG::keys->updateKeyStates(k, true);
    frame();
    for (int32_t k : keys) PmG::keys->updateKeyStates(k, false);
    frame();
  }
};

}  // namespace titletest
