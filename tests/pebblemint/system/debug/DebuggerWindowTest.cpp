// The debugger window: sizes and limits, dragging and resizing by the pointer, the close button,
// and the shown state kept in the engine save across runs. Also the watch and tracker windows and
// the tracker profile.
#include <gtest/gtest.h>

#include "DebugTestSupport.h"
#include "pebblemint/math/PmMath.h"
#include "pebblemint/system/debug/watch/Tracker.h"
#include "pebblemint/system/debug/watch/TrackerProfile.h"
#include "pebblemint/system/debug/watch/Watch.h"

using platform::MouseEvent;
using platform::Rectangle;

namespace {

// The fixture adds nothing of its own. It gives these tests their group name, while the overlay,
// stage, pointer and save helpers come from the shared base.
class DebuggerWindow : public debugtest::OverlayTest {};

// The defaults give a resizable window of size 0 by 0 with no bounds. Unless `closable` is set,
// each window takes the next window number when it is made, so the order of calls decides which
// saved flag it reads.
pm::Ref<Window> makeWindow(double w = 0, double h = 0, bool resizable = true,
                           std::optional<Rectangle> bounds = std::nullopt, bool closable = false) {
  return pm::make<Window>("Log", nullptr, w, h, resizable, bounds, closable);
}

}  // namespace

TEST_F(DebuggerWindow, SizesAreAbsoluteTruncatedAndClamped) {
  auto w = makeWindow();
  EXPECT_EQ(w->_width, 0);
  EXPECT_EQ(w->_height, 0);
  EXPECT_EQ(w->_header->scaleX, 1);  // unscaled pieces until the first resize
  // Both sides are raised to the minimum of 50 by 30.
  w->resize(10, 10);
  EXPECT_EQ(w->_width, 50);
  EXPECT_EQ(w->_height, 30);
  // The sign is dropped and the fraction cut off, not rounded: -120 gives 120 and 80.9 gives 80.
  w->resize(-120, 80.9);
  EXPECT_EQ(w->_width, 120);
  EXPECT_EQ(w->_height, 80);
  EXPECT_EQ(w->_header->scaleX, 120);
  // The background covers only the part below the header, so its scale is the height less the
  // header's.
  EXPECT_EQ(w->_background->scaleY, 80 - Window::HEADER_HEIGHT);
  EXPECT_EQ(w->_shadow->y, 80);
  // The handle sits flush with the lower-right corner.
  EXPECT_EQ(w->_handle->x + w->_handle->width(), 120);
  EXPECT_EQ(w->_handle->y + w->_handle->height(), 80);
  EXPECT_EQ(w->_handle->width(), 10);

  // The size of the bounds doubles as the maximum size, here 200 by 100.
  auto bounded = makeWindow(100, 60, true, Rectangle(0, 0, 200, 100));
  bounded->resize(500, 500);
  EXPECT_EQ(bounded->_width, 200);
  EXPECT_EQ(bounded->_height, 100);
  bounded->updateBounds(std::nullopt);
  EXPECT_EQ(bounded->maxSize.x, PmMath::MAX_VALUE_FLOAT);
  EXPECT_EQ(bounded->_width, 200);  // applied at the next resize only
  bounded->resize(500, 500);
  EXPECT_EQ(bounded->_width, 500);
  // A maximum below the minimum wins.
  bounded->updateBounds(Rectangle(0, 0, 40, 20));
  // The minimum is applied first and the maximum last: 10 by 10 is raised to 50 by 30, then cut to
  // 40 by 20.
  bounded->resize(10, 10);
  EXPECT_EQ(bounded->_width, 40);
  EXPECT_EQ(bounded->_height, 20);
  for (auto& win : {w, bounded}) win->destroy();
}

TEST_F(DebuggerWindow, RepositionKeepsInsideTheBounds) {
  auto w = makeWindow(300, 50);
  // The right limit is 10 + 200 = 210 and the bottom limit 20 + 100 = 120.
  w->updateBounds(Rectangle(10, 20, 200, 100));
  EXPECT_EQ(w->_width, 300);  // keeps its width until the next resize
  // The right limit has the last word on x: 0 is first raised to the left edge 10, then pulled to
  // 210 - 300 = -90. On y the window fits, so the top edge 20 holds.
  w->reposition(0, 0);
  EXPECT_EQ(w->x, 210 - 300);  // right − width, past the left edge
  EXPECT_EQ(w->y, 20);
  w->resize(50, 30);
  // With the window now 50 wide, 500 is cut to 210 - 50 = 160, and -5 is raised to the top edge
  // 20.
  w->reposition(500, -5);
  EXPECT_EQ(w->x, 160);
  EXPECT_EQ(w->y, 20);
  // 90 is the lowest position allowed, as 120 - 30 = 90, so it is kept as given.
  w->reposition(40, 90);
  EXPECT_EQ(w->y, 90);
  w->destroy();
}

TEST_F(DebuggerWindow, DraggingByTheHeaderFollowsThePointerWithinBounds) {
  auto& w = place(makeWindow(100, 60, true, Rectangle(0, 0, 400, 300)));
  w.reposition(50, 50);
  mouse(MouseEvent::MOUSE_MOVE, 80, 55);  // local (30, 5): over the header
  EXPECT_TRUE(w._overHeader);
  mouse(MouseEvent::MOUSE_DOWN, 80, 55);
  EXPECT_TRUE(w._dragging);
  // The point grabbed stays under the pointer. The press was at local (30, 5), so the window goes
  // to (120 - 30, 75 - 5) = (90, 70).
  mouse(MouseEvent::MOUSE_MOVE, 120, 75);
  EXPECT_EQ(w.x, 90);
  EXPECT_EQ(w.y, 70);
  // Unclamped this would be (970, 995). The limits are 400 - 100 = 300 and 300 - 60 = 240.
  mouse(MouseEvent::MOUSE_MOVE, 1000, 1000);  // clamped to the bounds
  EXPECT_EQ(w.x, 300);
  EXPECT_EQ(w.y, 240);
  mouse(MouseEvent::MOUSE_UP, 1000, 1000);
  EXPECT_FALSE(w._dragging);
  // After the release a move no longer carries the window along.
  mouse(MouseEvent::MOUSE_MOVE, 0, 0);
  EXPECT_EQ(w.x, 300);
  // A press on the body (below the header, away from the handle) starts nothing.
  mouse(MouseEvent::MOUSE_MOVE, 320, 270);
  mouse(MouseEvent::MOUSE_DOWN, 320, 270);
  EXPECT_FALSE(w._dragging || w._resizing);
  w.destroy();
}

TEST_F(DebuggerWindow, ResizingByTheHandleKeepsTheCornersDistance) {
  auto& w = place(makeWindow(100, 60));
  w.reposition(10, 10);
  mouse(MouseEvent::MOUSE_MOVE, 107, 67);  // 3 pixels inside the lower-right corner
  EXPECT_TRUE(w._overHandle);
  EXPECT_FALSE(w._overHeader);
  mouse(MouseEvent::MOUSE_DOWN, 107, 67);
  EXPECT_TRUE(w._resizing);
  // The 3 pixels between pointer and corner are kept: 132 - 10 + 3 = 125 wide and 77 - 10 + 3 = 70
  // high.
  mouse(MouseEvent::MOUSE_MOVE, 132, 77);
  EXPECT_EQ(w._width, 125);
  EXPECT_EQ(w._height, 70);
  // Left of and above the origin: never a negative size, the minimum applies.
  mouse(MouseEvent::MOUSE_MOVE, 0, 0);
  EXPECT_EQ(w._width, 50);
  EXPECT_EQ(w._height, 30);
  mouse(MouseEvent::MOUSE_UP, 0, 0);
  EXPECT_FALSE(w._resizing);
  // Resizing moves only the lower-right corner, so the position is unchanged.
  EXPECT_EQ(w.x, 10);
  w.destroy();
}

TEST_F(DebuggerWindow, HiddenParentIgnoresThePointerAndPressBringsToTop) {
  // Both windows lie at the same place, so the pointer meets b, the one added last.
  auto& a = place(makeWindow(100, 60));
  auto& b = place(makeWindow(100, 60));
  mouse(MouseEvent::MOUSE_MOVE, 20, 5);
  EXPECT_TRUE(b._overHeader);
  overlay->visible = false;
  mouse(MouseEvent::MOUSE_MOVE, 21, 5);
  EXPECT_FALSE(a._overHeader || b._overHeader);
  // The hidden parent has left both hover flags false, and a press starts a drag or a resize only
  // from them. The temporary event lives until the end of this statement, which is long enough for
  // the call.
  a.onMouseDown(*std::make_unique<MouseEvent>(MouseEvent::MOUSE_DOWN));
  EXPECT_FALSE(a._dragging || a._resizing);
  overlay->visible = true;
  // b lies above a; a press on a's header (reached directly) brings a above b.
  mouse(MouseEvent::MOUSE_MOVE, 20, 5);
  EXPECT_EQ(overlay->getChildIndex(b), 1);
  // The event is handed straight to a, because one sent through the stage would land on b.
  MouseEvent press(MouseEvent::MOUSE_DOWN);
  press.stageX = 20, press.stageY = 5;
  a.onMouseDown(press);
  EXPECT_TRUE(a._dragging);
  EXPECT_EQ(overlay->getChildIndex(a), 1);
  a.destroy();
  b.destroy();
}

TEST_F(DebuggerWindow, VisibilityIsSavedPerWindowNumberAcrossRuns) {
  auto first = makeWindow(60, 40);
  EXPECT_EQ(first->_id, 0);
  EXPECT_EQ(Window::WINDOW_AMOUNT, 1);
  // The saved text holds one character per window, at the position given by the window's number: 1
  // for shown, 0 for hidden.
  EXPECT_EQ(settings(), "1111111111");
  EXPECT_TRUE(first->visible);  // first run: ten trues
  auto second = makeWindow(60, 40);
  overlay->addChild(*first);
  overlay->addChild(*second);
  // Window 0 owns the first character, so only that one changes.
  first->setVisible(false);
  EXPECT_EQ(settings(), "0111111111");
  first->destroy();
  second->destroy();

  // A restart begins the numbering again at 0 but keeps the save. The new windows therefore read
  // the flags left by the first two, provided they are made in the same order.
  restart();
  auto again = makeWindow(60, 40);
  auto secondAgain = makeWindow(60, 40);
  EXPECT_FALSE(again->visible);       // left hidden
  EXPECT_TRUE(secondAgain->visible);  // left shown
  overlay->addChild(*again);
  // Toggling writes the flag back as well, which is why the window numbered 0 after the next
  // restart is shown.
  again->toggleVisible();
  EXPECT_TRUE(again->visible);
  restart();
  auto third = makeWindow();
  EXPECT_TRUE(third->visible);
  for (auto& w : {again, secondAgain, third}) w->destroy();
}

TEST_F(DebuggerWindow, EleventhWindowStartsHiddenAndShowingExtendsTheList) {
  std::vector<pm::Ref<Window>> windows;
  // The windows get the numbers 0 to 10, but a new list has only ten flags. Number 10 lies past
  // its end and counts as hidden.
  for (int i = 0; i < 11; ++i) windows.push_back(makeWindow());
  EXPECT_TRUE(windows[9]->visible);
  EXPECT_FALSE(windows[10]->visible);
  EXPECT_EQ(windows[10]->_id, 10);
  overlay->addChild(*windows[10]);
  // Showing it adds an eleventh character to the text.
  windows[10]->setVisible(true);
  EXPECT_EQ(settings(), "11111111111");
  for (auto& w : windows) w->destroy();
}

TEST_F(DebuggerWindow, SavedFieldThatIsNoFlagTextIsMadeAnew) {
  // Three kinds of unusable value: a number, a text with a character other than 0 and 1, and an
  // array.
  for (pm::Dynamic bad : {pm::Dynamic(12), pm::Dynamic(std::string("1x0")), pm::Dynamic::array({true})}) {
    restart();
    // The value must be in place before the window is made, since the constructor reads it.
    PmG::save->data->set(Window::SETTINGS_FIELD, bad);
    auto w = makeWindow();
    EXPECT_TRUE(w->visible) << bad.toString();
    // The bad value has been replaced by ten shown flags, not merely passed over.
    EXPECT_EQ(settings(), "1111111111");
    w->destroy();
  }
  restart();
  PmG::save->data->set(Window::SETTINGS_FIELD, std::string("01"));  // a short text: later windows hidden
  // Declarators are initialised from left to right, so a, b and c get the numbers 0, 1 and 2.
  // Number 2 is past the end of the two-character text.
  auto a = makeWindow(), b = makeWindow(), c = makeWindow();
  EXPECT_FALSE(a->visible);
  EXPECT_TRUE(b->visible);
  EXPECT_FALSE(c->visible);
  for (auto& w : {a, b, c}) w->destroy();
}

TEST_F(DebuggerWindow, ClosableWindowTakesNoNumberAndItsButtonDestroysIt) {
  auto w = makeWindow(80, 40, true, std::nullopt, true);
  EXPECT_EQ(Window::WINDOW_AMOUNT, 0);
  EXPECT_EQ(w->_id, -1);
  EXPECT_EQ(settings(), "");  // neither read nor written
  ASSERT_NE(w->_closeButton, nullptr);
  // The button starts at x = 69, so the press at (72, 5) further down lands 3 pixels inside its
  // left edge and 2 below its top.
  EXPECT_EQ(w->_closeButton->x, 80 - 8 - 3);
  EXPECT_EQ(w->_closeButton->y, 3);
  place(w);
  w->setVisible(false);
  EXPECT_EQ(settings(), "");
  w->setVisible(true);
  // Press and release on the close button.
  mouse(MouseEvent::MOUSE_MOVE, 72, 5);
  mouse(MouseEvent::MOUSE_DOWN, 72, 5);
  mouse(MouseEvent::MOUSE_UP, 72, 5);
  // The click has destroyed the window's pieces, but the reference held here keeps the object
  // itself alive, so its fields can still be read.
  EXPECT_EQ(w->_closeButton, nullptr);
  EXPECT_EQ(w->_header, nullptr);
  EXPECT_FALSE(stage->hasEventListener(MouseEvent::MOUSE_MOVE));
  EXPECT_FALSE(w->hasEventListener(MouseEvent::MOUSE_DOWN));
}

TEST_F(DebuggerWindow, ToggleButtonMirrorsHiddenAndShowingPutsOnTop) {
  auto a = makeWindow(60, 40);
  auto b = makeWindow(60, 40);
  overlay->addChild(*a);
  overlay->addChild(*b);
  auto button = pm::make<PmSystemButton>(nullptr, nullptr, true);
  a->toggleButton = button;
  a->setVisible(false);
  // The button shows the opposite of the window's state: toggled means hidden.
  EXPECT_TRUE(button->toggled);
  a->setVisible(true);
  EXPECT_FALSE(button->toggled);
  // Window a was added first and lay at index 0; showing it again moves it above b.
  EXPECT_EQ(overlay->getChildIndex(*a), 1);
  // Loading the saved state at construction does not restack.
  auto c = makeWindow(60, 40);
  EXPECT_EQ(overlay->numChildren(), 2);
  button->destroy();
  for (auto& w : {a, b, c}) w->destroy();
}

TEST_F(DebuggerWindow, IconMovesTheTitleAndDestroyBeforeTheStageDropsTheWait) {
  auto icon = platform::BitmapData::create(11, 11);
  auto w = pm::make<Window>("Tools", icon, 0, 0, false);
  // The title starts after a margin of 5, the icon's width of 11 and a gap of 2, so at 18.
  EXPECT_EQ(w->_title->x, 5 + 11 + 2);
  EXPECT_EQ(w->_title->text(), "Tools");
  EXPECT_EQ(w->_handle, nullptr);
  // Until it reaches the stage, the window waits for this event. Destroying it earlier has to
  // remove that listener too.
  EXPECT_TRUE(w->hasEventListener(platform::Event::ADDED_TO_STAGE));
  w->destroy();
  EXPECT_FALSE(w->hasEventListener(platform::Event::ADDED_TO_STAGE));
  // A window that reached the stage follows its pointer until destroyed.
  auto onStage = makeWindow(60, 40);
  place(onStage);
  EXPECT_TRUE(stage->hasEventListener(MouseEvent::MOUSE_MOVE));
  onStage->destroy();
  EXPECT_FALSE(stage->hasEventListener(MouseEvent::MOUSE_MOVE));
}

TEST_F(DebuggerWindow, WatchAndTrackerAreWindowsWithTheWindowDefaults) {
  auto watch = pm::make<Watch>("Watch");
  auto tracker = pm::make<Tracker>("Watch");
  // Both are checked through the base type, as neither should change the defaults.
  for (Window* w : {static_cast<Window*>(watch.get()), static_cast<Window*>(tracker.get())}) {
    EXPECT_EQ(w->_width, 0);
    EXPECT_EQ(w->_height, 0);
    EXPECT_NE(w->_handle, nullptr);
    EXPECT_EQ(w->_closeButton, nullptr);
  }
  EXPECT_EQ(watch->_id, 0);
  // Watch and tracker windows draw their numbers from the same count as plain windows.
  EXPECT_EQ(tracker->_id, 1);
  EXPECT_TRUE(tracker->getClass().isSubclassOf(Watch::staticClass()));
  overlay->addChild(*tracker);
  // The tracker has number 1, so hiding it clears the second flag.
  tracker->toggleVisible();
  EXPECT_EQ(settings(), "1011111111");
  watch->destroy();
  tracker->destroy();
}

TEST(TrackerProfile, TextFormListsVariablesThenExtensions) {
  auto none = pm::make<TrackerProfile>(&Window::staticClass());
  // A list that was not given is printed as null, not as empty brackets.
  EXPECT_EQ(none->toString(), "(variables: null | extensions: null)");
  auto full = pm::make<TrackerProfile>(&Tracker::staticClass(), std::vector<std::string>{"x", "visible"},
                                       std::vector<const pm::ClassInfo*>{&Window::staticClass()});
  EXPECT_EQ(full->objectClass, &Tracker::staticClass());
  // Variables appear as given, while extensions appear by their full class name. Items are joined
  // by a comma without a space.
  EXPECT_EQ(full->toString(), "(variables: [x,visible] | extensions: [pebblemint.system.debug.Window])");
}
