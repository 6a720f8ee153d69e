/*
 * Follows touch points through PmTouchManager, from begin, move and end events to the pool of
 * reusable PmTouch objects. Events change a touch at once, while update() ages its state, records
 * press data, creates swipes and finally pools it, so the number of update() calls between events
 * decides what a test sees. Active touches sit in a list and an id cache that have to agree. The
 * input state reads 2 for just pressed, 1 for pressed, -1 for just released and 0 for released.
 */
#include <gtest/gtest.h>

#include <string>

#include "InputTestEnv.h"
#include "pebblemint/input/touch/PmTouch.h"
#include "pebblemint/input/touch/PmTouchManager.h"
#include "platform/events/Event.h"
#include "platform/system/Capabilities.h"

using platform::TouchEvent;

namespace {

// The manager is built after the base environment is up and destroyed before it goes down, so it
// does not outlive the globals it works with.
class PmTouchTest : public InputTestEnv {
 protected:
  pm::Ref<PmTouchManager> touches;
  void SetUp() override {
    InputTestEnv::SetUp();
    touches = pm::make<PmTouchManager>();
  }
  void TearDown() override {
    touches->destroy();
    InputTestEnv::TearDown();
  }
  // Calls the handlers directly, without a stage. The type is compared as a std::string so that
  // the text counts and not the pointer. No update() runs here; tests step the manager themselves.
  void send(const char* type, int id, double x = 0, double y = 0) {
    TouchEvent e(type);
    e.touchPointID = id;
    e.stageX = x;
    e.stageY = y;
    if (type == std::string(TouchEvent::TOUCH_BEGIN)) touches->handleTouchBegin(e);
    if (type == std::string(TouchEvent::TOUCH_MOVE)) touches->handleTouchMove(e);
    if (type == std::string(TouchEvent::TOUCH_END)) touches->handleTouchEnd(e);
  }
  int32_t status(int id) {
    PmTouch* t = touches->getByID(id);
    // 99 lies outside the input states, so a missing id cannot be mistaken for a released touch.
    return t ? t->input->current : 99;
  }
};

}  // namespace

TEST_F(PmTouchTest, Construction) {
  EXPECT_TRUE(touches->list.empty());
  EXPECT_EQ(touches->getFirst(), nullptr);
  EXPECT_EQ(touches->getByID(0), nullptr);
  EXPECT_EQ(PmTouchManager::maxTouchPoints, platform::Multitouch::maxTouchPoints);
  EXPECT_EQ(platform::Multitouch::inputMode, platform::MultitouchInputMode::TOUCH_POINT);
  auto t = pm::make<PmTouch>(6, 8, 5);
  EXPECT_EQ(t->get_touchPointID(), 5);
  // -1 marks a touch that no update has yet seen just pressed.
  EXPECT_EQ(t->justPressedTimeInTicks, -1);
  EXPECT_EQ(t->_globalScreenX, 6);
  EXPECT_EQ(t->screenY, 8);
  EXPECT_TRUE(t->get_released());
  EXPECT_FALSE(t->get_justReleased());
  t->destroy();
  // After destroy the input is gone, so the id and pressed getters have to answer with 0 and false
  // without it.
  EXPECT_EQ(t->input, nullptr);
  EXPECT_EQ(t->justPressedPosition, nullptr);
  EXPECT_EQ(t->get_touchPointID(), 0);
  EXPECT_FALSE(t->get_pressed());
}

TEST_F(PmTouchTest, LifeCycleOfOneTouchPoint) {
  PmG::game->ticks = 100;
  send(TouchEvent::TOUCH_BEGIN, 7, 10.9, 20.2);
  ASSERT_EQ(touches->list.size(), 1u);
  PmTouch* t = touches->getFirst();
  EXPECT_EQ(t->input->current, 2);
  touches->update();  // seen just pressed: position and time recorded
  EXPECT_EQ(t->input->current, 2);
  // Stage coordinates are truncated: 10.9 becomes 10.
  EXPECT_EQ(t->justPressedPosition->x, 10);
  EXPECT_EQ(t->justPressedPosition->y, 20);
  EXPECT_EQ(t->justPressedTimeInTicks, 100);
  EXPECT_EQ(touches->justStarted().size(), 1u);
  send(TouchEvent::TOUCH_MOVE, 7, 30, 40);
  PmG::game->ticks = 150;
  touches->update();
  EXPECT_EQ(t->input->current, 1);
  // The move changed the current position, but the press position stays where the touch began,
  // since it is recorded only in the just pressed state.
  EXPECT_EQ(t->justPressedPosition->x, 10);
  send(TouchEvent::TOUCH_END, 7, 999, 999);  // the end's coordinates are not used
  PmG::game->ticks = 300;
  touches->update();
  EXPECT_EQ(t->input->current, -1);
  EXPECT_EQ(touches->justReleased().size(), 1u);
  ASSERT_EQ(PmG::swipes.size(), 1u);
  EXPECT_EQ(PmG::swipes[0]->ID, 7);
  // The swipe refers to the touch's own press point, so a later press recorded on a reused touch
  // would show through it.
  EXPECT_EQ(PmG::swipes[0]->startPosition, t->justPressedPosition);
  EXPECT_DOUBLE_EQ(PmG::swipes[0]->endPosition->x, 30);
  EXPECT_DOUBLE_EQ(PmG::swipes[0]->endPosition->y, 40);
  // (300 - 100) ticks are 200 milliseconds, reported in seconds.
  EXPECT_DOUBLE_EQ(PmG::swipes[0]->get_duration(), 0.2);
  touches->update();  // ages to released; still listed for this step
  EXPECT_EQ(t->input->current, 0);
  EXPECT_EQ(touches->getByID(7), t);
  // A touch is pooled by the update that finds it already released, one step after it aged to 0.
  touches->update();  // pooled
  EXPECT_TRUE(touches->list.empty());
  EXPECT_EQ(touches->getByID(7), nullptr);
  ASSERT_EQ(touches->_inactiveTouches.size(), 1u);
  EXPECT_EQ(touches->_inactiveTouches[0].get(), t);
  EXPECT_EQ(PmG::swipes.size(), 1u);
  // The next touch point reuses the pooled touch, keeping its last press data.
  send(TouchEvent::TOUCH_BEGIN, 9, 1, 2);
  EXPECT_EQ(touches->getByID(9), t);
  EXPECT_TRUE(touches->_inactiveTouches.empty());
  EXPECT_EQ(t->input->current, 2);
  // Reuse resets the input state but not the press time; the next update() would overwrite it.
  EXPECT_EQ(t->justPressedTimeInTicks, 100);
}

// Begin and end arrive before a single update, so no step sees the touch just pressed and the
// swipe gets the initial press data: position 0 and time -1. The duration is then (499 - -1) /
// 1000 = 0.5.
TEST_F(PmTouchTest, TapCarriesThePreviousPressData) {
  PmG::game->ticks = 499;
  send(TouchEvent::TOUCH_BEGIN, 1, 5, 5);
  send(TouchEvent::TOUCH_END, 1);
  touches->update();
  EXPECT_EQ(status(1), -1);
  ASSERT_EQ(PmG::swipes.size(), 1u);
  EXPECT_EQ(PmG::swipes[0]->startPosition->x, 0);
  EXPECT_EQ(PmG::swipes[0]->_startTimeInTicks, -1);
  EXPECT_DOUBLE_EQ(PmG::swipes[0]->get_duration(), 0.5);
}

TEST_F(PmTouchTest, TwoTouchesEndingBeforeTheSameStep) {
  send(TouchEvent::TOUCH_BEGIN, 1, 1, 1);
  send(TouchEvent::TOUCH_BEGIN, 2, 2, 2);
  touches->update();
  send(TouchEvent::TOUCH_END, 1);
  send(TouchEvent::TOUCH_END, 2);
  touches->update();
  ASSERT_EQ(PmG::swipes.size(), 2u);
  // The update walks the list from the back, which lets it remove entries on the way. Swipes and
  // pooled touches therefore come out in reverse order of arrival.
  EXPECT_EQ(PmG::swipes[0]->ID, 2) << "the later-added touch first";
  EXPECT_EQ(PmG::swipes[1]->ID, 1);
  PmTouch* one = touches->getByID(1);
  PmTouch* two = touches->getByID(2);
  touches->update();
  touches->update();
  ASSERT_EQ(touches->_inactiveTouches.size(), 2u);
  EXPECT_EQ(touches->_inactiveTouches[0].get(), two);
  EXPECT_EQ(touches->_inactiveTouches[1].get(), one);
}

TEST_F(PmTouchTest, BeginForATouchAwaitingThePool) {
  send(TouchEvent::TOUCH_BEGIN, 4, 1, 1);
  touches->update();
  PmTouch* t = touches->getByID(4);
  send(TouchEvent::TOUCH_END, 4);
  touches->update();
  touches->update();
  EXPECT_EQ(status(4), 0);
  send(TouchEvent::TOUCH_BEGIN, 4, 3, 3);
  // The released touch is still listed and cached under id 4, so the begin revives it instead of
  // adding a second entry for the same id.
  EXPECT_EQ(touches->getByID(4), t);
  EXPECT_EQ(touches->list.size(), 1u);
  EXPECT_EQ(status(4), 2);
  // Pressed again while still pressed: stays pressed.
  touches->update();
  // Two updates are needed: the first keeps the just pressed state, the second ages it to 1.
  touches->update();
  send(TouchEvent::TOUCH_BEGIN, 4, 3, 3);
  EXPECT_EQ(status(4), 1);
}

TEST_F(PmTouchTest, UnknownIdsAreIgnored) {
  send(TouchEvent::TOUCH_MOVE, 3, 10, 10);
  send(TouchEvent::TOUCH_END, 3);
  EXPECT_TRUE(touches->list.empty());
  // A lookup for an unknown id must not leave an empty entry in the cache.
  EXPECT_TRUE(touches->_touchesCache.empty());
  touches->update();
  EXPECT_TRUE(PmG::swipes.empty());
}

TEST_F(PmTouchTest, ResetAndFocusLossPoolEverything) {
  send(TouchEvent::TOUCH_BEGIN, 1, 1, 1);
  send(TouchEvent::TOUCH_BEGIN, 2, 2, 2);
  touches->update();
  PmTouch* two = touches->getByID(2);
  touches->reset();
  EXPECT_TRUE(touches->list.empty());
  EXPECT_TRUE(touches->_touchesCache.empty());
  ASSERT_EQ(touches->_inactiveTouches.size(), 2u);
  for (auto& t : touches->_inactiveTouches) EXPECT_EQ(t->input->current, 0);
  // Id 1 was dropped from the cache by reset(), so its late move and end find nothing and no swipe
  // is made.
  send(TouchEvent::TOUCH_MOVE, 1, 5, 5);
  send(TouchEvent::TOUCH_END, 1);
  touches->update();
  EXPECT_TRUE(PmG::swipes.empty());
  // The pool works as a stack. reset() pooled touch 1 before touch 2, so touch 2 is handed out
  // first.
  send(TouchEvent::TOUCH_BEGIN, 8, 1, 1);
  EXPECT_EQ(touches->getByID(8), two) << "the most recently pooled touch";
  touches->onFocus();
  EXPECT_EQ(touches->list.size(), 1u);
  // Gaining focus leaves active touches alone; losing it pools them, because their end events may
  // not arrive.
  touches->onFocusLost();
  EXPECT_TRUE(touches->list.empty());
  EXPECT_EQ(touches->_inactiveTouches.size(), 2u);
}

TEST_F(PmTouchTest, JustStartedEmptiesTheGivenArray) {
  send(TouchEvent::TOUCH_BEGIN, 1, 1, 1);
  // Two unrelated touches are put in beforehand to show that the result replaces the contents
  // rather than being appended.
  std::vector<pm::Ref<PmTouch>> given = {pm::make<PmTouch>(), pm::make<PmTouch>()};
  auto& out = touches->justStarted(given);
  EXPECT_EQ(&out, &given);
  ASSERT_EQ(given.size(), 1u);
  EXPECT_EQ(given[0].get(), touches->getByID(1));
  touches->justReleased(given);
  // No touch was just released, and the array is still emptied, so the earlier result does not
  // linger.
  EXPECT_TRUE(given.empty());
}

TEST_F(PmTouchTest, StagePositionThroughTheGameAndScale) {
  PmG::game->x = 20;
  PmG::game->y = 10;
  setScale(2, 2);
  send(TouchEvent::TOUCH_BEGIN, 1, 125.9, 51);
  PmTouch* t = touches->getByID(1);
  EXPECT_DOUBLE_EQ(t->displayPoint.x, 105.9 - 0.9);  // stage coordinates truncated first
  // 125 - 20 = 105 in game coordinates, and 105 / 2 = 52.5 truncates to 52. For y, (51 - 10) / 2 =
  // 20.5 gives 20.
  EXPECT_EQ(t->_globalScreenX, 52);
  EXPECT_EQ(t->_globalScreenY, 20);
  // A scale without area keeps the last position.
  setScale(0, 0);
  send(TouchEvent::TOUCH_MOVE, 1, 300, 300);
  EXPECT_EQ(t->_globalScreenX, 52);
}

// Through the application's stage; destroy removes the listeners.
TEST(PmTouchStage, EventsThroughTheStageAndDestroy) {
  platform::RunOptions o;
  o.headless = true;
  o.frames = 1;
  platform::Lib::reset();
  platform::Lib::configure(o);
  // The counts are taken inside the create callback, where the stage exists, and checked after the
  // library has been reset.
  size_t before = 0, after = 0;
  platform::Lib::create(
      [&] {
        PmG::scaleMode->scale->set(1, 1);
        auto m = pm::make<PmTouchManager>();
        platform::Stage* st = platform::Lib::stage();
        TouchEvent begin(TouchEvent::TOUCH_BEGIN);
        begin.touchPointID = 3;
        st->dispatchEvent(begin);
        before = m->list.size();
        m->destroy();
        EXPECT_FALSE(st->hasEventListener(TouchEvent::TOUCH_BEGIN));
        EXPECT_FALSE(st->hasEventListener(TouchEvent::TOUCH_MOVE));
        EXPECT_FALSE(st->hasEventListener(TouchEvent::TOUCH_END));
        // The same event is sent again to show that a destroyed manager no longer receives it.
        st->dispatchEvent(begin);
        after = m->list.size();
      },
      320, 180, 60, 0, platform::Lib::HARDWARE, "test");
  platform::Lib::reset();
  EXPECT_EQ(before, 1u);
  EXPECT_EQ(after, 0u);
}
