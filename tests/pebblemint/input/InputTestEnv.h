#pragma once
// A game object on a stage of its own, a default camera, a scale mode scale and an empty swipe
// list, set up for pointer tests and put back afterwards.
#include <gtest/gtest.h>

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

class InputTestEnv : public ::testing::Test {
 protected:
  pm::Ref<platform::Stage> stage;
  pm::Ref<PmCamera> camera;

  void SetUp() override {
    platform::Lib::reset();
    stage = pm::make<platform::Stage>(960, 540, 0);
    PmG::game = pm::make<PmGame>();
    stage->addChild(*PmG::game);
    camera = pm::make<PmCamera>();
    camera->width = 320;
    camera->height = 180;
    PmG::camera = camera;
    PmG::scaleMode->scale->set(1, 1);
    PmG::swipes.clear();
  }
  void TearDown() override {
    if (PmG::mouse) PmG::mouse->destroy();
    PmG::mouse = nullptr;
    PmG::swipes.clear();
    PmG::camera = nullptr;
    camera->destroy();
    PmG::game = nullptr;
    PmG::scaleMode->scale->set(0, 0);
    stage = nullptr;
  }
  // The mouse under test, published as PmG::mouse (its buttons consult it).
  PmMouse& makeMouse() {
    PmG::mouse = pm::make<PmMouse>(PmG::game->_inputContainer);
    return *PmG::mouse;
  }
  void pointerAt(double x, double y) { stage->setPointer(x, y); }
};
