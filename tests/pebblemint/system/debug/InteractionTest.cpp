// The interaction window and its tools over a running game: the toolbar, tool switching and
// cursors, the pointer flags and key tables, selecting by click and rubber band, dragging with the
// mover, deleting with the eraser, and the window's clean-up.
#include <gtest/gtest.h>

#include "../../core/EngineTestSupport.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/system/PmBGSprite.h"
#include "pebblemint/system/debug/PmDebugger.h"
#include "pebblemint/system/debug/Tooltip.h"
#include "pebblemint/system/debug/interaction/Interaction.h"
#include "pebblemint/system/debug/interaction/tools/Eraser.h"
#include "pebblemint/system/debug/interaction/tools/Mover.h"
#include "pebblemint/system/debug/interaction/tools/Pointer.h"
#include "pebblemint/util/PmSave.h"

using platform::KeyboardEvent;
using platform::MouseEvent;

namespace {

constexpr int SHIFT = 16, CONTROL = 17, DELETE = 46;

class InteractionTest : public enginetest::EngineTest {
 protected:
  pm::Ref<PmDebugger> overlay;
  pm::Ref<Interaction> win;
  PmState* state = nullptr;

  void SetUp() override {
    EngineTest::SetUp();
    Window::WINDOW_AMOUNT = 0;
    startGame(&PmState::staticClass());
    frame();
    state = PmG::get_state();
    overlay = pm::make<PmDebugger>();
    stage->addChild(*overlay);
    Tooltip::init(overlay);
    win = pm::make<Interaction>(overlay.get());
    overlay->addChild(*win);
    win->setVisible(true);
    PmG::debugger->visible = true;
  }
  void TearDown() override {
    win->destroy();
    win = nullptr;
    Tooltip::_tooltips.clear();
    Tooltip::init(nullptr);
    overlay = nullptr;
    Window::WINDOW_AMOUNT = 0;
    EngineTest::TearDown();
  }
  Pointer& pointer() { return *static_cast<Pointer*>(win->getTool(Pointer::staticClass())); }
  Mover& mover() { return *static_cast<Mover*>(win->getTool(Mover::staticClass())); }
  // Moves the stage mouse to a point of the game (zoom 3).
  void moveTo(double gx, double gy) {
    MouseEvent e(MouseEvent::MOUSE_MOVE);
    e.stageX = gx * 3, e.stageY = gy * 3;
    win->updateMouse(e);
  }
  void button(const char* type, platform::EventDispatcher* target = nullptr) {
    MouseEvent e(type);
    e.target = target;
    win->handleMouseClick(e);
  }
  void key(const char* type, int code) {
    KeyboardEvent e(type, code, 0);
    win->handleKeyEvent(e);
  }
  static double half11() { return 11 / PmG::scaleMode->scale->x * 0.5; }
  // A click whose hot spot lands on the game point (gx, gy) while the pointer tool is active.
  void clickAt(double gx, double gy) { click(gx - half11(), gy - half11()); }
  void click(double gx, double gy) {
    moveTo(gx, gy);
    button(MouseEvent::MOUSE_DOWN);
    win->update();
    button(MouseEvent::MOUSE_UP);
    win->update();
  }
  pm::Ref<PmSprite> sprite(double x, double y, PmTypedGroup* into = nullptr) {
    auto s = pm::make<PmSprite>(x, y);
    s->makeGraphic(10, 10);
    (into ? into : state)->add(s);
    return s;
  }
  std::vector<PmBasic*> selection() {
    std::vector<PmBasic*> out;
    for (auto& m : *win->selectedItems->members)
      if (m) out.push_back(m.get());
    return out;
  }
};

}  // namespace

TEST_F(InteractionTest, ToolbarHoldsTheToolButtons) {
  EXPECT_EQ(win->_title->text(), "Tools");
  EXPECT_EQ(win->x, 2);
  EXPECT_EQ(win->y, 100);
  EXPECT_EQ(win->_width, 55);
  EXPECT_EQ(win->_height, 35);
  EXPECT_EQ(win->_handle, nullptr);
  EXPECT_EQ(win->_id, 0);  // not closable: numbered and saved
  ASSERT_EQ(win->_tools.size(), 3u);
  EXPECT_EQ(pointer().button->x, 10);
  EXPECT_EQ(pointer().button->y, 20);
  EXPECT_EQ(mover().button->x, 30);
  EXPECT_EQ(win->getTool(Eraser::staticClass())->button, nullptr);
  EXPECT_TRUE(pointer().button->toggled && mover().button->toggled);  // all start dimmed
  // Tooltips carry the name and the shortcut.
  ASSERT_GE(Tooltip::_tooltips.size(), 2u);
  EXPECT_EQ(Tooltip::_tooltips[0]->_text->text(), "Pointer");
  EXPECT_EQ(Tooltip::_tooltips[1]->_text->text(), "Mover (Shift)");
  // A buttonless tool still shifts later buttons by 20.
  win->addTool(pm::make<Eraser>());
  win->addTool(pm::make<Pointer>());
  EXPECT_EQ(win->_tools.back()->button->x, 90);
  EXPECT_EQ(win->_width, 100);
}

TEST_F(InteractionTest, SwitchingToolsSwitchesButtonsAndCursors) {
  auto& mouse = *PmG::mouse;
  win->setActiveTool(&pointer());
  EXPECT_EQ(win->activeTool.get(), &pointer());
  EXPECT_FALSE(pointer().button->toggled);
  EXPECT_FALSE(mouse.useSystemCursor);
  EXPECT_TRUE(win->_customCursor->visible);
  auto& cursors = win->_customCursor->children();
  ASSERT_EQ(cursors.size(), 2u);
  EXPECT_TRUE(cursors[0]->visible);  // "Pointer"
  EXPECT_FALSE(cursors[1]->visible);
  // A click on the mover's button makes it active.
  MouseEvent down(MouseEvent::MOUSE_DOWN), up(MouseEvent::MOUSE_UP);
  mover().button->dispatchEvent(down);
  mover().button->dispatchEvent(up);
  EXPECT_EQ(win->activeTool.get(), &mover());
  EXPECT_TRUE(pointer().button->toggled);
  EXPECT_FALSE(mover().button->toggled);
  EXPECT_TRUE(cursors[1]->visible && !cursors[0]->visible);
  // Again: no tool, the system cursor.
  mover().button->dispatchEvent(down);
  mover().button->dispatchEvent(up);
  EXPECT_EQ(win->activeTool, nullptr);
  EXPECT_TRUE(mover().button->toggled);
  EXPECT_TRUE(mouse.useSystemCursor);
  EXPECT_FALSE(win->_customCursor->visible);
  // Over the debugger's interface the system cursor comes back at the next active update.
  win->setActiveTool(&pointer());
  MouseEvent over(MouseEvent::MOUSE_OVER);
  overlay->dispatchEvent(over);
  EXPECT_TRUE(win->_debuggerInteraction);
  win->update();
  EXPECT_TRUE(mouse.useSystemCursor);
}

TEST_F(InteractionTest, HotSpotIsHalfACursorRightOfAndBelowThePointer) {
  moveTo(40, 50);
  EXPECT_EQ(win->pebblemintPointer.x, 40);
  EXPECT_EQ(win->pebblemintPointer.y, 50);
  win->setActiveTool(&pointer());
  moveTo(40, 50);
  double half = half11();  // half the 11-pixel cursor through the scale mode's scale
  EXPECT_DOUBLE_EQ(win->pebblemintPointer.x, 40 + half);
  EXPECT_DOUBLE_EQ(win->_customCursor->x, 120 + half);
  PmG::camera->scroll->set(100, 20);  // world position
  moveTo(40, 50);
  EXPECT_DOUBLE_EQ(win->pebblemintPointer.y, 70 + half);
}

TEST_F(InteractionTest, PointerFlagsAndPressesOnTheDebugger) {
  button(MouseEvent::MOUSE_DOWN);
  EXPECT_TRUE(win->pointerJustPressed && win->pointerPressed);
  win->update();
  EXPECT_FALSE(win->pointerJustPressed);
  EXPECT_TRUE(win->pointerPressed);
  // A press and release between two updates: only the release is seen.
  button(MouseEvent::MOUSE_UP);
  button(MouseEvent::MOUSE_DOWN);
  button(MouseEvent::MOUSE_UP);
  EXPECT_FALSE(win->pointerJustPressed);
  EXPECT_TRUE(win->pointerJustReleased);
  EXPECT_FALSE(win->pointerPressed);
  win->update();
  // A press on the overlay is ignored; its release is not.
  button(MouseEvent::MOUSE_DOWN, pointer().button.get());
  EXPECT_FALSE(win->pointerJustPressed || win->pointerPressed);
  button(MouseEvent::MOUSE_UP, pointer().button.get());
  EXPECT_TRUE(win->pointerJustReleased);
  EXPECT_TRUE(Interaction::belongsToDebugger(pointer().button.get()));
  EXPECT_FALSE(Interaction::belongsToDebugger(stage.get()));
  EXPECT_FALSE(Interaction::belongsToDebugger(nullptr));
}

TEST_F(InteractionTest, KeyJustPressedIsTrueInTheSecondActiveUpdateAfterTheRelease) {
  key(KeyboardEvent::KEY_DOWN, DELETE);
  EXPECT_TRUE(win->keyPressed(DELETE));
  EXPECT_FALSE(win->keyJustPressed(DELETE));  // never released: never true
  key(KeyboardEvent::KEY_UP, DELETE);
  EXPECT_FALSE(win->keyPressed(DELETE));
  std::vector<bool> seen;
  for (int i = 0; i < 4; ++i) {
    seen.push_back(win->keyJustPressed(DELETE));
    win->update();
  }
  EXPECT_EQ(seen, (std::vector<bool>{false, true, false, false}));
  // Inactive updates do not count.
  key(KeyboardEvent::KEY_UP, DELETE);
  PmG::debugger->visible = false;
  win->update();
  win->update();
  EXPECT_FALSE(win->keyJustPressed(DELETE));
  PmG::debugger->visible = true;
  win->update();
  EXPECT_TRUE(win->keyJustPressed(DELETE));
}

TEST_F(InteractionTest, ClickSelectsReplacesAndClears) {
  win->setActiveTool(&pointer());
  auto a = sprite(10, 10), b = sprite(50, 10);
  click(14, 14);  // hot spot 14 + 11/6
  EXPECT_EQ(selection(), (std::vector<PmBasic*>{a.get()}));
  click(54, 14);
  EXPECT_EQ(selection(), (std::vector<PmBasic*>{b.get()}));
  click(150, 150);  // nothing there
  EXPECT_TRUE(selection().empty());
  // With Control: toggled in and out.
  click(14, 14);
  key(KeyboardEvent::KEY_DOWN, CONTROL);
  click(54, 14);
  EXPECT_EQ(selection(), (std::vector<PmBasic*>{a.get(), b.get()}));
  click(14, 14);
  EXPECT_EQ(selection(), (std::vector<PmBasic*>{b.get()}));
  click(150, 150);  // nothing there: kept with Control
  EXPECT_EQ(selection().size(), 1u);
}

TEST_F(InteractionTest, RubberBandFindsOverlappingSpritesTopMostFirst) {
  win->setActiveTool(&pointer());
  auto a = sprite(10, 10), b = sprite(30, 30);
  auto group = pm::make<PmTypedGroup>();
  state->add(group);
  auto inGroup = sprite(40, 10, group.get());
  auto hiddenGroup = pm::make<PmTypedGroup>();
  state->add(hiddenGroup);
  sprite(20, 20, hiddenGroup.get());
  hiddenGroup->visible = false;
  auto gone = sprite(25, 25);
  gone->exists = false;
  auto plain = pm::make<PmObject>(20, 20, 10, 10);  // not a sprite
  state->add(plain);
  auto spriteGroup = pm::make<PmTypedSpriteGroup>();
  state->add(spriteGroup);
  auto inSpriteGroup = pm::make<PmSprite>(35, 35);
  inSpriteGroup->makeGraphic(4, 4);
  spriteGroup->add(inSpriteGroup);
  auto touching = sprite(66 + half11(), 10);  // its left edge lies on the band's right edge

  // The hot spot is the pointer's whole world position plus half the cursor.
  moveTo(61, 51);  // drag from lower right to upper left

  button(MouseEvent::MOUSE_DOWN);
  win->update();
  EXPECT_TRUE(pointer()._selectionHappening);
  moveTo(-5, -5);
  win->update();
  EXPECT_EQ(pointer()._selectionArea.x, -5 + half11());
  EXPECT_EQ(pointer()._selectionArea.width, 66);
  EXPECT_EQ(pointer()._selectionArea.height, 56);
  button(MouseEvent::MOUSE_UP);
  win->update();
  EXPECT_EQ(selection(), (std::vector<PmBasic*>{inSpriteGroup.get(), inGroup.get(), b.get(), a.get()}));
  EXPECT_FALSE(pointer()._selectionHappening);
  EXPECT_EQ(pointer()._selectionArea.width, 0);
}

TEST_F(InteractionTest, SubstatesAreSearchedToo) {
  auto sub = pm::make<PmSubState>();
  state->subState = sub;
  auto inSub = sprite(10, 10, sub.get());
  std::vector<pm::Ref<PmBasic>> found;
  win->findItemsWithinState(found, state, platform::Rectangle(12, 12, 0, 0));
  ASSERT_EQ(found.size(), 1u);
  EXPECT_EQ(found[0].get(), inSub.get());
  state->subState = nullptr;
  sub->destroy();
}

TEST_F(InteractionTest, MoverDragsTheSelectionFromTheNextUpdate) {
  auto a = sprite(10, 10), b = sprite(50, 10);
  win->selectedItems->add(a);
  win->selectedItems->add(b);
  win->setActiveTool(&mover());
  moveTo(20, 20);
  button(MouseEvent::MOUSE_DOWN);
  moveTo(25, 22);
  win->update();  // the drag starts: no movement yet
  EXPECT_EQ(a->x, 10);
  moveTo(35, 30);
  win->update();
  EXPECT_EQ(a->x, 20);
  EXPECT_EQ(a->y, 18);
  EXPECT_EQ(b->x, 60);
  button(MouseEvent::MOUSE_UP);
  win->update();
  EXPECT_FALSE(mover()._dragging);
  moveTo(80, 80);
  win->update();
  EXPECT_EQ(a->x, 20);
}

TEST_F(InteractionTest, ShiftDragWithThePointerKeepsTheSelection) {
  auto a = sprite(10, 10);
  win->setActiveTool(&pointer());
  click(14, 14);
  ASSERT_EQ(selection().size(), 1u);
  key(KeyboardEvent::KEY_DOWN, SHIFT);
  moveTo(100, 100);  // press on empty ground
  button(MouseEvent::MOUSE_DOWN);
  win->update();
  EXPECT_TRUE(pointer()._selectionCancelled);
  moveTo(110, 105);
  win->update();
  button(MouseEvent::MOUSE_UP);
  win->update();
  EXPECT_EQ(selection(), (std::vector<PmBasic*>{a.get()}));
  EXPECT_EQ(a->x, 20);
  EXPECT_EQ(a->y, 15);
}

TEST_F(InteractionTest, DeleteKillsTheSelectionAndShiftDeleteRemovesIt) {
  auto a = sprite(10, 10);
  auto group = pm::make<PmTypedGroup>();
  state->add(group);
  auto b = sprite(30, 10, group.get());
  win->selectedItems->add(a);
  win->selectedItems->add(group);  // groups are never killed
  key(KeyboardEvent::KEY_DOWN, DELETE);
  key(KeyboardEvent::KEY_UP, DELETE);
  win->update();
  EXPECT_TRUE(a->alive);
  win->update();  // the second active update after the release
  EXPECT_FALSE(a->alive);
  EXPECT_TRUE(group->alive);
  EXPECT_TRUE(selection().empty());
  EXPECT_EQ(state->members->at(0).get(), a.get());  // killed, still a member
  // With Shift: removed from every group of the state's tree, slots left empty.
  win->selectedItems->add(b);
  key(KeyboardEvent::KEY_DOWN, SHIFT);
  key(KeyboardEvent::KEY_DOWN, DELETE);
  key(KeyboardEvent::KEY_UP, DELETE);
  win->update();
  win->update();
  EXPECT_FALSE(b->alive);
  EXPECT_EQ(group->members->at(0), nullptr);
  EXPECT_EQ(group->members->size(), 1u);
}

TEST_F(InteractionTest, ActivatingTheEraserDeletesAtOnceAndLeavesNoTool) {
  auto a = sprite(10, 10);
  win->selectedItems->add(a);
  win->setActiveTool(win->getTool(Eraser::staticClass()));
  EXPECT_FALSE(a->alive);
  EXPECT_EQ(win->activeTool, nullptr);
  EXPECT_TRUE(PmG::mouse->useSystemCursor);
}

TEST_F(InteractionTest, InactiveWindowKeepsEdgesForItsFirstActiveUpdate) {
  win->setActiveTool(&pointer());
  auto a = sprite(10, 10);
  PmG::debugger->visible = false;
  moveTo(14, 14);
  button(MouseEvent::MOUSE_DOWN);
  win->update();
  EXPECT_TRUE(win->pointerJustPressed);
  EXPECT_FALSE(pointer()._selectionHappening);
  PmG::debugger->visible = true;
  win->update();
  EXPECT_TRUE(pointer()._selectionHappening);
}

TEST_F(InteractionTest, HidingDropsTheToolAndDebuggerVisibilityRestoresTheMouse) {
  auto& mouse = *PmG::mouse;
  mouse.set_visible(false);
  mouse.set_useSystemCursor(true);
  win->handleDebuggerVisibilityChanged();  // shown: the mouse state is saved
  win->setActiveTool(&pointer());
  EXPECT_FALSE(mouse.useSystemCursor);
  PmG::debugger->visible = false;
  PmG::debugger->visibilityChanged->dispatch();  // hidden: restored, the tool kept
  EXPECT_TRUE(mouse.useSystemCursor);
  EXPECT_FALSE(mouse.visible);
  EXPECT_FALSE(win->_customCursor->visible);
  EXPECT_EQ(win->activeTool.get(), &pointer());
  PmG::debugger->visible = true;
  win->setActiveTool(&mover());
  win->toggleVisible();
  EXPECT_FALSE(win->visible);
  EXPECT_EQ(win->activeTool, nullptr);
  EXPECT_TRUE(mouse.useSystemCursor);
  EXPECT_EQ(PmG::save->data->get(Window::SETTINGS_FIELD).asString().substr(0, 1), "0");
}

TEST_F(InteractionTest, MarksAreDrawnOnTheCameraAfterTheDraw) {
  auto a = sprite(10, 10);
  a->visible = false;  // only the mark shows where the sprite is
  // The pixel just left of the sprite's left edge (world 10, zoom 3), halfway down.
  auto leftEdge = [&] {
    auto shot = platform::BitmapData::create(960, 540, true, 0);
    shot->draw(*stage);
    return shot->getPixel32(29, 45);
  };
  frame();
  uint32_t plain = leftEdge();
  EXPECT_NE(plain, 0xFFFF0000u);
  win->selectedItems->add(a);
  frame();
  EXPECT_EQ(leftEdge(), 0xFFFF0000u);  // the red selection mark
  PmG::debugger->visible = false;      // inactive: no marks
  frame();
  EXPECT_EQ(leftEdge(), plain);
  PmG::debugger->visible = true;
  a->scrollFactor->set(1, 1);
  PmG::camera->scroll->set(400, 0);  // off screen: no mark
  frame();
  EXPECT_EQ(leftEdge(), plain);
}

// The window's own pieces and listeners go with it, as do its signal listeners and the tools.
TEST_F(InteractionTest, DestroyReleasesTheWindowBaseToo) {
  EXPECT_TRUE(stage->hasEventListener(MouseEvent::MOUSE_MOVE));
  auto cursorLayer = win->_customCursor;
  win->destroy();
  EXPECT_EQ(win->_header, nullptr);
  EXPECT_EQ(win->_title, nullptr);
  EXPECT_FALSE(stage->hasEventListener(MouseEvent::MOUSE_MOVE));
  EXPECT_FALSE(win->hasEventListener(MouseEvent::MOUSE_DOWN));
  EXPECT_FALSE(overlay->hasEventListener(MouseEvent::MOUSE_OVER));
  EXPECT_EQ(cursorLayer->parent(), nullptr);
  EXPECT_TRUE(win->_tools.empty());
  EXPECT_EQ(win->selectedItems, nullptr);
  EXPECT_FALSE(PmG::signals->postDraw->has(pm::bind(win.get(), &Interaction::postDraw)));
}
