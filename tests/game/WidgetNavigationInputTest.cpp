// Menu navigation driven by real player inputs: a keyboard player on a key set and a pad player
// move through a grid of widgets and press them; held keys act once.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/GlurbInteractable.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "input/PadTestSupport.h"
#include "platform/xml/Xml.h"

namespace {

pm::Ref<InputBindDat> bindingSet(const std::string& type, const std::string& body) {
  auto doc = platform::Xml::parse("<data><controller name=\"test\" icon=\"1\" type=\"" + type + "\">" + body +
                                  "</controller></data>");
  return pm::make<InputBindDat>(InputBindDat::controllers(*doc).front());
}

class WidgetNavigation : public inputtest::PadTest {
 protected:
  std::vector<pm::Ref<GlurbInteractable>> grid;
  std::vector<std::string> pressed;
  pm::Ref<PlayerInputObject> keys, pad;

  void SetUp() override {
    PadTest::SetUp();
    GlurbInteractable::resetStatics();
    for (int i = 0; i < 4; ++i)
      grid.push_back(
          pm::make<GlurbInteractable>([this, i] { pressed.push_back("jump " + std::to_string(i)); },
                                      [this, i] { pressed.push_back("attack " + std::to_string(i)); }));
    GlurbInteractable::linkGrid(grid, 2);

    keys = pm::make<PlayerInputObject>();
    keys->setMappingsID(bindingSet("key", R"(<jump type="key" id="Q"/><attack type="key" id="E"/>
        <left type="key" id="A"/><right type="key" id="D"/><up type="key" id="W"/><down type="key" id="S"/>)"),
                        0);
    addPad(4);
    pad = pm::make<PlayerInputObject>();
    pad->setMappingsID(bindingSet("pad", R"(<jump type="button" id="0"/><attack type="button" id="2"/>
        <left type="axis" id="0" direction="-1" deadzone="0.5"/><right type="axis" id="0" direction="1" deadzone="0.5"/>
        <up type="axis" id="1" direction="-1" deadzone="0.5"/><down type="axis" id="1" direction="1" deadzone="0.5"/>)"),
                       4);
    GlurbInteractable::setInputs(GlurbInteractable::InputList{keys, pad});
    grid[0]->select();
  }
  void TearDown() override {
    for (auto& w : grid) w->destroy();
    GlurbInteractable::resetStatics();
    PadTest::TearDown();
  }

  // One engine step: the keyboard and the pad change, then every widget updates.
  void frame(const std::vector<std::string>& down = {}, const std::vector<std::string>& up = {},
             const std::map<int, bool>& buttons = {}, const std::map<int, double>& axes = {}) {
    keyStep(down, up);
    step(4, buttons, axes);
    for (auto& w : grid) w->update(1.0 / 60);
  }
  int current() const {
    for (size_t i = 0; i < grid.size(); ++i)
      if (grid[i]->get_selected()) return int(i);
    return -1;
  }
};

TEST_F(WidgetNavigation, KeysAndPadSticksMoveThroughTheGrid) {
  frame({"D"});  // right
  EXPECT_EQ(current(), 1);
  frame();  // the new widget's skipped step
  frame();  // D still held: no repeat
  EXPECT_EQ(current(), 1);
  frame({}, {"D"}, {}, {{1, 1.0}});  // the pad's stick down
  EXPECT_EQ(current(), 3);
  frame({}, {}, {}, {{1, 0.0}});
  frame({"A"});  // left, from the bottom row
  EXPECT_EQ(current(), 2);
  frame({}, {"A"});
  frame({"W"});
  EXPECT_EQ(current(), 0);
  frame({}, {"W"});
  frame({"W"});  // no neighbour above: nothing moves
  EXPECT_EQ(current(), 0);
  EXPECT_TRUE(pressed.empty());
}

TEST_F(WidgetNavigation, ButtonsPressTheCurrentWidgetAndNameThePlayer) {
  frame({}, {}, {{0, true}});  // the pad's jump
  EXPECT_EQ(pressed, (std::vector<std::string>{"jump 0"}));
  EXPECT_EQ(GlurbInteractable::ActiveInput, pad);
  frame();                         // the step skipped after the action
  frame({"E"}, {}, {{0, false}});  // the keyboard's attack
  EXPECT_EQ(pressed, (std::vector<std::string>{"jump 0", "attack 0"}));
  EXPECT_EQ(GlurbInteractable::ActiveInput, keys);
  // Both press in one step: one action, and the later input in the list is named.
  frame({}, {"E"});
  frame();
  frame({"Q"}, {}, {{0, true}});
  EXPECT_EQ(pressed.size(), 3u);
  EXPECT_EQ(GlurbInteractable::ActiveInput, pad);
}

}  // namespace
