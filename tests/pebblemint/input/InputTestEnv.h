#pragma once
// A running game object (320 x 180 on a stage of its own), a default camera of the game's size at
// zoom 1, a scale of 1 and an empty swipe list, set up for pointer tests and put back afterwards.
#include <gtest/gtest.h>

#include "../core/EngineTestSupport.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/input/PmSwipe.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/input/touch/PmTouchManager.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/scaleModes/BaseScaleMode.h"
#include "platform/app/Lib.h"
#include "platform/display/Stage.h"

class InputTestEnv : public enginetest::EngineTest {
 protected:
  pm::Ref<PmCamera> camera;

  void SetUp() override {
    platform::Lib::reset();
    EngineTest::SetUp();
    startGame();
    PmG::game->x = PmG::game->y = 0;
    camera = pm::make<PmCamera>(0, 0, 320, 180, 1);
    PmG::camera = camera;
    setScale(1, 1);
    PmG::swipes.clear();
  }
  void TearDown() override {
    if (PmG::mouse) PmG::mouse->destroy();
    camera->destroy();
    EngineTest::TearDown();
  }
  // The mouse under test, published as PmG::mouse (its buttons consult it).
  PmMouse& makeMouse() {
    PmG::mouse = pm::make<PmMouse>(pm::make<platform::Sprite>());
    return *PmG::mouse;
  }
  void pointerAt(double x, double y) { stage->setPointer(x, y); }
  static void setScale(double x, double y) {
    PmG::scaleMode->scale->set(x, y);
  }
};
