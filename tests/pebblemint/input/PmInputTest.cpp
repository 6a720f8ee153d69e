/*
 * Checks a single input cell, whose current value is 0 for released, 2 for just pressed, 1 for
 * pressed and -1 for just released. press() and release() change current and keep the value before
 * in last; update() then ends a one-step state once both fields agree. The tests go through the
 * transitions as tables and then through timelines in which events arrive ahead of each step's
 * update.
 */
#include <gtest/gtest.h>

#include "pebblemint/input/PmInput.h"

namespace {
pm::Ref<PmInput> cell(int32_t current, int32_t last = 0) {
  auto c = pm::make<PmInput>(7);
  c->current = current;
  c->last = last;
  return c;
}
}  // namespace

TEST(PmInput, FreshCellIsReleased) {
  auto c = pm::make<PmInput>(65);
  EXPECT_EQ(c->ID, 65);
  EXPECT_EQ(c->current, 0);
  EXPECT_EQ(c->last, 0);
  EXPECT_TRUE(c->get_released());
  EXPECT_FALSE(c->get_justReleased());
  EXPECT_FALSE(c->get_pressed());
  EXPECT_FALSE(c->get_justPressed());
}

TEST(PmInput, PressAndReleaseTransitions) {
  struct Case {
    int32_t before, afterPress, afterRelease;
  } cases[] = {{-1, 2, 0}, {0, 2, 0}, {1, 1, -1}, {2, 1, -1}};
  // The 5 in last is a value no transition yields, so finding k.before there proves that the call
  // wrote it. A second press turns 2 into 1, and releasing a cell that is already up gives 0, not
  // another -1.
  for (const auto& k : cases) {
    auto p = cell(k.before, 5);
    p->press();
    EXPECT_EQ(p->current, k.afterPress) << k.before;
    EXPECT_EQ(p->last, k.before);
    auto r = cell(k.before, 5);
    r->release();
    EXPECT_EQ(r->current, k.afterRelease) << k.before;
    EXPECT_EQ(r->last, k.before);
  }
}

TEST(PmInput, UpdateTransitionsOnEveryPair) {
  for (int32_t last = -1; last <= 2; ++last)
    for (int32_t current = -1; current <= 2; ++current) {
      auto c = cell(current, last);
      c->update();
      int32_t expected = current;
      // After a press the pair is last 0, current 2: the first update keeps 2 and copies it into
      // last, and the second finds 2 and 2 and gives 1. That is why a one-step state is visible
      // for one whole step.
      if (last == -1 && current == -1) expected = 0;
      if (last == 2 && current == 2) expected = 1;
      EXPECT_EQ(c->current, expected) << last << "," << current;
      EXPECT_EQ(c->last, expected) << last << "," << current;
    }
}

TEST(PmInput, HasStateAndProperties) {
  struct Case {
    int32_t current;
    bool released, pressed, justPressed, justReleased;
  } cases[] = {{-1, true, false, false, true}, {0, true, false, false, false},
               {1, false, true, false, false}, {2, false, true, true, false}};
  // Pressed holds for 1 and 2, released for 0 and -1, so each one-step state also counts as its
  // lasting one. A state outside -1 to 2 is answered with false.
  for (const auto& k : cases) {
    auto c = cell(k.current);
    EXPECT_EQ(c->hasState(0), k.released) << k.current;
    EXPECT_EQ(c->hasState(1), k.pressed) << k.current;
    EXPECT_EQ(c->hasState(2), k.justPressed) << k.current;
    EXPECT_EQ(c->hasState(-1), k.justReleased) << k.current;
    EXPECT_EQ(c->get_released(), k.released);
    EXPECT_EQ(c->get_pressed(), k.pressed);
    EXPECT_EQ(c->get_justPressed(), k.justPressed);
    EXPECT_EQ(c->get_justReleased(), k.justReleased);
    for (int32_t bad : {3, -2, 100, INT32_MIN}) EXPECT_FALSE(c->hasState(bad));
  }
}

// What each step sees, for events arriving before the steps (each step begins with update).
TEST(PmInput, StepTimelines) {
  using Events = std::vector<std::vector<char>>;  // per step: 'd' down, 'u' up, before its update
  struct Case {
    const char* name;
    Events events;
    std::vector<int32_t> seen;
  } cases[] = {
      {"stroke", {{'d'}, {}, {}, {'u'}, {}}, {2, 1, 1, -1, 0}},
      // A tap within one step reads as just released for one step, never as pressed.
      {"tap", {{'d', 'u'}, {}, {}}, {-1, 0, 0}},
      // Key repeat before the step: pressed at once, never just pressed.
      {"two downs", {{'d', 'd'}, {}}, {1, 1}},
      {"down while held", {{'d'}, {'d'}, {}}, {2, 1, 1}},
      {"up while released", {{'u'}, {'u'}}, {0, 0}},
      {"release and press again while held", {{'d'}, {}, {'u', 'd'}, {}}, {2, 1, 2, 1}},
      {"up on just released", {{'d'}, {'u'}, {'u'}}, {2, -1, 0}},
  };
  for (const auto& k : cases) {
    auto c = pm::make<PmInput>(1);
    std::vector<int32_t> seen;
    for (const auto& step : k.events) {
      for (char e : step) e == 'd' ? c->press() : c->release();
      c->update();
      seen.push_back(c->current);
    }
    EXPECT_EQ(seen, k.seen) << k.name;
  }
}

// Both fields go to 0, so unlike release() a reset leaves no just released step behind.
TEST(PmInput, ResetGivesReleasedAtOnce) {
  for (int32_t s : {-1, 0, 1, 2}) {
    auto c = cell(s, 2);
    c->reset();
    EXPECT_EQ(c->current, 0);
    EXPECT_EQ(c->last, 0);
    c->update();
    EXPECT_EQ(c->current, 0);
  }
}
