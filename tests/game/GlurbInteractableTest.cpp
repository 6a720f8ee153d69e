// Menu widget selection: select/deselect and their signals, directional navigation driven by the
// players' presses, one action per step, grids, the selection stack, cursor mode, disconnects.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GlurbInteractable.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "pebblemint/PmSprite.h"

namespace {

using Widget = pm::Ref<GlurbInteractable>;
using Input = pm::Ref<PlayerInputObject>;

// A member sprite that counts its updates (to see whether its widget updated its members).
class CountingSprite : public PmSprite {
 public:
  int updates = 0;
  void update(double elapsed) override {
    ++updates;
    PmSprite::update(elapsed);
  }
};

// The presses of one input in one step.
struct Press {
  bool jump = false, attack = false, swap = false, start = false, up = false, right = false, down = false,
       left = false;
};

class Widgets : public ::testing::Test {
 protected:
  std::vector<Widget> widgets;
  std::vector<std::string> log;
  pm::Ref<GlurbInputManager::PlayerSignal> savedDisconnect;

  void SetUp() override {
    GlurbInteractable::resetStatics();
    savedDisconnect = GlurbInputManager::onDisconnect;
  }
  void TearDown() override {
    for (auto& w : widgets) w->destroy();
    GlurbInteractable::resetStatics();
    GlurbInputManager::onDisconnect = savedDisconnect;
  }

  // A widget named `name` whose callbacks (those asked for) and signals write to the log.
  Widget widget(const std::string& name, bool jump = true, bool attack = true, bool swap = true,
                bool start = true) {
    auto cb = [this, name](bool on, const char* what) -> GlurbInteractable::Action {
      if (!on) return nullptr;
      return [this, name, what] { log.push_back(name + ":" + what); };
    };
    Widget w = pm::make<GlurbInteractable>(cb(jump, "jump"), cb(attack, "attack"), cb(swap, "swap"),
                                           cb(start, "start"));
    w->set_onSelect([this, name] { log.push_back(name + ":selected"); });
    w->set_onDeselect([this, name] { log.push_back(name + ":deselected"); });
    widgets.push_back(w);
    return w;
  }

  static Input input() { return pm::make<PlayerInputObject>(); }

  static void setPresses(const Input& in, const Press& p) {
    in->jumpPressed = p.jump;
    in->attackPressed = p.attack;
    in->swapPressed = p.swap;
    in->startPressed = p.start;
    in->upPressed = p.up;
    in->rightPressed = p.right;
    in->downPressed = p.down;
    in->leftPressed = p.left;
  }

  // One step: every widget updates, in creation order; then the presses are over.
  void step(const std::vector<std::pair<Input, Press>>& presses = {}) {
    for (auto& [in, p] : presses) setPresses(in, p);
    for (auto& w : widgets) w->update(1.0 / 60);
    for (auto& [in, p] : presses) setPresses(in, Press{});
  }

  std::vector<std::string> takeLog() { return std::exchange(log, {}); }
};

TEST_F(Widgets, SelectAndDeselectDispatchInOrder) {
  Widget a = widget("a"), b = widget("b");
  a->select();
  EXPECT_TRUE(a->get_selected());
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:selected"}));
  a->select();  // selecting the current widget deselects it first
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:deselected", "a:selected"}));
  b->select();
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:deselected", "b:selected"}));
  EXPECT_FALSE(a->get_selected());
  EXPECT_TRUE(b->get_selected());
  a->deselect();  // not current: still clears the current widget, and only a's signal fires
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:deselected"}));
  EXPECT_EQ(GlurbInteractable::_selected, nullptr);
  EXPECT_FALSE(b->get_selected());
}

TEST_F(Widgets, PressRunsTheButtonsCallback) {
  Widget a = widget("a", true, false, true, true);
  a->press(InputButtons::AttackButton);  // no callback: nothing
  a->press(InputButtons::SwapButton);
  a->press(InputButtons::StartButton);
  a->press();
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:swap", "a:start", "a:jump"}));
  EXPECT_FALSE(GlurbInteractable::_justMoved);
  EXPECT_EQ(GlurbInteractable::ActiveInput, nullptr);
}

TEST_F(Widgets, OneRuleActsPerStepInPriorityOrder) {
  struct Case {
    const char* what;
    bool jumpCallback;
    Press press;
    std::string expected;  // the log line of the action, or the widget that became current
  };
  const std::vector<Case> cases = {
      {"jump and up: only the jump callback", true, {.jump = true, .up = true}, "w:jump"},
      {"jump without callback and up: move up", false, {.jump = true, .up = true}, "up"},
      {"attack before start", true, {.attack = true, .start = true}, "w:attack"},
      {"swap before start", true, {.swap = true, .start = true}, "w:swap"},
      {"up and right without an up neighbour: right", true, {.up = true, .right = true}, "right"},
      {"down before left", true, {.down = true, .left = true}, "down"},
      {"left", true, {.left = true}, "left"},
  };
  for (const Case& c : cases) {
    SetUp();
    Widget w = widget("w", c.jumpCallback);
    Widget right = widget("right"), down = widget("down"), left = widget("left");
    w->right = right;
    w->down = down;
    w->left = left;
    Widget up;
    if (std::string(c.what).find("without an up") == std::string::npos) {
      up = widget("up");
      w->up = up;
    }
    Input in = input();
    GlurbInteractable::setInputs(GlurbInteractable::InputList{in});
    w->select();
    takeLog();
    step({{in, c.press}});
    std::vector<std::string> got = takeLog();
    if (c.expected.find(':') != std::string::npos) {
      EXPECT_EQ(got, (std::vector<std::string>{c.expected})) << c.what;
      EXPECT_TRUE(w->get_selected()) << c.what;
    } else {
      EXPECT_EQ(got, (std::vector<std::string>{"w:deselected", c.expected + ":selected"})) << c.what;
    }
    TearDown();
    widgets.clear();
  }
}

TEST_F(Widgets, TwoPlayersPressingInOneStepGiveOneActionAndTheLaterInput) {
  Widget a = widget("a");
  Widget b = widget("b");
  a->right = b;
  Input first = input(), second = input();
  GlurbInteractable::setInputs(GlurbInteractable::InputList{first, second});
  a->select();
  takeLog();
  step({{first, {.attack = true}}, {second, {.jump = true, .right = true}}});
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:jump"}));
  EXPECT_EQ(GlurbInteractable::ActiveInput, second);
  // A direction alone does not change who pressed last.
  step({});  // the step skipped after the action
  step({{first, {.right = true}}});
  EXPECT_TRUE(b->get_selected());
  EXPECT_EQ(GlurbInteractable::ActiveInput, second);
  // A button press without a callback still names the pressing input.
  Widget c = widget("c", false, false, false, false);
  c->select();
  step({{first, {.jump = true}}});
  EXPECT_EQ(GlurbInteractable::ActiveInput, first);
}

TEST_F(Widgets, MovingBackReturnsWhereThePlayerCameFrom) {
  Widget a = widget("a"), b = widget("b"), other = widget("other");
  a->right = b;
  b->left = other;
  Input in = input();
  GlurbInteractable::setInputs(GlurbInteractable::InputList{in});
  a->select();
  step({{in, {.right = true}}});
  EXPECT_TRUE(b->get_selected());
  EXPECT_EQ(b->left, a);
  step({});
  step({{in, {.left = true}}});
  EXPECT_TRUE(a->get_selected());
}

TEST_F(Widgets, TheNewlyCurrentWidgetSkipsOneStepWhereverItUpdates) {
  // b updates after a in the same step, c before a: each skips exactly one update after being
  // reached, and in that update leaves its members alone.
  Widget c = widget("c");
  Widget a = widget("a");
  Widget b = widget("b");
  pm::Ref<CountingSprite> bMember = pm::make<CountingSprite>();
  b->add(bMember);
  a->right = b;
  b->right = c;
  Input in = input();
  GlurbInteractable::setInputs(GlurbInteractable::InputList{in});
  a->select();
  step({{in, {.right = true}}});  // a moves to b; b, later in the order, skips
  EXPECT_TRUE(b->get_selected());
  EXPECT_EQ(bMember->updates, 0);
  EXPECT_FALSE(GlurbInteractable::_justMoved);
  step({{in, {.right = true}}});  // b acts (c, earlier in the order, has already updated)
  EXPECT_TRUE(c->get_selected());
  EXPECT_EQ(bMember->updates, 1);
  EXPECT_TRUE(GlurbInteractable::_justMoved);
  takeLog();
  step({{in, {.jump = true}}});  // c skips this step: the press is lost, not acted twice
  EXPECT_TRUE(takeLog().empty());
  step({{in, {.jump = true}}});
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"c:jump"}));
}

TEST_F(Widgets, NothingNavigatesWithoutInputsOrInCursorMode) {
  Widget a = widget("a"), b = widget("b");
  a->right = b;
  Input in = input();
  a->select();
  step({{in, {.right = true}}});
  EXPECT_TRUE(a->get_selected());
  GlurbInteractable::setInputs(GlurbInteractable::InputList{in});
  GlurbInteractable::setCursorMode(true);
  step({{in, {.right = true}}});
  EXPECT_FALSE(b->get_selected());
}

TEST_F(Widgets, LinkGridOfSevenInThreeColumns) {
  std::vector<Widget> w;
  for (int i = 0; i < 7; ++i) w.push_back(widget("w" + std::to_string(i)));
  Widget earlier = widget("earlier");
  w[4]->down = earlier;  // a link made before stays where the grid sets none
  w[0]->up = earlier;
  GlurbInteractable::linkGrid(w, 3);
  // Rows of 3, 3 and 1.
  EXPECT_EQ(w[0]->right, w[1]);
  EXPECT_EQ(w[1]->left, w[0]);
  EXPECT_EQ(w[2]->right, nullptr);  // nothing wraps
  EXPECT_EQ(w[3]->left, nullptr);
  EXPECT_EQ(w[3]->up, w[0]);
  EXPECT_EQ(w[0]->down, w[3]);
  EXPECT_EQ(w[3]->down, w[6]);
  EXPECT_EQ(w[6]->up, w[3]);
  EXPECT_EQ(w[6]->right, nullptr);
  EXPECT_EQ(w[4]->down, earlier);
  EXPECT_EQ(w[5]->down, nullptr);
  EXPECT_EQ(w[0]->up, earlier);
  EXPECT_EQ(w[1]->up, nullptr);
  EXPECT_EQ(w[2]->up, nullptr);
  // One column: a vertical list.
  GlurbInteractable::linkGrid({w[0], w[1]}, 1);
  EXPECT_EQ(w[0]->down, w[1]);
  EXPECT_EQ(w[1]->up, w[0]);
}

TEST_F(Widgets, CursorModeKeepsAFlagPerWidget) {
  Widget a = widget("a"), b = widget("b");
  a->select();
  takeLog();
  GlurbInteractable::setCursorMode(true);  // no deselect, nothing current
  EXPECT_TRUE(takeLog().empty());
  EXPECT_EQ(GlurbInteractable::_selected, nullptr);
  a->select();
  b->select();
  EXPECT_TRUE(a->get_selected());
  EXPECT_TRUE(b->get_selected());
  a->deselect();
  EXPECT_FALSE(a->get_selected());
  EXPECT_TRUE(b->get_selected());
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"a:selected", "b:selected", "a:deselected"}));
  GlurbInteractable::setCursorMode(false);  // back: nothing is current until a select
  EXPECT_FALSE(b->get_selected());
  EXPECT_EQ(GlurbInteractable::_selected, nullptr);
}

TEST_F(Widgets, InputsInCursorModeAndDisconnects) {
  GlurbInputManager::onDisconnect = pm::make<PmSignal1<pm::Ref<PlayerInputObject>>>();
  Input p1 = input(), p2 = input(), p3 = input();
  GlurbInteractable::setInputs(GlurbInteractable::InputList{p1, p2, p3});
  GlurbInteractable::setCursorMode(true);
  GlurbInteractable::setInputs(GlurbInteractable::InputList{p1});
  EXPECT_EQ(GlurbInteractable::_inputs->size(), 3u);  // unchanged in cursor mode
  GlurbInteractable::setInput(p1);
  EXPECT_EQ(GlurbInteractable::_inputs->size(), 3u);  // unchanged, but the listener is registered
  GlurbInteractable::setInput(p2);                    // registering again adds nothing
  EXPECT_EQ(GlurbInputManager::onDisconnect->handlers.size(), 1u);
  GlurbInputManager::onDisconnect->dispatch(p2);
  EXPECT_EQ(*GlurbInteractable::_inputs, (GlurbInteractable::InputList{p1, p3}));

  GlurbInteractable::setCursorMode(false);
  GlurbInteractable::setInput(p3);
  EXPECT_EQ(*GlurbInteractable::_inputs, (GlurbInteractable::InputList{p3}));
  GlurbInteractable::setInput(nullptr);
  EXPECT_TRUE(GlurbInteractable::_inputs->empty());
  GlurbInteractable::setInputs(std::nullopt);
  GlurbInputManager::onDisconnect->dispatch(p1);  // no list: stays none
  EXPECT_FALSE(GlurbInteractable::_inputs.has_value());
}

TEST_F(Widgets, DisconnectingTheOnlyInputStopsNavigation) {
  GlurbInputManager::onDisconnect = pm::make<PmSignal1<pm::Ref<PlayerInputObject>>>();
  Widget a = widget("a"), b = widget("b");
  a->right = b;
  Input in = input();
  GlurbInteractable::setInput(in);
  a->select();
  GlurbInputManager::onDisconnect->dispatch(in);
  step({{in, {.right = true}}});
  EXPECT_TRUE(a->get_selected());
}

TEST_F(Widgets, PushAndPopHandTheSelectionToAnOverlayAndBack) {
  Widget w = widget("w"), overlay = widget("overlay");
  GlurbInteractable::pop();   // empty stack: nothing
  GlurbInteractable::push();  // nothing current: nothing
  EXPECT_TRUE(GlurbInteractable::_selectStack.empty());
  w->select();
  takeLog();
  GlurbInteractable::push();
  EXPECT_EQ(GlurbInteractable::_selected, nullptr);
  overlay->select();
  overlay->deselect();
  GlurbInteractable::pop();
  EXPECT_TRUE(w->get_selected());
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"w:deselected", "overlay:selected", "overlay:deselected",
                                                 "w:selected"}));
}

TEST_F(Widgets, AWidgetDestroyedOnTheSelectStackIsNotBroughtBackByPop) {
  Widget under = widget("under"), overlay = widget("overlay");
  under->select();
  GlurbInteractable::push();
  overlay->select();
  takeLog();
  under->destroy();  // its screen went while the overlay showed
  EXPECT_TRUE(GlurbInteractable::_selectStack.empty()) << "no static keeps a destroyed widget";
  GlurbInteractable::pop();
  EXPECT_EQ(GlurbInteractable::_selected, overlay) << "nothing to go back to: the overlay stays current";
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(Widgets, DestroyingTheCurrentWidgetLeavesNoneCurrentSilently) {
  Widget a = widget("a");
  Widget b = widget("b");
  a->right = b;
  b->left = a;
  a->select();
  takeLog();
  a->destroy();
  EXPECT_EQ(GlurbInteractable::_selected, nullptr);
  EXPECT_TRUE(takeLog().empty());
  EXPECT_EQ(a->right, nullptr);  // a destroyed widget lets go of its neighbours
  b->select();
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"b:selected"}));  // a's listeners are gone
}

TEST_F(Widgets, DeselectOverrideKeepsTheLookAndStopsInput) {
  Widget a = widget("a"), b = widget("b");
  a->right = b;
  Input in = input();
  GlurbInteractable::setInputs(GlurbInteractable::InputList{in});
  a->select();
  takeLog();
  GlurbInteractable::deselectOverride();
  EXPECT_TRUE(takeLog().empty());
  step({{in, {.jump = true, .right = true}}});
  EXPECT_TRUE(takeLog().empty());
}

TEST_F(Widgets, ACallbackThatSelectsAnotherWidgetCountsAsTheStepsAction) {
  Widget target = widget("target");
  Widget source = pm::make<GlurbInteractable>([target] { target->select(); });
  widgets.push_back(source);
  Input in = input();
  GlurbInteractable::setInputs(GlurbInteractable::InputList{in});
  source->select();
  step({{in, {.jump = true}}});
  EXPECT_TRUE(target->get_selected());
  takeLog();
  // target updated before source in that step, so it skips the next one: a press held over into it
  // is not acted on twice.
  step({{in, {.jump = true}}});
  EXPECT_TRUE(takeLog().empty());
  step({{in, {.jump = true}}});
  EXPECT_EQ(takeLog(), (std::vector<std::string>{"target:jump"}));
}

}  // namespace
