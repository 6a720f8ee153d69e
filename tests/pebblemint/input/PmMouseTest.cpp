/*
 * Tests the mouse, its three buttons, the drawn cursor and the swipes that releases produce.
 * Handlers store button and wheel events, and update() then reads the pointer, converts it to game
 * coordinates and moves the buttons on by one step; a button found just released adds a swipe to
 * PmG::swipes. Most tests call the handlers directly and place the pointer through the fixture.
 * The mouse must be published as PmG::mouse first, since the buttons consult it. The last test
 * uses a real stage and checks that destroy() removes the listeners.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "InputTestEnv.h"
#include "core/Trace.h"
#include "pebblemint/input/mouse/GraphicCursor.h"
#include "pebblemint/input/mouse/PmMouseButton.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/system/replay/MouseRecord.h"
#include "platform/events/Event.h"
#include "platform/system/System.h"

using platform::MouseEvent;

namespace {
MouseEvent ev(const char* type, int delta = 0) {
  MouseEvent e(type);
  e.delta = delta;
  return e;
}
// Calls the button's handler without going through the stage, so each test decides exactly which
// events fall between two updates.
void down(PmMouseButton& b) {
  auto e = ev(MouseEvent::MOUSE_DOWN);
  b.onDown(e);
}
void up(PmMouseButton& b) {
  auto e = ev(MouseEvent::MOUSE_UP);
  b.onUp(e);
}
}  // namespace

using PmMouseTest = InputTestEnv;

TEST_F(PmMouseTest, Construction) {
  PmMouse& m = makeMouse();
  EXPECT_EQ(m._leftButton->ID, -1);
  EXPECT_EQ(m._middleButton->ID, -2);
  EXPECT_EQ(m._rightButton->ID, -3);
  EXPECT_EQ(m._leftButton->justPressedTimeInTicks, -1);
  // The drawn cursor lies under the pointer, so if its container took mouse events it would be the
  // target of clicks in place of what is below it.
  EXPECT_FALSE(m.cursorContainer->mouseEnabled);
  EXPECT_FALSE(m.cursorContainer->mouseChildren);
  EXPECT_EQ(m._cursor, nullptr);
  EXPECT_FALSE(platform::Mouse::visible());
  EXPECT_TRUE(m.enabled);
  EXPECT_TRUE(m.visible);
  EXPECT_EQ(PmMouseButton::getByID(-2), m._middleButton.get());
  EXPECT_EQ(PmMouseButton::getByID(-1), m._leftButton.get());
  EXPECT_EQ(PmMouseButton::getByID(-3), m._rightButton.get());
  // Button IDs are negative, -1 to -3. Zero and positive IDs find no button and give null.
  EXPECT_EQ(PmMouseButton::getByID(0), nullptr);
  EXPECT_EQ(PmMouseButton::getByID(1), nullptr);
}

TEST_F(PmMouseTest, UpdateReadsThePointerThroughTheScale) {
  PmMouse& m = makeMouse();
  setScale(3, 3);
  PmG::game->x = 30;  // the game stands at its offset in the window
  // The game's offset comes off first, then the scale divides and the fraction is dropped: (331 -
  // 30) / 3 = 100.33 gives 100, and 95 / 3 = 31.67 gives 31. The cursor container takes the value
  // before the division, 301, as it is not scaled with the game.
  pointerAt(30 + 301, 95);
  m.update();
  EXPECT_EQ(m._globalScreenX, 100);
  EXPECT_EQ(m._globalScreenY, 31);
  EXPECT_EQ(m.screenX, 100);
  EXPECT_EQ(m.x, 100);
  // The cursor follows the unscaled pointer while visible.
  EXPECT_DOUBLE_EQ(m.cursorContainer->x, 301);
  EXPECT_DOUBLE_EQ(m.cursorContainer->y, 95);
  m.set_visible(false);
  pointerAt(30 + 3, 3);
  m.update();
  EXPECT_EQ(m._globalScreenX, 1);
  // While hidden, the cursor container is not moved, so it still stands where the last visible
  // update put it. The game position has gone on to 1.
  EXPECT_DOUBLE_EQ(m.cursorContainer->x, 301);
}

TEST_F(PmMouseTest, NoAreaKeepsTheLastPosition) {
  PmMouse& m = makeMouse();
  pointerAt(40, 20);
  m.update();
  EXPECT_EQ(m._globalScreenX, 40);
  setScale(0, 0);  // a 0 x 0 window measures to scale (0, 0)
  pointerAt(80, 80);
  // Dividing by a scale of 0 gives no usable position, so update() leaves the old one, (40, 20),
  // in place.
  m.update();
  EXPECT_EQ(m._globalScreenX, 40);
  EXPECT_EQ(m._globalScreenY, 20);
}

TEST_F(PmMouseTest, Wheel) {
  PmMouse& m = makeMouse();
  auto w3 = ev(MouseEvent::MOUSE_WHEEL, 3);
  m.onMouseWheel(w3);
  // The wheel value lasts for the one step whose update follows the event; the next update clears
  // it. Two events before an update are not added up: 1 and then -2 read as -2, not -1.
  m.update();
  EXPECT_EQ(m.wheel, 3);
  m.update();
  EXPECT_EQ(m.wheel, 0);
  auto w1 = ev(MouseEvent::MOUSE_WHEEL, 1);
  auto wm2 = ev(MouseEvent::MOUSE_WHEEL, -2);
  m.onMouseWheel(w1);
  m.onMouseWheel(wm2);
  m.update();
  EXPECT_EQ(m.wheel, -2) << "the latest event wins";
  m.enabled = false;
  m.onMouseWheel(w3);
  m.update();
  EXPECT_EQ(m.wheel, 0);
}

TEST_F(PmMouseTest, LeavingReleasesRightAndMiddleOnly) {
  PmMouse& m = makeMouse();
  down(*m._leftButton);
  down(*m._middleButton);
  down(*m._rightButton);
  // Two updates bring the buttons from just pressed to pressed. Leaving then sets right and middle
  // to -1, while the left button stays held until it gets a mouse-up of its own.
  m.update();
  m.update();
  platform::Event leave(platform::Event::MOUSE_LEAVE);
  m.onMouseLeave(leave);
  m.update();
  EXPECT_TRUE(m.get_pressed());
  EXPECT_TRUE(m.get_justReleasedRight());
  EXPECT_TRUE(m.get_justReleasedMiddle());
  EXPECT_FALSE(m.get_pressedRight());
}

TEST_F(PmMouseTest, PressStepReleaseStepMakesOneSwipe) {
  PmMouse& m = makeMouse();
  PmG::game->ticks = 1000;
  pointerAt(10, 20);
  down(*m._leftButton);
  // The pointer is read before the buttons are updated, so the press is stored at (10, 20), the
  // position of this same step. In the other order it would get the position of the step before.
  m.update();
  EXPECT_TRUE(m.get_justPressed());
  EXPECT_EQ(m.get_justPressedTimeInTicks(), 1000);
  EXPECT_EQ(m._leftButton->justPressedPosition->x, 10);
  EXPECT_EQ(m._leftButton->justPressedPosition->y, 20);
  EXPECT_TRUE(PmG::swipes.empty());
  PmG::game->ticks = 1500;
  pointerAt(13, 24);
  up(*m._leftButton);
  m.update();
  EXPECT_TRUE(m.get_justReleased());
  ASSERT_EQ(PmG::swipes.size(), 1u);
  // The swipe runs from (10, 20) to (13, 24), a distance of 5, and lasts (1500 - 1000) / 1000 =
  // 0.5 seconds. The reference remains good below because PmG::swipes still holds the swipe.
  PmSwipe& s = *PmG::swipes[0];
  EXPECT_EQ(s.ID, -1);
  EXPECT_EQ(s.startPosition, m._leftButton->justPressedPosition) << "the button's own point";
  EXPECT_DOUBLE_EQ(s.endPosition->x, 13);
  EXPECT_DOUBLE_EQ(s.endPosition->y, 24);
  EXPECT_DOUBLE_EQ(s.get_distance(), 5);
  EXPECT_DOUBLE_EQ(s.get_duration(), 0.5);
  m.update();
  EXPECT_EQ(PmG::swipes.size(), 1u) << "the game object empties the list, not the mouse";
  // A later press moves the start of a swipe still held.
  pointerAt(50, 60);
  down(*m._leftButton);
  m.update();
  // The swipe shares its start point with the button and has no copy, so code that keeps a swipe
  // past the next press must copy the start itself.
  EXPECT_EQ(s.startPosition->x, 50);
}

TEST_F(PmMouseTest, TapWithinOneStepCarriesThePreviousPress) {
  PmMouse& m = makeMouse();
  PmG::game->ticks = 700;
  pointerAt(9, 9);
  down(*m._rightButton);
  up(*m._rightButton);
  m.update();
  EXPECT_FALSE(m.get_justPressedRight());
  EXPECT_FALSE(m.get_pressedRight());
  EXPECT_TRUE(m.get_justReleasedRight());
  ASSERT_EQ(PmG::swipes.size(), 1u);
  EXPECT_EQ(PmG::swipes[0]->ID, -3);
  // The press never showed as just pressed in an update, so the button kept its starting values,
  // position (0, 0) and time -1. The duration is counted from that -1: (700 + 1) / 1000 = 0.701.
  EXPECT_EQ(PmG::swipes[0]->startPosition->x, 0);
  EXPECT_EQ(PmG::swipes[0]->_startTimeInTicks, -1);
  EXPECT_DOUBLE_EQ(PmG::swipes[0]->get_duration(), 0.701);
  EXPECT_EQ(m.get_justPressedTimeInTicksRight(), -1);
}

TEST_F(PmMouseTest, DisabledMouseDropsButtonEvents) {
  PmMouse& m = makeMouse();
  m.enabled = false;
  down(*m._leftButton);
  m.update();
  EXPECT_FALSE(m.get_pressed());
  EXPECT_EQ(m.get_justPressedTimeInTicks(), -1);
  m.enabled = true;
  down(*m._leftButton);
  m.update();
  m.enabled = false;
  // This mouse-up is dropped, but update() still runs, so the button goes from 2 to 1 and stays
  // there. Enabling the mouse does not make up for the lost event; it takes another mouse-up.
  up(*m._leftButton);
  m.update();
  EXPECT_TRUE(m.get_pressed()) << "released while disabled: stays pressed";
  m.enabled = true;
  up(*m._leftButton);
  m.update();
  EXPECT_TRUE(m.get_justReleased());
}

TEST_F(PmMouseTest, ResetReleasesWithoutASwipe) {
  PmMouse& m = makeMouse();
  down(*m._middleButton);
  m.update();
  // The reset puts the button straight to 0, so the mouse-up that follows finds it already
  // released and gives no -1, and without a -1 there is no swipe. The keyboard differs here, as
  // its reset does pass through just released.
  m.reset();
  up(*m._middleButton);
  m.update();
  EXPECT_FALSE(m.get_pressedMiddle());
  EXPECT_FALSE(m.get_justReleasedMiddle());
  EXPECT_TRUE(PmG::swipes.empty());
}

TEST_F(PmMouseTest, CursorVisibility) {
  PmMouse& m = makeMouse();
  m.set_visible(true);
  // The image is loaded the first time the cursor is shown, not when the mouse is built. Without
  // an image of its own the mouse uses the built-in arrow of 24 x 32.
  ASSERT_NE(m._cursor, nullptr);
  ASSERT_NE(m._cursor->bitmapData, nullptr);
  EXPECT_EQ(m._cursor->bitmapData->width(), 24);
  EXPECT_EQ(m._cursor->bitmapData->height(), 32);
  EXPECT_EQ(m._cursor->parent(), m.cursorContainer.get());
  EXPECT_TRUE(m.cursorContainer->visible);
  EXPECT_FALSE(platform::Mouse::visible());

  m.set_visible(false);
  EXPECT_FALSE(m.cursorContainer->visible);
  // The setter acts on the platform's cursor at once, whatever visible says, and switching back
  // hides it without showing the drawn one.
  m.set_useSystemCursor(true);
  EXPECT_TRUE(platform::Mouse::visible()) << "shown although the mouse is not visible";
  EXPECT_FALSE(m.cursorContainer->visible);
  m.set_useSystemCursor(false);
  EXPECT_FALSE(platform::Mouse::visible());
  EXPECT_FALSE(m.cursorContainer->visible);
}

TEST_F(PmMouseTest, SystemCursorChoiceLoadsNoImage) {
  PmMouse& m = makeMouse();
  // The field is set directly, not through its setter, so that the choice is in place before the
  // mouse is first shown. The platform's cursor then appears and no image is needed.
  m.useSystemCursor = true;
  m.set_visible(true);
  EXPECT_EQ(m._cursor, nullptr);
  EXPECT_TRUE(platform::Mouse::visible());
  m.set_useSystemCursor(false);
}

TEST_F(PmMouseTest, FocusLossAndReturn) {
  PmMouse& m = makeMouse();
  m.set_visible(true);
  down(*m._leftButton);
  m.update();
  // Losing the focus hides the drawn cursor and hands over to the platform's. The return must
  // restore what was there before, which is visible here, and the button held at the time has to
  // end up released.
  m.onFocusLost();
  EXPECT_FALSE(m.visible);
  EXPECT_FALSE(m.cursorContainer->visible);
  EXPECT_TRUE(platform::Mouse::visible());
  m.onFocus();
  EXPECT_TRUE(m.visible);
  EXPECT_TRUE(m.cursorContainer->visible);
  EXPECT_FALSE(platform::Mouse::visible());
  EXPECT_EQ(m._leftButton->current, 0);
}

TEST_F(PmMouseTest, GameStartReappliesVisibility) {
  PmMouse& m = makeMouse();
  EXPECT_EQ(m._cursor, nullptr);
  // A new mouse has visible set but no image yet. The signal applies the visibility again, and
  // that is what loads the cursor.
  PmG::signals->gameStarted->dispatch();
  EXPECT_NE(m._cursor, nullptr);
  m.destroy();
  // Cleared right after destroy() so that the fixture's teardown does not destroy the same mouse
  // twice. The reference m must not be used from here on.
  PmG::mouse = nullptr;
  PmG::signals->gameStarted->dispatch();  // a destroyed mouse is no longer listening
}

TEST_F(PmMouseTest, LoadAndUnload) {
  PmMouse& m = makeMouse();
  auto data = platform::BitmapData::create(10, 10);
  m.load(data, 3, 2, 1);
  EXPECT_EQ(m._cursor->bitmapData, data);
  EXPECT_DOUBLE_EQ(m._cursor->scaleX, 3);
  EXPECT_DOUBLE_EQ(m._cursor->scaleY, 3);
  EXPECT_DOUBLE_EQ(m._cursor->x, 2);
  EXPECT_DOUBLE_EQ(m._cursor->y, 1);
  // Loading takes the old image out of the container before the new one goes in, so however often
  // load() is called there is one child.
  EXPECT_EQ(m.cursorContainer->numChildren(), 1);
  // An unknown asset id gives an empty cursor and says so.
  std::vector<std::string> traces;
  // The replacement collects into a local vector, so the old trace function has to be put back
  // before the test ends.
  auto old = pm::setTraceFunction([&](const pm::Dynamic& v, const pm::PosInfos*) { traces.push_back(v.toString()); });
  m.load(pm::Dynamic("no/such/cursor.png"));
  pm::setTraceFunction(old);
  EXPECT_EQ(m._cursor->bitmapData, nullptr);
  ASSERT_EQ(traces.size(), 1u);
  EXPECT_NE(traces[0].find("no/such/cursor.png"), std::string::npos);
  EXPECT_EQ(m.cursorContainer->numChildren(), 1);
  // A class whose instance is a display bitmap is used; any other class gives the built-in arrow.
  m.load(&platform::Bitmap::staticClass());
  EXPECT_EQ(m._cursor->bitmapData, nullptr);
  m.load(&PmPoint::staticClass());
  ASSERT_NE(m._cursor->bitmapData, nullptr);
  EXPECT_EQ(m._cursor->bitmapData->width(), 24);
  m.load(pm::Dynamic(42));
  EXPECT_EQ(m._cursor->bitmapData->width(), 24);
  EXPECT_EQ(m.cursorContainer->numChildren(), 1);
  // Unloading while the container is visible reloads the default image.
  m.load(data);
  m.cursorContainer->visible = true;
  m.unload();
  ASSERT_NE(m._cursor, nullptr);
  EXPECT_EQ(m._cursor->bitmapData->width(), 24);
  m.cursorContainer->visible = false;
  m.unload();
  EXPECT_EQ(m._cursor, nullptr);
  EXPECT_EQ(m.cursorContainer->numChildren(), 0);
  // Unloading with no cursor loaded is allowed and changes nothing.
  m.unload();
}

TEST_F(PmMouseTest, RecordAndPlayback) {
  PmMouse& m = makeMouse();
  // A record is made only when something differs from the last one, so the untouched mouse gives
  // none. The same holds for the second call below, where position and button have not changed
  // since the first.
  EXPECT_FALSE(m.record().has_value()) << "at (0, 0), released, wheel 0";
  pointerAt(12, 34);
  down(*m._leftButton);
  m.update();
  auto r = m.record();
  ASSERT_TRUE(r.has_value());
  EXPECT_EQ(r->x, 12);
  EXPECT_EQ(r->y, 34);
  EXPECT_EQ(r->button, 2);
  EXPECT_EQ(r->wheel, 0);
  EXPECT_FALSE(m.record().has_value());

  // The arguments are x, y, button and wheel. Playback sets the button, wheel and position
  // directly, with no update() between, and stores the 0 as the last left button state for the
  // next comparison.
  m.playback(MouseRecord(5, 6, 0, 2));
  EXPECT_EQ(m._leftButton->current, 0);
  EXPECT_EQ(m._lastLeftButtonState, 0);
  EXPECT_EQ(m.wheel, 2);
  EXPECT_EQ(m._globalScreenX, 5);
  EXPECT_EQ(m.screenY, 6);
}

TEST(PmSwipe, DistanceAngleAndDuration) {
  PmPoint* a = PmPoint::get(0, 0);
  PmPoint* b = PmPoint::get(3, 4);
  auto s = pm::make<PmSwipe>(-1, a, b, 100);
  EXPECT_DOUBLE_EQ(s->get_distance(), 5);
  // The expected 141.43 is not the exact angle: atan2(4, 3) is 53.13 degrees, and with a quarter
  // turn added that makes 143.13. Putting an exact arctangent into get_angle would fail here and
  // change what games read.
  EXPECT_NEAR(s->get_angle(), 141.43, 0.005);
  PmPoint* c = PmPoint::get(0, 0);
  auto same = pm::make<PmSwipe>(-2, a, c, 0);
  EXPECT_EQ(same->get_distance(), 0);
  EXPECT_EQ(same->get_angle(), 0);
  // The duration is negative because the end time counts as 0 here while the start was given as
  // 100: (0 - 100) / 1000 = -0.1.
  EXPECT_EQ(s->toString(), "(ID: -1 | start: (x: 0 | y: 0) | end: (x: 3 | y: 4) | distance: 5 | angle: 141.429 | duration: -0.1)");
  for (PmPoint* p : {a, b, c}) p->put();
}

// Through the application's stage: the mouse listens to the stage's events and stops at destroy.
TEST(PmMouseStage, EventsThroughTheStageAndDestroy) {
  platform::RunOptions o;
  o.headless = true;
  o.frames = 1;
  platform::Lib::reset();
  platform::Lib::configure(o);
  std::vector<int32_t> seen;
  platform::Lib::create(
      [&] {
        // The cursor container is optional, and null is accepted for it.
        PmG::mouse = pm::make<PmMouse>(nullptr);
        PmMouse& m = *PmG::mouse;
        platform::Stage* st = platform::Lib::stage();
        for (const char* type : {MouseEvent::MOUSE_DOWN, MouseEvent::MIDDLE_MOUSE_DOWN, MouseEvent::RIGHT_MOUSE_DOWN}) {
          MouseEvent e(type);
          st->dispatchEvent(e);
        }
        seen = {m._leftButton->current, m._middleButton->current, m._rightButton->current};
        MouseEvent wheel(MouseEvent::MOUSE_WHEEL);
        wheel.delta = 4;
        st->dispatchEvent(wheel);
        seen.push_back(m.wheel);
        platform::Event leave(platform::Event::MOUSE_LEAVE);
        st->dispatchEvent(leave);
        seen.insert(seen.end(), {m._leftButton->current, m._middleButton->current, m._rightButton->current});
        // Playback of a release after a held state: one mouse-up on the stage, which the stage's
        // listeners (the left button's own included) see.
        int ups = 0;
        st->addEventListener(MouseEvent::MOUSE_UP, [&](platform::Event&) { ++ups; });
        // Stores the held left button (2) as the last state, so the first playback of 0 is a
        // change and sends a mouse-up. The second playback finds 0 already stored and sends none,
        // which leaves the count at 1.
        m.record();
        m.playback(MouseRecord(5, 6, 0, 0));
        m.playback(MouseRecord(5, 6, 0, 0));
        seen.push_back(ups);
        seen.push_back(m._leftButton->current);
        m.destroy();
        // MOUSE_UP is left out of these checks because the test's own counting listener is still
        // on the stage.
        EXPECT_FALSE(st->hasEventListener(MouseEvent::MOUSE_DOWN));
        EXPECT_FALSE(st->hasEventListener(MouseEvent::MOUSE_WHEEL));
        EXPECT_FALSE(st->hasEventListener(platform::Event::MOUSE_LEAVE));
        PmG::mouse = nullptr;
      },
      320, 180, 60, 0, platform::Lib::HARDWARE, "test");
  platform::Lib::reset();
  // In order: the three buttons after their presses, the wheel, the buttons after the pointer left
  // (only the left one still held), the number of mouse-ups and the left button at the end.
  std::vector<int32_t> expected = {2, 2, 2, 4, 2, -1, -1, 1, 0};
  EXPECT_EQ(seen, expected);
}
