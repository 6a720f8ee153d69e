// States and substates: the substate chain's requests, callbacks, drawing and destruction.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "pebblemint/system/PmBGSprite.h"

using namespace enginetest;

namespace {

// A substate that logs like LoggingState and can close itself from its update.
class LoggingSubState : public PmSubState {
  PM_CLASS(LoggingSubState)
 public:
  std::string name = "sub";
  bool closeInUpdate = false;
  void construct(const std::string& n = "sub", uint32_t color = 0) {
    PmSubState::construct(color);
    name = n;
    openCallback = [this] { note(name + ".open"); };
    closeCallback = [this] { note(name + ".close"); };
  }
  void create() override { note(name + ".create"); }
  void update(double elapsed) override {
    note(name + ".update");
    if (closeInUpdate) close();
    PmSubState::update(elapsed);
  }
  void draw() override {
    note(name + ".draw");
    PmSubState::draw();
  }
  void destroy() override {
    note(name + ".destroy");
    // The callbacks capture `this`; drop them first.
    openCallback = nullptr;
    closeCallback = nullptr;
    PmSubState::destroy();
  }
};

class PmStateTest : public EngineTest {
 protected:
  pm::Ref<LoggingState> state;
  void SetUp() override {
    EngineTest::SetUp();
    PmG::inputs->add(pm::make<LoggingInput>("keys"));
    state = pm::make<LoggingState>("parent");
  }
  void TearDown() override {
    if (state) state->destroy();
    state = nullptr;
    EngineTest::TearDown();
  }
  void step() { state->tryUpdate(1.0 / 60); }
};

}  // namespace

PM_CLASS_DEF(LoggingSubState, PmSubState, "enginetest.LoggingSubState")

TEST_F(PmStateTest, DefaultsAndKind) {
  EXPECT_FALSE(state->persistentUpdate);
  EXPECT_TRUE(state->persistentDraw);
  EXPECT_TRUE(state->destroySubStates);
  EXPECT_EQ(state->pebblemintType, 2);
  EXPECT_TRUE(state->switchTo(nullptr));
}

TEST_F(PmStateTest, ClosingWithNothingOpenChangesNothing) {
  state->closeSubState();
  step();
  EXPECT_EQ(events(), (std::vector<std::string>{"parent.update"}));
  EXPECT_FALSE(state->subState);
  EXPECT_FALSE(state->_requestSubStateReset);
}

TEST_F(PmStateTest, OpenRequestsAreCarriedOutAfterTheOwnersUpdate) {
  auto a = pm::make<LoggingSubState>("a");
  auto b = pm::make<LoggingSubState>("b");
  state->openSubState(a);
  state->openSubState(b);  // only B opens; A is never created
  step();
  EXPECT_EQ(events(), (std::vector<std::string>{"parent.update", "keys.reset", "b.create", "b.open"}));
  EXPECT_EQ(state->subState, b);
  EXPECT_EQ(b->_parentState, state.get());
  events().clear();
  step();  // the parent waits while a substate is open
  EXPECT_EQ(events(), (std::vector<std::string>{"b.update"}));
  // Open then close in the same step still opens.
  auto c = pm::make<LoggingSubState>("c");
  b->openSubState(c);
  b->closeSubState();
  events().clear();
  step();
  EXPECT_EQ(events(), (std::vector<std::string>{"b.update", "keys.reset", "c.create", "c.open"}));
}

TEST_F(PmStateTest, ReplacingClosesAndDestroysTheOldOneFirst) {
  auto a = pm::make<LoggingSubState>("a");
  auto b = pm::make<LoggingSubState>("b");
  state->openSubState(a);
  step();
  events().clear();
  state->openSubState(b);
  step();
  // The owner's request is carried out at the owner's place in the walk: A is not updated again.
  EXPECT_EQ(events(), (std::vector<std::string>{"a.close", "a.destroy", "keys.reset", "b.create", "b.open"}));
}

TEST_F(PmStateTest, CloseFromInsideTheSubstateHappensAtTheNextStep) {
  auto a = pm::make<LoggingSubState>("a");
  state->openSubState(a);
  step();
  a->closeInUpdate = true;
  events().clear();
  step();  // a asks to close during its update
  EXPECT_EQ(events(), (std::vector<std::string>{"a.update"}));
  events().clear();
  step();  // the walk reaches the owner: not updated, the substate not updated, closed
  EXPECT_EQ(events(), (std::vector<std::string>{"a.close", "a.destroy"}));
  EXPECT_FALSE(state->subState);
  events().clear();
  step();  // the owner's updates resume; closing to nothing reset no input
  EXPECT_EQ(events(), (std::vector<std::string>{"parent.update"}));
}

TEST_F(PmStateTest, PersistentUpdateKeepsTheParentRunningAndTheInputs) {
  state->persistentUpdate = true;
  auto a = pm::make<LoggingSubState>("a");
  state->openSubState(a);
  step();
  EXPECT_EQ(events(), (std::vector<std::string>{"parent.update", "a.create", "a.open"}));
  events().clear();
  step();
  EXPECT_EQ(events(), (std::vector<std::string>{"parent.update", "a.update"}));
}

TEST_F(PmStateTest, KeptSubstateReopensWithoutASecondCreate) {
  state->destroySubStates = false;
  auto a = pm::make<LoggingSubState>("a");
  state->openSubState(a);
  step();
  state->closeSubState();
  step();
  state->openSubState(a);
  step();
  EXPECT_EQ(count("a.create"), 1);
  EXPECT_EQ(count("a.open"), 2);
  EXPECT_EQ(count("a.destroy"), 0);
  // close() of a substate that is not the parent's open one does nothing.
  auto stray = pm::make<LoggingSubState>("stray");
  stray->close();
  stray->_parentState = state.get();
  stray->close();
  EXPECT_FALSE(state->_requestSubStateReset);
  stray->destroy();
}

TEST_F(PmStateTest, DrawingWithAndWithoutPersistentDraw) {
  state->add(pm::make<LoggingPlugin>("member"));
  auto a = pm::make<LoggingSubState>("a");
  state->openSubState(a);
  step();
  events().clear();
  state->draw();
  EXPECT_EQ(events(), (std::vector<std::string>{"parent.draw", "member.draw", "a.draw"}));
  state->persistentDraw = false;
  events().clear();
  state->draw();
  EXPECT_EQ(events(), (std::vector<std::string>{"parent.draw", "a.draw"}));  // the members are not drawn
}

TEST_F(PmStateTest, DestroyingAStateDestroysItsSubstateWithoutTheCloseCallback) {
  auto a = pm::make<LoggingSubState>("a");
  state->openSubState(a);
  step();
  events().clear();
  state->destroy();
  EXPECT_EQ(events(), (std::vector<std::string>{"parent.destroy", "a.destroy"}));
  EXPECT_FALSE(state->subState);
  EXPECT_FALSE(a->_bgSprite);
  EXPECT_FALSE(a->openCallback);
  state = nullptr;
}

TEST_F(PmStateTest, BackgroundColours) {
  startGame();
  auto cams = PmG::cameras;
  auto second = cams->add(pm::make<PmCamera>(0, 0, 10, 10));
  state->set_bgColor(0xFF112233);
  EXPECT_EQ(PmG::camera->bgColor, 0xFF112233u);
  EXPECT_EQ(second->bgColor, 0xFF112233u);
  EXPECT_EQ(state->get_bgColor(), 0xFF112233u);
  auto sub = pm::make<LoggingSubState>("s");
  EXPECT_EQ(sub->get_bgColor(), 0u);  // transparent by default
  EXPECT_EQ(sub->_bgSprite->get_pixels()->getPixel32(0, 0), 0u);
  sub->set_bgColor(0x80FF0000);
  EXPECT_EQ(sub->_bgSprite->get_pixels()->getPixel32(0, 0), 0x80FF0000u);
  EXPECT_EQ(PmG::camera->bgColor, 0xFF112233u);  // the cameras keep theirs
  sub->destroy();
}

TEST_F(PmStateTest, OverlayDrawsItsFillOverTheCamera) {
  startGame();
  auto sub = pm::make<LoggingSubState>("s", 0x80FF0000);
  game->_state->openSubState(sub);
  frame(17);
  frame(17);
  auto shot = platform::BitmapData::create(960, 540, false, 0xFFFFFFFF);
  shot->draw(*stage);
  // Black camera background, half-transparent red over it, across the whole 960 × 540 view.
  for (auto [x, y] : {std::pair{100, 2}, std::pair{959, 539}, std::pair{480, 270}}) {  // clear of the mouse cursor
    uint32_t p = shot->getPixel32(x, y);
    EXPECT_EQ(p & 0xFF00FFFFu, 0xFF000000u) << std::hex << p;
    EXPECT_NEAR(int((p >> 16) & 0xFF), 128, 1);
  }
}
