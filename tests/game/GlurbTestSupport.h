#pragma once
// Test support for glurbs: the harness match around every test, with the engine's globals the
// glurbs read (logical size, shared random generator, graphics cache, no sound) set and put back.
#include <gtest/gtest.h>

#include "TestDirs.h"
#include "game/AttackFunctions.h"
#include "game/GlurbCharacter.h"
#include "game/GlurbHarness.h"
#include "game/LifetimeStats.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "platform/assets/Assets.h"

// A glurb whose kind does only what the base leaves to it: gravity, and the animation picked
// from flags the test sets.
class StepGlurb : public GlurbCharacter {
  PM_CLASS(StepGlurb)
 public:
  bool left = false, right = false, jump = false;
  void construct(double x, double y, int32_t id, const pm::Ref<GameSettings>& s, GameState* g) {
    GlurbCharacter::construct(x, y, id, s, g);
  }
  void movementUpdate(double e) override { velocity->set_y(velocity->y + gravity * e); }
  void animationUpdate(double e) override { realAnimationUpdate(e, left, right, jump); }
};

class GlurbTest : public ::testing::Test {
 protected:
  glurbharness::HarnessMatch match;

  void SetUp() override {
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    if (PmG::bitmap) PmG::bitmap->reset();
    savedRandom_ = PmG::random;
    PmG::random = pm::make<PmRandom>(12345);
    savedSound_ = PmG::sound;
    PmG::sound = nullptr;
    savedW_ = PmG::width;
    savedH_ = PmG::height;
    PmG::width = 320;
    PmG::height = 180;
    CharacterDataMap::setInstance(CharacterDataMap::fromXml(glurbharness::rosterXml()));
    // Pictures of the right sizes in the graphics cache, whether the content has landed or not.
    glurbharness::cachePictures();
    AttackFunctions::registerScript("harness_still",
                                    [](double, const pm::Ref<PmTypedGroup>& g, GlurbCharacter*) { return g; });
    match.build();
  }

  void TearDown() override {
    match.teardown();
    AttackFunctions::unregisterScript("harness_still");
    CharacterDataMap::setInstance(nullptr);
    PmG::random = savedRandom_;
    PmG::sound = savedSound_;
    PmG::width = savedW_;
    PmG::height = savedH_;
    if (PmG::bitmap) PmG::bitmap->reset();
    platform::Assets::setRoot("");
  }

  // A test glurb for player `id` playing the first glurb of `picks`, added to the match.
  pm::Ref<StepGlurb> stepGlurb(int32_t id, std::vector<int32_t> picks, double x = 100, double y = 143) {
    while (match.settings->picks.size() <= static_cast<size_t>(id)) match.settings->picks.push_back({});
    match.settings->picks[static_cast<size_t>(id)] = std::move(picks);
    auto g = pm::make<StepGlurb>(x, y, id, match.settings, match.state.get());
    match.add(g);
    return g;
  }

  // Steps the match until the glurb stands on the floor, its landing over (at most 2 s).
  void settle(GlurbCharacter* g) {
    for (int i = 0; i < 120 && !(g->footIsOnFloor && g->velocity->y == 0 && g->isLanded && g->landTimer == 0); ++i)
      match.step();
  }

 private:
  pm::Ref<PmRandom> savedRandom_;
  pm::Ref<SoundFrontEnd> savedSound_;
  int32_t savedW_ = 0, savedH_ = 0;
};
