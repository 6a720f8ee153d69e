// The oblong label button: its bar width, the three selection looks, its presses, its colour.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TestDirs.h"
#include "core/Numbers.h"
#include "game/glurbUI/GlurbOblong.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "platform/assets/Assets.h"
#include "platform/fs/FileSystem.h"

namespace {

// Builds real buttons with the language data loaded from the source tree. Asset root, language
// data and interactable statics are shared by the whole process, so SetUp puts them in a known
// state and TearDown undoes that after destroying the buttons.
class Oblong : public ::testing::Test {
 protected:
  std::vector<pm::Ref<GlurbOblong>> made;
  std::string root;

  void SetUp() override {
    root = platform::Assets::root();
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    // Drops whatever an earlier test loaded, so the labels come from a fresh read in language 0.
    LocalizationStrings::unload();
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(0);
    GlurbInteractable::resetStatics();
  }
  void TearDown() override {
    // The buttons go first, while the statics and strings they were made with are still in place.
    for (auto& o : made) o->destroy();
    GlurbInteractable::resetStatics();
    LocalizationStrings::unload();
    platform::Assets::setRoot(root == platform::FileSystem::currentDirectory() ? "" : root);
  }
  // Makes a button that TearDown will destroy. A width of 0 asks for a bar fitted to the label;
  // the colour holds alpha in its top byte.
  pm::Ref<GlurbOblong> oblong(const std::string& text, int32_t width = 0, uint32_t color = 0x44000000) {
    auto o = pm::make<GlurbOblong>(text, width, color);
    made.push_back(o);
    return o;
  }
  // Leaves out the alpha byte, which the tests check through the sprite's own `alpha`.
  static uint32_t rgb(const pm::Ref<PmSprite>& s) { return s->color.u32() & 0xFFFFFFu; }
};

TEST_F(Oblong, TheBarFitsTheLabelOrTakesTheGivenWidth) {
  auto fitted = oblong("OK");
  const double label = fitted->text->get_textSpriteWidth();
  EXPECT_GT(label, 0);
  // One pixel of room on either side of the label in total width, with any fraction cut off.
  EXPECT_EQ(fitted->_bg->get_width(), pm::toInt32(label + 2));
  EXPECT_EQ(fitted->_bg->get_height(), 14);
  EXPECT_EQ(fitted->text->get_text(), "OK");
  auto fixed = oblong("Are you sure you want to disband this lobby?", 164);
  EXPECT_EQ(fixed->_bg->get_width(), 164);
  // The bar first, the label over it, 2 pixels higher.
  EXPECT_EQ(fixed->get_members()->at(0).get(), fixed->_bg.get());
  EXPECT_EQ(fixed->get_members()->at(1).get(), fixed->text.get());
  EXPECT_EQ(fixed->text->y, fixed->_bg->y - 2);
  // Black at alpha 0x44 by default.
  EXPECT_EQ(rgb(fixed->_bg), 0u);
  EXPECT_DOUBLE_EQ(fixed->_bg->alpha, 0x44 / 255.0);
}

TEST_F(Oblong, ColorModeSwapsTheBarsColourAndGivesItBack) {
  auto o = oblong("Back");
  // Both colours are black, so only the alpha can show the swap: 0x44 is about 0.27 and 0x88 about
  // 0.53.
  o->makeSelectable(GlurbOblongSelectMode::Color(0x88000000), nullptr);
  o->select();
  EXPECT_TRUE(o->get_selected());
  EXPECT_EQ(rgb(o->_bg), 0u);
  EXPECT_DOUBLE_EQ(o->_bg->alpha, 0x88 / 255.0);
  // The resting colour is kept aside during selection, for `deselect` to put back.
  EXPECT_EQ(o->deselectColor, 0x44000000u);
  o->deselect();
  EXPECT_DOUBLE_EQ(o->_bg->alpha, 0x44 / 255.0);
  EXPECT_EQ(rgb(o->_bg), 0u);

  // Here the colour itself changes too, and an alpha byte of 0xFF must come back as 1.0.
  auto red = oblong("Kick", 0, 0xFF8F3D4C);
  red->makeSelectable(GlurbOblongSelectMode::Color(0x80FFFFFF), nullptr);
  red->select();
  EXPECT_EQ(rgb(red->_bg), 0xFFFFFFu);
  red->deselect();
  EXPECT_EQ(rgb(red->_bg), 0x8F3D4Cu);
  EXPECT_DOUBLE_EQ(red->_bg->alpha, 1.0);
}

TEST_F(Oblong, ArrowModeShowsAnArrowLeftOfTheBarWhileSelected) {
  auto o = oblong("Join Game");
  // Moved off the origin before the arrow exists, so the arrow's place must follow the bar and not
  // a fixed point.
  o->setPosition(100, 50);
  o->makeSelectable(GlurbOblongSelectMode::Arrow(), nullptr);
  ASSERT_TRUE(o->_selectArrow);
  EXPECT_FALSE(o->_selectArrow->visible);
  EXPECT_EQ(o->_selectArrow->x, o->_bg->x - 10);
  EXPECT_EQ(o->_selectArrow->y, o->_bg->y);
  o->select();
  EXPECT_TRUE(o->_selectArrow->visible);
  o->deselect();
  EXPECT_FALSE(o->_selectArrow->visible);
}

TEST_F(Oblong, JumpAndStartRunTheCallbackAttackAndSwapDoNothing) {
  int runs = 0;
  auto o = oblong("Create Game");
  o->press(InputButtons::JumpButton);  // not selectable yet: no callbacks
  EXPECT_EQ(runs, 0);
  // The callback holds a reference to the local `runs`, while `made` keeps the button until
  // TearDown. Nothing may press it once the test body has ended.
  o->makeSelectable(GlurbOblongSelectMode::None(), [&runs] { ++runs; });
  o->press(InputButtons::AttackButton);
  o->press(InputButtons::SwapButton);
  EXPECT_EQ(runs, 0);
  o->press(InputButtons::JumpButton);
  o->press(InputButtons::StartButton);
  // One run from each of the two presses; the press made before `makeSelectable` was not saved up.
  EXPECT_EQ(runs, 2);
  // None mode: selection changes nothing visible.
  const double alpha = o->_bg->alpha;
  o->select();
  EXPECT_EQ(o->_bg->alpha, alpha);
}

TEST_F(Oblong, ItsColourTintsTheBarOnly) {
  auto o = oblong("Room Name");
  // Read before tinting, so the check holds whatever colour the label starts with.
  const uint32_t label = o->text->color.u32();
  o->set_color(PmColor(0xFF00FF00u));
  EXPECT_EQ(rgb(o->_bg), 0x00FF00u);
  EXPECT_EQ(o->text->color.u32(), label);
}

}  // namespace
