#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

#include "../core/EngineTestSupport.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/PmState.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/input/touch/PmTouchManager.h"
#include "pebblemint/system/frontEnds/InputFrontEnd.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "platform/app/Lib.h"

// A headless run of the engine with a scripted key press: the keyboard made at start-up listens on
// the application's stage, the game loop updates it at the start of every step, and each step sees
// A just pressed once, then pressed, then just released once, then released.
TEST(PmInputEngine, ScriptedKeyPressThroughTheGameLoop) {
  std::string path = ::testing::TempDir() + "pm_input_engine_script.txt";
  {
    std::ofstream f(path);
    f << "5 down A\n9 up A\n12 down S\n12 up S\n";
  }
  platform::RunOptions o;
  o.headless = true;
  o.frames = 16;
  o.inputFile = path;
  platform::Lib::reset();
  platform::Lib::configure(o);
  enginetest::resetEngineGlobals();
  std::vector<int32_t> a, s;
  std::vector<bool> listA;
  bool managersListed = false;
  platform::Lib::create(
      [&] {
        auto game = pm::make<PmGame>(320, 180, &PmState::staticClass(), 1.0, 60, 60, true, false);
        platform::Lib::current().addChild(*game);
        managersListed = PmG::inputs->list.size() >= 3 && PmG::inputs->list[0].get() == PmG::keys.get() &&
                         PmG::inputs->list[1].get() == PmG::mouse.get() &&
                         PmG::inputs->list[2].get() == PmG::touches.get();
        PmG::signals->postUpdate->add([&] {
          a.push_back(PmG::keys->getKey(PmKey::A)->current);
          s.push_back(PmG::keys->getKey(PmKey::S)->current);
          if (PmG::keys->justPressed->get_A()) listA.push_back(true);
        });
      },
      960, 540, 60, 0, platform::Lib::HARDWARE, "test");
  platform::Lib::reset();
  enginetest::resetEngineGlobals();
  std::remove(path.c_str());
  EXPECT_TRUE(managersListed);

  // Collapse the per-step statuses into runs: the loop may run 0, 1 or 2 steps in a frame.
  auto runs = [](const std::vector<int32_t>& v) {
    std::vector<int32_t> r;
    std::vector<int> lengths;
    for (int32_t x : v) {
      if (r.empty() || r.back() != x) {
        r.push_back(x);
        lengths.push_back(0);
      }
      ++lengths.back();
    }
    return std::make_pair(r, lengths);
  };
  auto [ra, la] = runs(a);
  ASSERT_EQ(ra, (std::vector<int32_t>{0, 2, 1, -1, 0}));
  EXPECT_EQ(la[1], 1) << "just pressed during exactly one step";
  EXPECT_EQ(la[3], 1) << "just released during exactly one step";
  EXPECT_EQ(listA.size(), 1u);
  // A tap (down and up before the same step) reads as just released for one step, never pressed.
  auto [rs, ls] = runs(s);
  ASSERT_EQ(rs, (std::vector<int32_t>{0, -1, 0}));
  EXPECT_EQ(ls[1], 1);
}
