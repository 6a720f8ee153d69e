// A headless scripted fight with every glurb of the shipped roster and the shipped attack file:
// two local glurbs of the entry on the harness stage walk at each other, jump, turn and attack
// over and over for several seconds, with the match's attack passes running. Every attack script,
// every definition it reaches and every event those fire runs without an error.
#include "game/AttackTestSupport.h"
#include "game/GlurbCharacter_Local.h"
#include "game/glurbInput/PlayerInputObject.h"

namespace {

class ShippedFight : public AttackTest {
 protected:
  void SetUp() override {
    AttackTest::SetUp();
    CharacterDataMap::setInstance(nullptr);
    AttackDataMap::setInstance(nullptr);
    roster = CharacterDataMap::get_Instance();  // the shipped files, checked against each other
  }
  CharacterDataMap* roster = nullptr;
};

// The scripted player: unmapped input whose flags the fight sets each step.
void script(PlayerInputObject& in, int step, int player, double selfX, double otherX) {
  int k = step + player * 7;
  bool towards = otherX > selfX;
  bool walk = (k / 40) % 3 != 2;  // walk two beats, stand one
  in.left = walk && !towards;
  in.right = walk && towards;
  if ((k / 90) % 2 == 1) std::swap(in.left, in.right);  // sometimes away, to turn
  in.attackPressed = k % 23 == 0;
  in.attackDown = in.attackPressed;
  in.jumpPressed = k % 67 == 10;
  in.jumpDown = k % 67 >= 10 && k % 67 < 25;
  in.downDown = k % 150 > 140;
  in.swapPressed = false;
}

TEST_F(ShippedFight, EveryGlurbOfTheRosterFightsWithItsAttacks) {
  ASSERT_EQ(roster->array.size(), 32u);
  for (const auto& entry : roster->array) {
    SCOPED_TRACE(entry->name);
    match.teardown();
    match.build();
    match.settings->options->Stock = 99;
    match.settings->picks = {{entry->index}, {entry->index}};
    pm::Ref<PlayerInputObject> inputs[2] = {pm::make<PlayerInputObject>(), pm::make<PlayerInputObject>()};
    pm::Ref<GlurbCharacter_Local> glurbs[2];
    for (int p = 0; p < 2; ++p) {
      glurbs[p] = pm::make<GlurbCharacter_Local>(p == 0 ? 110.0 : 200.0, 100.0, p, inputs[p], match.settings,
                                                 match.state.get());
      match.add(glurbs[p]);
    }
    int spawned = 0;
    for (int step = 0; step < 600; ++step) {
      for (int p = 0; p < 2; ++p)
        script(*inputs[p], step, p, glurbs[p]->x, glurbs[1 - p]->x);
      ASSERT_NO_THROW(match.step()) << "step " << step;
      spawned = std::max(spawned, glurbs[0]->attackGroup->length);
    }
    EXPECT_GE(glurbs[0]->statsOf(entry->index)->timesAttacked, 2);
    EXPECT_GT(spawned, 0);
  }
}

}  // namespace
