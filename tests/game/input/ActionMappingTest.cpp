// The five kinds of action mapping: buttons, axis halves, keys, hat positions and chords.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "PadTestSupport.h"
#include "game/glurbInput/AxisMapping.h"
#include "game/glurbInput/ButtonMapping.h"
#include "game/glurbInput/HatMapping.h"
#include "game/glurbInput/KeyMapping.h"
#include "game/glurbInput/MultiButtonMapping.h"

using inputtest::PadTest;

class ActionMappingTest : public PadTest {};

TEST_F(ActionMappingTest, ButtonFollowsThePollAndAnswersTheSameWithinAStep) {
  addPad(3);
  auto m = pm::make<ButtonMapping>(2);
  m->setPadID(3);
  EXPECT_FALSE(m->pressed());  // before the first poll
  EXPECT_FALSE(m->justPressed());
  step(3, {{2, true}});
  EXPECT_TRUE(m->pressed());
  EXPECT_TRUE(m->justPressed());
  EXPECT_TRUE(m->justPressed());  // asked twice: the same answer
  EXPECT_FALSE(m->justReleased());
  step(3);
  EXPECT_TRUE(m->pressed());
  EXPECT_FALSE(m->justPressed());
  step(3, {{2, false}});
  EXPECT_FALSE(m->pressed());
  EXPECT_TRUE(m->justReleased());
  // Another pad, an index the pad lacks and a mapping never given a pad are silent.
  auto other = pm::make<ButtonMapping>(40);
  other->setPadID(3);
  EXPECT_FALSE(other->pressed());
  auto none = pm::make<ButtonMapping>(2);
  step(3, {{2, true}});
  EXPECT_FALSE(none->pressed());
  EXPECT_FALSE(none->justPressed());
}

TEST_F(ActionMappingTest, AxisHalvesCrossTheirDeadZone) {
  addPad(0);
  struct Case {
    int direction;
    double deadzone, previous, current;
    bool held, pressed, released;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const Case cases[] = {
      {1, 0.5, 0.5, 0.6, true, true, false},     // crossing upwards
      {1, 0.5, 0.4, 0.5, false, false, false},   // reaching the threshold is not crossing it
      {-1, 0.5, -0.5, -0.6, true, true, false},  // the negative half
      {-1, 0.5, -0.7, -0.5, false, false, true},
      {1, 0.5, 0.9, 0.2, false, false, true},
      {1, -0.5, 0.0, 0.0, true, false, false},   // a negative dead zone holds at rest
      {1, 0.0, 0.0, 0.0, false, false, false},   // dead zone 0: not at 0 ...
      {1, 0.0, 0.0, 0.01, true, true, false},    // ... but above it
      {0, 0.5, 0.0, 0.7, true, true, false},     // direction 0 reads the positive half
      {1, nan, 0.0, 0.9, false, false, false},   // an unreadable dead zone never fires
  };
  for (const Case& c : cases) {
    auto m = pm::make<AxisMapping>(1, c.direction, c.deadzone);
    m->setPadID(0);
    step(0, {}, {{1, c.previous}});
    step(0, {}, {{1, c.current}});
    SCOPED_TRACE(std::to_string(c.direction) + " " + std::to_string(c.deadzone) + " " + std::to_string(c.previous) +
                 " -> " + std::to_string(c.current));
    EXPECT_EQ(m->pressed(), c.held);
    EXPECT_EQ(m->justPressed(), c.pressed);
    EXPECT_EQ(m->justReleased(), c.released);
  }
}

TEST_F(ActionMappingTest, KeysFireThroughTheEngineKeyboardInAnyLetterCase) {
  auto upper = pm::make<KeyMapping>("SPACE");
  auto lower = pm::make<KeyMapping>("space");
  auto unknown = pm::make<KeyMapping>("NOSUCHKEY");
  auto any = pm::make<KeyMapping>("ANY");
  keyStep({"SPACE"});
  EXPECT_TRUE(upper->justPressed());
  EXPECT_TRUE(upper->pressed());
  EXPECT_TRUE(lower->justPressed());
  EXPECT_FALSE(unknown->pressed());
  EXPECT_FALSE(any->pressed());
  EXPECT_FALSE(any->justPressed());
  keyStep();
  EXPECT_TRUE(upper->pressed());
  EXPECT_FALSE(upper->justPressed());
  keyStep({}, {"SPACE"});
  EXPECT_FALSE(upper->pressed());
  EXPECT_TRUE(lower->justReleased());
  EXPECT_FALSE(upper->equal(lower.get()));  // letter case counts for equality
  EXPECT_TRUE(upper->equal(pm::make<KeyMapping>("SPACE").get()));
}

TEST_F(ActionMappingTest, HatMappingsReadThePadsHatPosition) {
  GlurbPad& pad = addPad(0, 4, 8);
  pad.hatXAxis = 6;
  pad.hatYAxis = 7;
  auto left = pm::make<HatMapping>(true, -1);
  auto up = pm::make<HatMapping>(false, -1);
  auto centreX = pm::make<HatMapping>(true, 0);
  for (auto* m : {left.get(), up.get(), centreX.get()}) m->setPadID(0);
  step(0);
  EXPECT_FALSE(left->pressed());
  EXPECT_TRUE(centreX->pressed());
  step(0, {}, {{6, -1.0}});
  EXPECT_TRUE(left->pressed());
  EXPECT_TRUE(left->justPressed());
  EXPECT_FALSE(up->pressed());  // the other axis of the hat
  EXPECT_TRUE(centreX->justReleased());
  step(0);
  EXPECT_TRUE(left->pressed());
  EXPECT_FALSE(left->justPressed());
  step(0, {}, {{6, 0.0}, {7, -1.0}});
  EXPECT_FALSE(left->pressed());
  EXPECT_TRUE(left->justReleased());
  EXPECT_TRUE(up->justPressed());
  // A pad without a hat stands at the centre.
  addPad(1);
  auto noHat = pm::make<HatMapping>(true, 1);
  noHat->setPadID(1);
  step(1);
  EXPECT_FALSE(noHat->pressed());
}

TEST_F(ActionMappingTest, ChordNeedsEveryButtonToGoDownWithinItsWindow) {
  addPad(0);
  auto run = [&](const std::vector<std::map<int, bool>>& steps) {
    auto chord = pm::make<MultiButtonMapping>(std::vector<int>{1, 2}, 3);
    chord->setPadID(0);
    GlurbInput::pads[0]->currentButtons.clear();
    int wentDown = -1;
    for (size_t i = 0; i < steps.size(); ++i) {
      step(0, steps[i]);
      if (chord->justPressed() && wentDown < 0) wentDown = static_cast<int>(i);
    }
    return wentDown;
  };
  EXPECT_EQ(run({{{1, true}}, {}, {{2, true}}}), 2);        // second button two steps later
  EXPECT_EQ(run({{{1, true}}, {}, {}, {{2, true}}}), -1);   // three steps later: too late
  EXPECT_EQ(run({{{1, true}, {2, true}}}), 0);              // both in one step
  EXPECT_EQ(run({{{1, true}}, {}, {}, {}, {}, {{2, true}}}), -1);  // the first held for long
}

TEST_F(ActionMappingTest, ChordClearsWhenAButtonGoesUpWhetherOrNotReleaseIsAsked) {
  addPad(0);
  auto swap = pm::make<MultiButtonMapping>(std::vector<int>{0, 3}, 3);
  swap->setPadID(0);
  step(0, {{0, true}, {3, true}});
  EXPECT_TRUE(swap->justPressed());
  EXPECT_TRUE(swap->pressed());
  step(0, {{3, false}});
  // Nobody asks justReleased of a swap chord: its justPressed still sees the button go up.
  EXPECT_FALSE(swap->justPressed());
  EXPECT_FALSE(swap->pressed());
  step(0, {{3, true}});
  EXPECT_TRUE(swap->justPressed());  // and it can go down again

  // A jump chord asked held, pressed and released in that order reports its release.
  auto jump = pm::make<MultiButtonMapping>(std::vector<int>{1, 2}, 3);
  jump->setPadID(0);
  step(0, {{1, true}, {2, true}});
  EXPECT_TRUE(jump->pressed() || jump->justPressed());
  step(0, {{2, false}});
  EXPECT_FALSE(jump->pressed());
  EXPECT_FALSE(jump->justPressed());
  EXPECT_TRUE(jump->justReleased());
  step(0);
  EXPECT_FALSE(jump->justReleased());
}

TEST_F(ActionMappingTest, ChordHistoryCountsQuestionsAndClonesStartFresh) {
  addPad(0);
  auto chord = pm::make<MultiButtonMapping>(std::vector<int>{1, 2}, 3);
  chord->setPadID(0);
  step(0, {{1, true}});
  chord->justPressed();
  step(0);
  chord->justPressed();
  chord->justPressed();  // a second question in one step records a second row ...
  step(0, {{2, true}});
  EXPECT_FALSE(chord->justPressed());  // ... so the row of button 1 has left the window
  auto copy = chord->clone();
  EXPECT_EQ(static_cast<MultiButtonMapping&>(*copy).delay(), 3);
  EXPECT_TRUE(chord->equal(copy.get()));
  EXPECT_TRUE(pm::make<MultiButtonMapping>(std::vector<int>{2, 1}, 5)->equal(chord.get()));
  EXPECT_FALSE(pm::make<MultiButtonMapping>(std::vector<int>{1, 1}, 3)->equal(chord.get()));
  copy->setPadID(0);
  step(0, {{1, false}, {2, false}});
  step(0, {{1, true}, {2, true}});
  EXPECT_TRUE(copy->justPressed());
  EXPECT_TRUE(chord->justPressed());  // equal() changed neither
}

TEST_F(ActionMappingTest, TypesLabelsAndEquality) {
  struct Row {
    pm::Ref<ActionMapping> m;
    const char *type, *label;
  };
  const Row rows[] = {
      {pm::make<ButtonMapping>(7), "button", "# 7"},
      {pm::make<AxisMapping>(2, -1, 0.5), "axis", "[ 2"},
      {pm::make<AxisMapping>(2, 1, 0.5), "axis", "] 2"},
      {pm::make<AxisMapping>(3, 0, 0.5), "axis", "{ 3"},
      {pm::make<AxisMapping>(3, 1, 0.5), "axis", "} 3"},
      {pm::make<KeyMapping>("Z"), "key", "Z"},
      {pm::make<HatMapping>(false, -1), "hat", "^"},
      {pm::make<HatMapping>(false, 1), "hat", "`"},
      {pm::make<HatMapping>(true, -1), "hat", "<"},
      {pm::make<HatMapping>(true, 1), "hat", ">"},
      {pm::make<MultiButtonMapping>(std::vector<int>{1, 2, 5}, 3), "multibutton", "#1+2+5"},
  };
  for (const Row& r : rows) {
    EXPECT_EQ(r.m->getType(), r.type);
    EXPECT_EQ(r.m->toString(), r.label);
    EXPECT_EQ(r.m->clone()->toString(), r.label);
  }
  auto axis0 = pm::make<AxisMapping>(1, 0, 0.5);
  EXPECT_FALSE(axis0->equal(pm::make<AxisMapping>(1, 0, 0.5).get()));  // direction 0 never matches
  EXPECT_TRUE(pm::make<AxisMapping>(1, 1, 0.5)->equal(pm::make<AxisMapping>(1, 3, 0.2).get()));
  EXPECT_FALSE(pm::make<ButtonMapping>(1)->equal(pm::make<AxisMapping>(1, 1, 0.5).get()));
  EXPECT_FALSE(pm::make<ButtonMapping>(1)->equal(nullptr));
}
