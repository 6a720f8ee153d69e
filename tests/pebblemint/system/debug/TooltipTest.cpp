// Tooltip boxes: size, placement by the pointer inside the stage, showing and hiding with the
// owner's pointer events, and the registry.
#include <gtest/gtest.h>

#include "DebugTestSupport.h"
#include "pebblemint/system/debug/Tooltip.h"

using platform::MouseEvent;

namespace {

// The tooltip registry and its container are static and outlive a single test. The fixture
// therefore sets the container before each test and empties both afterwards.
class Tooltips : public debugtest::OverlayTest {
 protected:
  void SetUp() override {
    OverlayTest::SetUp();
    Tooltip::init(overlay);
  }
  // Each pass removes the first box registered for the front box's owner, which is the front box
  // itself, so the loop shortens the list every time and ends. The container is unset before the
  // base fixture is taken down.
  void TearDown() override {
    while (!Tooltip::_tooltips.empty()) Tooltip::remove(Tooltip::_tooltips.front()->owner.get());
    Tooltip::_tooltips.clear();
    Tooltip::init(nullptr);
    OverlayTest::TearDown();
  }
  // A 20 × 20 owner at (x, y) on the stage.
  pm::Ref<platform::Sprite> owner(double x, double y) {
    auto s = pm::make<platform::Sprite>();
    // The filled area gives the pointer something to hit, as a sprite without drawing is not found
    // under the mouse.
    s->graphics.beginFill(0xFF0000);
    s->graphics.drawRect(0, 0, 20, 20);
    s->graphics.endFill();
    s->x = x, s->y = y;
    stage->addChild(*s);
    return s;
  }
  // Sends the event directly to the target without a hit test, so the stage position need not lie
  // on the owner.
  static void send(platform::Sprite& target, const char* type, double stageX, double stageY) {
    MouseEvent e(type);
    e.stageX = stageX, e.stageY = stageY;
    target.dispatchEvent(e);
  }
};

}  // namespace

TEST_F(Tooltips, BoxFitsTheTextOrTheFixedArea) {
  auto o = owner(0, 0);
  // Made directly and not through the registry, so the test itself adds the box to the overlay and
  // destroys it.
  auto box = pm::make<TooltipOverlay>(o, "Mover (Shift)");
  overlay->addChild(*box);
  EXPECT_FALSE(box->visible);
  EXPECT_EQ(box->_width, int32_t(box->_text->textWidth()) + 8);
  EXPECT_EQ(box->_height, int32_t(box->_text->textHeight()) + 8);
  // Makes sure the text was really measured; with a width of zero the size checks above would
  // prove little.
  EXPECT_GT(box->_text->textWidth(), 30);
  // A fixed area replaces the text's size, with the sign dropped and the same 8 added: 100 + 8 =
  // 108 and 20 + 8 = 28.
  box->resize(100, -20);
  EXPECT_EQ(box->_width, 108);
  EXPECT_EQ(box->_height, 28);
  EXPECT_EQ(box->_background->scaleX, 108);
  EXPECT_EQ(box->_shadow->y, 28);
  box->destroy();
}

TEST_F(Tooltips, ShownBesideThePointerInsideTheStage) {
  auto o = owner(0, 0);
  auto box = pm::make<TooltipOverlay>(o, "Pointer");
  overlay->addChild(*box);
  send(*o, MouseEvent::MOUSE_OVER, 5, 5);
  EXPECT_TRUE(box->visible);
  // The box is placed 10 pixels right of and below the pointer.
  EXPECT_EQ(box->x, 15);
  EXPECT_EQ(box->y, 15);
  send(*o, MouseEvent::MOUSE_OVER, 50, 50);  // already shown: stays
  EXPECT_EQ(box->x, 15);
  send(*o, MouseEvent::MOUSE_OUT, 50, 50);
  EXPECT_FALSE(box->visible);
  // 20 pixels from the right edge: the right edge lies on the stage's.
  send(*o, MouseEvent::MOUSE_OVER, 940, 100);
  // Unclamped the box would start at 950, so it is moved left until its right edge is at 960.
  EXPECT_DOUBLE_EQ(box->x + box->width(), 960);
  box->reposition(-30, -30);
  EXPECT_EQ(box->x, 0);
  EXPECT_EQ(box->y, 0);
  box->destroy();
  // Destroyed: the owner's pointer events show nothing any more.
  box->visible = false;
  send(*o, MouseEvent::MOUSE_OVER, 5, 5);
  EXPECT_FALSE(box->visible);
  EXPECT_EQ(box->numChildren(), 0);
}

TEST_F(Tooltips, ThroughTheStagesPointerAndAboveSiblings) {
  auto o = owner(100, 100);
  Tooltip::add(o, "Pointer");
  // Added after the tooltip, this sprite lies above it until the box is shown. It has no drawing,
  // so it does not catch the pointer.
  auto cover = pm::make<platform::Sprite>();
  overlay->addChild(*cover);
  TooltipOverlay& box = *Tooltip::_tooltips.back();
  // This goes through the stage, which finds the owner under the pointer and sends it the over
  // event.
  mouse(MouseEvent::MOUSE_MOVE, 110, 110);
  EXPECT_TRUE(box.visible);
  EXPECT_EQ(box.x, 120);
  EXPECT_EQ(overlay->getChildIndex(box), overlay->numChildren() - 1);
  mouse(MouseEvent::MOUSE_MOVE, 300, 300);
  EXPECT_FALSE(box.visible);
}

TEST_F(Tooltips, RegistryRemovesTheFirstBoxOfAnOwner) {
  auto a = owner(0, 0), b = owner(50, 0);
  EXPECT_FALSE(Tooltip::remove(a.get()));  // empty registry
  Tooltip::add(a, "first");
  Tooltip::add(b, "other");
  Tooltip::add(a, "second");
  EXPECT_EQ(overlay->numChildren(), 3);
  EXPECT_FALSE(Tooltip::remove(overlay.get()));
  // Of the two boxes of this owner, the one added first goes; the order of the others is kept.
  EXPECT_TRUE(Tooltip::remove(a.get()));
  ASSERT_EQ(Tooltip::_tooltips.size(), 2u);
  EXPECT_EQ(Tooltip::_tooltips[0]->_text->text(), "other");
  EXPECT_EQ(Tooltip::_tooltips[1]->_text->text(), "second");
  EXPECT_EQ(overlay->numChildren(), 3);  // the emptied box stays in its container
  EXPECT_TRUE(Tooltip::remove(a.get()));
  // Both boxes of this owner are gone by now, so nothing is found.
  EXPECT_FALSE(Tooltip::remove(a.get()));
}

TEST_F(Tooltips, BoxAddedBeforeInitLiesInNoContainer) {
  // Undoes the container set by the fixture, so the next box is registered without a parent.
  Tooltip::init(nullptr);
  auto o = owner(0, 0);
  Tooltip::add(o, "nowhere");
  TooltipOverlay& box = *Tooltip::_tooltips.back();
  EXPECT_EQ(box.parent(), nullptr);
  send(*o, MouseEvent::MOUSE_OVER, 5, 5);  // shown, but on no display list
  EXPECT_EQ(box.parent(), nullptr);
}
