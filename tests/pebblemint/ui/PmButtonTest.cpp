#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "TestDirs.h"
#include "../input/InputTestEnv.h"
#include "../sound/SoundTestSupport.h"
#include "pebblemint/animation/PmAnimation.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/atlas/PmAtlas.h"
#include "pebblemint/graphics/atlas/PmNode.h"
#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/input/PmInput.h"
#include "pebblemint/input/mouse/PmMouseButton.h"
#include "pebblemint/input/touch/PmTouch.h"
#include "pebblemint/input/touch/PmTouchManager.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/ui/PmButton.h"
#include "pebblemint/ui/PmButtonEvent.h"
#include "pebblemint/ui/PmTypedButton.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/events/Event.h"

using platform::MouseEvent;

namespace {

class PmButtonTest : public InputTestEnv {
 protected:
  void SetUp() override {
    soundtest::mixer().reset();
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    InputTestEnv::SetUp();
    mouse = &makeMouse();
    cams = std::make_shared<std::vector<pm::Ref<PmCamera>>>(1, camera);
  }
  void TearDown() override {
    for (auto& b : buttons) b->destroy();
    buttons.clear();
    if (touches) touches->destroy();
    PmG::touches = savedTouches_;
    InputTestEnv::TearDown();
    platform::Assets::setRoot("");
    soundtest::mixer().reset();
  }
  template <class B = PmButton, class... Args>
  B* make(Args&&... args) {
    auto b = pm::make<B>(std::forward<Args>(args)...);
    b->set_cameras(cams);
    buttons.push_back(b);
    return b.get();
  }
  // Records the events of a button in order.
  void record(PmTypedButton* b) {
    b->onUp->callback = [this] { log.push_back("up"); };
    b->onDown->callback = [this] { log.push_back("down"); };
    b->onOver->callback = [this] { log.push_back("over"); };
    b->onOut->callback = [this] { log.push_back("out"); };
  }
  // One step: the pointer at (x, y), the mouse and then the buttons updated.
  void step(double px, double py) {
    pointerAt(px, py);
    mouse->update();
    if (touches) touches->update();
    for (auto& b : buttons) b->update(1.0 / 60);
  }
  void press(PmMouseButton* mb = nullptr) {
    MouseEvent e(MouseEvent::MOUSE_DOWN);
    (mb ? mb : mouse->_leftButton.get())->onDown(e);
  }
  // The primary button released: the mouse's cell and the stage's mouse-up listeners.
  void release() {
    MouseEvent e(MouseEvent::MOUSE_UP);
    mouse->_leftButton->onUp(e);
    MouseEvent up(MouseEvent::MOUSE_UP);
    stage->dispatchEvent(up);
  }
  void useTouches() {
    savedTouches_ = PmG::touches;
    touches = pm::make<PmTouchManager>();
    PmG::touches = touches;
  }
  void touch(const char* type, int id, double x, double y) {
    platform::TouchEvent e(type);
    e.touchPointID = id;
    e.stageX = x;
    e.stageY = y;
    if (type == std::string(platform::TouchEvent::TOUCH_BEGIN)) touches->handleTouchBegin(e);
    if (type == std::string(platform::TouchEvent::TOUCH_MOVE)) touches->handleTouchMove(e);
    if (type == std::string(platform::TouchEvent::TOUCH_END)) touches->handleTouchEnd(e);
  }
  static std::string anim(PmSprite* s) { return s->animation->get_name().value_or(""); }

  PmMouse* mouse = nullptr;
  PmCameraList cams;
  pm::Ref<PmTouchManager> touches;
  std::vector<pm::Ref<PmTypedButton>> buttons;
  std::vector<std::string> log;

 private:
  pm::Ref<PmTouchManager> savedTouches_;
};

using Log = std::vector<std::string>;

}  // namespace

TEST_F(PmButtonTest, NewButtonWithTheDefaultImage) {
  const bool listenedBefore = stage->hasEventListener(MouseEvent::MOUSE_UP);
  PmTypedButton* b = make<PmTypedButton>(10, 20);
  EXPECT_EQ(b->get_width(), 80);
  EXPECT_EQ(b->get_height(), 20);
  EXPECT_EQ(b->numFrames, 3);
  EXPECT_EQ(b->animation->get_frameIndex(), 0);
  EXPECT_EQ(b->scrollFactor->x, 0);
  EXPECT_EQ(b->scrollFactor->y, 0);
  EXPECT_EQ(b->status, PmTypedButton::NORMAL);
  EXPECT_TRUE(stage->hasEventListener(MouseEvent::MOUSE_UP));
  EXPECT_TRUE(b->get_released());
  (void)listenedBefore;
  EXPECT_EQ(anim(b), "");
  step(200, 150);  // first visible update, nobody over it
  EXPECT_EQ(anim(b), "normal");
  // The three statuses show frames 0, 1 and 2 of the image.
  for (auto [name, frame] : std::vector<std::pair<std::string, int>>{{"highlight", 1}, {"pressed", 2}, {"normal", 0}}) {
    b->animation->play(name);
    EXPECT_EQ(b->animation->get_frameIndex(), frame) << name;
  }
}

TEST_F(PmButtonTest, MouseClickThroughTheThreeStatuses) {
  PmTypedButton* b = make<PmTypedButton>(10, 20);
  record(b);
  auto snd = pm::make<PmSound>();
  snd->loadEmbedded(soundtest::tone(500));
  b->onUp->sound = snd;
  b->onUp->callback = [this, snd] {
    log.push_back("up");
    log.push_back(snd->get_playing() ? "sound already playing" : "sound not yet");
  };

  step(200, 150);
  step(30, 25);  // over it
  EXPECT_EQ(b->status, PmTypedButton::HIGHLIGHT);
  EXPECT_EQ(anim(b), "highlight");
  step(31, 26);  // staying over it fires nothing more
  EXPECT_EQ(log, (Log{"over"}));

  press();
  step(31, 26);
  EXPECT_EQ(b->status, PmTypedButton::PRESSED);
  EXPECT_TRUE(b->get_justPressed());
  EXPECT_EQ(b->currentInput.get(), static_cast<IPmInput*>(mouse->_leftButton.get()));
  EXPECT_EQ(anim(b), "pressed");
  step(31, 26);
  step(31, 26);  // the cell ages as a key's: just pressed for the step of the press and the next
  EXPECT_TRUE(b->get_pressed());
  EXPECT_FALSE(b->get_justPressed());

  release();  // between steps, from the stage
  EXPECT_EQ(b->status, PmTypedButton::NORMAL);
  EXPECT_EQ(b->currentInput, nullptr);
  EXPECT_TRUE(snd->get_playing());
  EXPECT_EQ(snd->get_time(), 0);
  soundtest::mixer().frame();
  step(31, 26);  // the pointer is still over it
  EXPECT_EQ(b->status, PmTypedButton::HIGHLIGHT);
  EXPECT_EQ(log, (Log{"over", "down", "up", "sound not yet", "over"}));

  // A second click restarts the sound from its beginning.
  for (int i = 0; i < 5; ++i) soundtest::mixer().frame(), snd->update(1.0 / 60);
  EXPECT_GT(snd->get_time(), 0);
  press();
  step(31, 26);
  release();
  EXPECT_EQ(snd->get_time(), 0);
  EXPECT_TRUE(snd->get_playing());
}

TEST_F(PmButtonTest, InputCellFollowsTheHandlers) {
  PmTypedButton* b = make<PmTypedButton>(10, 20);
  step(30, 25);
  press();
  step(30, 25);
  EXPECT_TRUE(b->get_justPressed());
  release();
  step(30, 25);  // the update ages nothing yet: just released is seen during this step
  EXPECT_TRUE(b->get_justReleased());
  EXPECT_TRUE(b->get_released());
  step(30, 25);
  EXPECT_FALSE(b->get_justReleased());
  EXPECT_TRUE(b->get_released());
}

TEST_F(PmButtonTest, LeavingWhilePressedFallsBackWithoutUp) {
  PmTypedButton* b = make<PmTypedButton>(10, 20);
  record(b);
  step(30, 25);
  press();
  step(30, 25);
  step(200, 150);  // dragged off while held
  EXPECT_EQ(b->status, PmTypedButton::NORMAL);
  EXPECT_EQ(anim(b), "normal");
  // Swiping back on while still held presses it again; the release fires up.
  step(30, 25);
  EXPECT_EQ(b->status, PmTypedButton::PRESSED);
  step(200, 150);
  release();  // released outside: no up
  step(200, 150);
  EXPECT_EQ(log, (Log{"over", "down", "out", "down", "out"}));
  EXPECT_EQ(b->status, PmTypedButton::NORMAL);
}

TEST_F(PmButtonTest, WithoutSwipingAHeldPointerOnlyHighlights) {
  PmTypedButton* b = make<PmTypedButton>(10, 20);
  b->allowSwiping = false;
  record(b);
  press();
  step(200, 150);
  step(200, 150);
  step(30, 25);
  EXPECT_EQ(b->status, PmTypedButton::HIGHLIGHT);
  EXPECT_EQ(log, (Log{"over"}));
}

TEST_F(PmButtonTest, MaxInputMovement) {
  PmTypedButton* b = make<PmTypedButton>(10, 20);
  b->maxInputMovement = 10;
  record(b);
  step(20, 25);
  press();
  step(20, 25);
  ASSERT_EQ(b->status, PmTypedButton::PRESSED);
  step(31, 25);  // 11 pixels from the press, still over the button
  EXPECT_EQ(b->status, PmTypedButton::NORMAL);
  step(31, 25);  // the same button no longer counts while it stays far from the press
  EXPECT_EQ(b->status, PmTypedButton::NORMAL);
  step(29, 25);  // within 10 again, still held: swiped on again
  EXPECT_EQ(b->status, PmTypedButton::PRESSED);
  EXPECT_EQ(log, (Log{"over", "down", "out", "down"}));
}

TEST_F(PmButtonTest, MouseUpIgnoredWhenInvisibleInactiveOrNotPressed) {
  PmTypedButton* b = make<PmTypedButton>(10, 20);
  record(b);
  release();  // not pressed
  b->status = PmTypedButton::PRESSED;
  b->visible = false;
  release();
  b->visible = true;
  b->active = false;
  release();
  b->active = true;
  b->exists = false;
  release();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(b->status, PmTypedButton::PRESSED);
  b->exists = true;
  release();
  EXPECT_EQ(log, (Log{"up"}));
}

TEST_F(PmButtonTest, InvisibleButtonKeepsItsStatusAndAnimation) {
  PmTypedButton* b = make<PmTypedButton>(10, 20);
  record(b);
  step(30, 25);
  b->visible = false;
  step(200, 150);
  step(30, 25);
  press();
  step(30, 25);
  EXPECT_EQ(b->status, PmTypedButton::HIGHLIGHT);
  EXPECT_EQ(anim(b), "highlight");
  EXPECT_EQ(log, (Log{"over"}));
}

TEST_F(PmButtonTest, StatusSetByHandAndOtherMouseButtons) {
  PmButton* b = make(10, 20, std::string("OK"));
  record(b);
  b->set_status(PmTypedButton::PRESSED);
  EXPECT_DOUBLE_EQ(b->label->alpha, 0.5);
  EXPECT_EQ(anim(b), "");
  EXPECT_EQ(b->label->y, 23);  // not moved by the status alone
  step(200, 150);
  EXPECT_EQ(b->status, PmTypedButton::NORMAL);
  EXPECT_EQ(log, (Log{"out"}));

  // The right button presses when listed; its release ends with out, not up.
  log.clear();
  b->mouseButtons = {-3, 7};
  step(30, 25);
  press(mouse->_rightButton.get());
  step(30, 25);
  EXPECT_EQ(b->status, PmTypedButton::PRESSED);
  MouseEvent up(MouseEvent::MOUSE_UP);
  mouse->_rightButton->onUp(up);
  step(30, 25);
  EXPECT_EQ(b->status, PmTypedButton::NORMAL);
  EXPECT_EQ(log, (Log{"over", "down", "out"}));
}

TEST_F(PmButtonTest, TouchPressAndRelease) {
  useTouches();
  PmTypedButton* b = make<PmTypedButton>(10, 20);
  record(b);
  touch(platform::TouchEvent::TOUCH_BEGIN, 3, 40, 30);
  step(200, 150);  // the mouse is elsewhere; the touch is over the button
  EXPECT_EQ(b->status, PmTypedButton::PRESSED);
  step(200, 150);
  touch(platform::TouchEvent::TOUCH_END, 3, 40, 30);
  step(200, 150);
  EXPECT_EQ(b->status, PmTypedButton::NORMAL);
  EXPECT_EQ(log, (Log{"down", "up"}));
  // The released touch stays listed for one more step, where it hovers over the button.
  log.clear();
  step(200, 150);
  step(200, 150);
  EXPECT_EQ(log, (Log{"over", "out"}));
  // A touch dragged off the button ends with out.
  log.clear();
  touch(platform::TouchEvent::TOUCH_BEGIN, 4, 40, 30);
  step(200, 150);
  touch(platform::TouchEvent::TOUCH_MOVE, 4, 150, 100);
  step(200, 150);
  EXPECT_EQ(log, (Log{"down", "out"}));
}

TEST_F(PmButtonTest, LabelPlacementAlphaAndSharedScrollFactor) {
  PmButton* b = make(0, 0, std::string("OK"));
  PmText* t = b->get_textLabel();
  ASSERT_TRUE(t);
  EXPECT_EQ(b->get_text(), "OK");
  EXPECT_EQ(t->x, -1);
  EXPECT_EQ(t->y, 3);
  EXPECT_EQ(t->get_fieldWidth(), 80);
  EXPECT_EQ(t->get_size(), 8);
  EXPECT_EQ(t->get_alignment(), "center");
  EXPECT_EQ(t->color.value & 0xFFFFFF, 0x333333);
  EXPECT_DOUBLE_EQ(t->alpha, 0.8);
  EXPECT_EQ(t->scrollFactor, b->scrollFactor);

  step(30, 10);  // highlighted
  EXPECT_DOUBLE_EQ(t->alpha, 1.0);
  b->set_alpha(0.5);
  EXPECT_DOUBLE_EQ(t->alpha, 0.5);
  press();
  step(30, 10);
  EXPECT_DOUBLE_EQ(t->alpha, 0.25);
  EXPECT_EQ(t->y, 3);  // moves only with the button
  b->set_x(5);
  EXPECT_EQ(t->x, 4);
  EXPECT_EQ(t->y, 4);  // one lower while pressed
  b->set_y(10);
  EXPECT_EQ(t->y, 14);
  release();
  EXPECT_DOUBLE_EQ(t->alpha, 0.4);

  // A later text makes the label at the position of the current status.
  PmButton* later = make(5, 163);
  EXPECT_FALSE(later->label);
  EXPECT_EQ(later->get_text(), std::nullopt);
  later->set_text(std::string("Back"));
  ASSERT_TRUE(later->get_textLabel());
  EXPECT_EQ(later->label->x, 4);
  EXPECT_EQ(later->label->y, 166);
  EXPECT_EQ(later->get_text(), "Back");
  later->set_text(std::nullopt);
  EXPECT_TRUE(later->label);
  EXPECT_EQ(later->get_text(), "");
}

TEST_F(PmButtonTest, NewGraphicResizesTheLabel) {
  PmButton* b = make(0, 0, std::string("Wide"));
  auto sheet = platform::BitmapData::create(52, 30, true, 0xFF406080u);
  b->loadGraphic(pm::Dynamic(sheet), true, 52, 10);
  EXPECT_EQ(b->get_width(), 52);
  EXPECT_EQ(b->get_textLabel()->frameWidth, 52);
  EXPECT_EQ(b->get_textLabel()->get_fieldWidth(), 52);
  // Every replacement of the frames brings the three animations back.
  b->animation->play("pressed");
  EXPECT_EQ(b->animation->get_frameIndex(), 2);
  // A graphic of one frame shows it in every status; of two, frame 1 highlighted and pressed.
  b->loadGraphic(pm::Dynamic(platform::BitmapData::create(20, 10, true, 0xFFFFFFFFu)), true, 20, 10);
  b->animation->play("pressed");
  EXPECT_EQ(b->animation->get_frameIndex(), 0);
  b->loadGraphic(pm::Dynamic(platform::BitmapData::create(20, 20, true, 0xFFFFFFFFu)), true, 20, 10);
  b->animation->play("pressed");
  EXPECT_EQ(b->animation->get_frameIndex(), 1);
}

TEST_F(PmButtonTest, OnClickRunsOnceOnRelease) {
  int clicks = 0;
  PmButton* b = make(10, 20, std::nullopt, pm::Callback<void()>([&clicks] { ++clicks; }));
  step(30, 25);
  press();
  step(30, 25);
  EXPECT_EQ(clicks, 0);
  release();
  EXPECT_EQ(clicks, 1);
  release();
  EXPECT_EQ(clicks, 1);
  EXPECT_EQ(b->label, nullptr);
}

TEST_F(PmButtonTest, DestroyStopsListeningAndReturnsThePoints) {
  const bool listenedBefore = stage->hasEventListener(MouseEvent::MOUSE_UP);
  pm::Ref<PmButton> b = pm::make<PmButton>(0, 0, std::string("Bye"));
  PmPoint* offset = b->labelOffsets[0];
  PmPoint* shared = b->scrollFactor;
  pm::Ref<PmSprite> label = b->label;
  b->destroy();
  EXPECT_EQ(stage->hasEventListener(MouseEvent::MOUSE_UP), listenedBefore);
  EXPECT_TRUE(offset->_inPool);
  EXPECT_TRUE(b->labelOffsets.empty());
  EXPECT_EQ(b->onUp, nullptr);
  EXPECT_EQ(b->label, nullptr);
  // The shared scroll-factor point went back to the pool once, by the button.
  EXPECT_TRUE(shared->_inPool);
  PmPoint* a = PmPoint::get();
  PmPoint* c = PmPoint::get();
  EXPECT_NE(a, c);
  a->put();
  c->put();
}

TEST_F(PmButtonTest, StampsOnAnAtlas) {
  PmButton* b = make(0, 0, std::string("Stamp"));
  auto atlas = pm::make<PmAtlas>("buttons");
  auto full = pm::make<PmAtlas>("tiny", false, 1, false, PmPoint::get(8, 8), PmPoint::get(9, 9));
  auto before = b->frames;
  EXPECT_FALSE(b->stampOnAtlas(full.get()));
  EXPECT_EQ(b->frames, before);
  ASSERT_TRUE(b->stampOnAtlas(atlas.get()));
  EXPECT_EQ(b->graphic, atlas->get_graphic());
  EXPECT_EQ(b->numFrames, 3);
  EXPECT_EQ(b->get_width(), 80);
  EXPECT_EQ(b->get_textLabel()->graphic, atlas->get_graphic());
  EXPECT_EQ(atlas->nodes.size(), 2u);
  b->animation->play("pressed");
  EXPECT_EQ(b->animation->get_frameIndex(), 2);
  atlas->destroy();
  full->destroy();
}
