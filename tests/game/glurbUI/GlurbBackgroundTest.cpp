#include "game/glurbUI/GlurbBackground.h"

#include "UiTestSupport.h"
#include "pebblemint/animation/PmAnimation.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"

namespace {

class GlurbBackgroundTest : public uitest::UiTest {
 protected:
  int32_t savedW = 0, savedH = 0;
  pm::Ref<GlurbBackground> bg;
  void SetUp() override {
    UiTest::SetUp();
    savedW = PmG::width;
    savedH = PmG::height;
    PmG::width = 320;
    PmG::height = 180;
    bg = pm::make<GlurbBackground>();
  }
  void TearDown() override {
    PmG::signals->stateSwitched->remove(pm::bind(bg, &GlurbBackground::onStateSwitch));
    PmG::width = savedW;
    PmG::height = savedH;
    UiTest::TearDown();
  }
  PmSprite* tile(size_t i) { return dynamic_cast<PmSprite*>((*bg->get_members())[i].get()); }
  PmAnimation* anim(size_t i) { return tile(i)->animation->get_curAnim(); }
  // Steps every tile by one animation frame (1/20 s).
  void frame() { bg->update(1.0 / 20 + 1e-6); }
};

}  // namespace

TEST_F(GlurbBackgroundTest, FortyTilesPlayingScrollTinted) {
  ASSERT_EQ(bg->get_members()->size(), 40u);
  EXPECT_EQ(tile(39)->x, 280);
  EXPECT_EQ(tile(39)->y, 160);
  EXPECT_EQ(bg->get_color().value & 0xFFFFFF, 0xF4E2B3);
  for (size_t i = 0; i < 40; ++i) {
    ASSERT_TRUE(anim(i));
    EXPECT_EQ(anim(i)->name, std::optional<std::string>("scroll"));
  }
  frame();
  EXPECT_EQ(anim(0)->curFrame, 1);
  EXPECT_EQ(anim(39)->curFrame, 1);
}

TEST_F(GlurbBackgroundTest, ChangesWaitForTheSeamFrame) {
  bg->playAnimation(GlurbBgAnimation::FlipScroll);
  for (int i = 0; i < 8; ++i) frame();  // frames 1..8 of "scroll"
  EXPECT_FALSE(anim(0)->flipX);
  frame();
  frame();  // frame 10: the seam
  EXPECT_TRUE(anim(0)->flipX);
  EXPECT_TRUE(anim(39)->flipX);
  EXPECT_EQ(anim(0)->curFrame, 10);
  // To the slide: at scroll frame 0, starting from the slide's beginning.
  bg->playAnimation(GlurbBgAnimation::Slide);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(anim(0)->name, std::optional<std::string>("slide"));
  EXPECT_EQ(anim(0)->curFrame, 0);
}

TEST_F(GlurbBackgroundTest, StoppedTilesChangeAtOnce) {
  frame();
  bg->destroy();  // stops the tiles, keeps the background usable
  EXPECT_TRUE(anim(0)->paused);
  EXPECT_EQ(anim(0)->curFrame, 0);
  EXPECT_EQ(bg->get_members()->size(), 40u);
  bg->playAnimation(GlurbBgAnimation::Slide, true);
  EXPECT_EQ(anim(0)->name, std::optional<std::string>("slide"));
  EXPECT_TRUE(anim(0)->reversed);
  EXPECT_FALSE(anim(0)->paused);
  // A switch away from a state that did not show the background stops it.
  bg->onStateSwitch();
  EXPECT_TRUE(anim(5)->paused);
}
