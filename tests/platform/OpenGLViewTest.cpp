// GL views drawn in child order on the real GL context (EGL with Mesa's software rasteriser where
// there is no GPU): software-drawn objects before a view lie under what it renders, those after it
// over it; hidden views and stages without views never reach GL.
#include <gtest/gtest.h>

#include <vector>

#include "GLViewTestArt.h"
#include "platform/display/BitmapData.h"
#include "platform/display/OpenGLView.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLContext.h"

using namespace platform;

namespace {

using namespace glviewtest;

class OpenGLViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(GLContext::available()) << GLContext::failure();
    stage = pm::make<Stage>(64, 32, kSky);
    frame = BitmapData::create(64, 32, false, 0xFFFFFFFF);
  }
  bool draw() { return OpenGLView::renderStage(*stage, *frame); }
  uint32_t at(int x, int y) { return frame->getPixel32(x, y); }

  pm::Ref<Stage> stage;
  pm::Ref<BitmapData> frame;
};

TEST_F(OpenGLViewTest, SpritesBeforeAViewLieUnderItAndThoseAfterItOver) {
  // Red square under the view, the view's green band across the middle, a blue square over it and a
  // half-transparent white square over both.
  stage->addChild(*square(4, 4, 24, 24, kRed));
  stage->addChild(*filler(0, 10, 64, 12, 0, 1, 0));
  stage->addChild(*square(36, 4, 12, 24, kBlue));
  stage->addChild(*square(52, 12, 8, 8, 0x80FFFFFFu));
  EXPECT_EQ(OpenGLView::viewsOnStage(), 1);
  ASSERT_TRUE(draw());
  EXPECT_EQ(at(1, 1), 0xFF000000u | kSky);  // the background, untouched
  EXPECT_EQ(at(8, 6), kRed);                // red above the band
  EXPECT_EQ(at(8, 15), 0xFF00FF00u);        // the band covers the red square
  EXPECT_EQ(at(32, 15), 0xFF00FF00u);       // and the sky
  EXPECT_EQ(at(40, 6), kBlue);              // blue above the band
  EXPECT_EQ(at(40, 15), kBlue);             // and over it
  // Half white over green, composed on the GL side (one step of rounding either way).
  const uint32_t mixed = at(55, 15);
  EXPECT_NEAR(int(mixed >> 16 & 0xFF), 128, 1);
  EXPECT_NEAR(int(mixed >> 8 & 0xFF), 255, 1);
  EXPECT_NEAR(int(mixed & 0xFF), 128, 1);
  EXPECT_EQ(mixed >> 24, 0xFFu);
}

TEST_F(OpenGLViewTest, ViewsInsideContainersKeepTheirPlaceInTheWalk) {
  // back: red; group { view (left half green), blue square }; then a second view (right part white)
  // over everything; then a red square on top of all.
  stage->addChild(*square(0, 0, 64, 32, kRed));
  auto group = pm::make<Sprite>();
  group->addChild(*filler(0, 0, 32, 32, 0, 1, 0));
  group->addChild(*square(8, 8, 8, 8, kBlue));
  stage->addChild(*group);
  stage->addChild(*filler(48, 0, 16, 32, 1, 1, 1));
  stage->addChild(*square(56, 24, 8, 8, kRed));
  EXPECT_EQ(OpenGLView::viewsOnStage(), 2);
  ASSERT_TRUE(draw());
  EXPECT_EQ(at(2, 2), 0xFF00FF00u);   // the first view over the red back
  EXPECT_EQ(at(10, 10), kBlue);       // the group's square over its view
  EXPECT_EQ(at(40, 10), kRed);        // the back where no view draws
  EXPECT_EQ(at(50, 10), 0xFFFFFFFFu); // the second view
  EXPECT_EQ(at(60, 28), kRed);        // the last square over the second view
}

TEST_F(OpenGLViewTest, HiddenViewsAndStagesWithoutViewsStayOffGL) {
  int renders = 0;
  stage->addChild(*square(4, 4, 8, 8, kRed));
  EXPECT_FALSE(draw());
  EXPECT_EQ(at(6, 6), kRed);
  auto view = filler(0, 0, 64, 32, 0, 1, 0, &renders);
  auto holder = pm::make<Sprite>();
  holder->addChild(*view);
  stage->addChild(*holder);
  view->visible = false;
  EXPECT_FALSE(draw());  // the only view is hidden: the rasteriser's picture alone
  EXPECT_EQ(at(6, 6), kRed);
  holder->alpha = 0;     // a fully transparent parent hides it as well
  view->visible = true;
  EXPECT_FALSE(draw());
  EXPECT_EQ(renders, 0);
  holder->alpha = 1;
  EXPECT_TRUE(draw());
  EXPECT_EQ(renders, 1);
  EXPECT_EQ(at(6, 6), 0xFF00FF00u);
  // Off the stage, the count follows.
  stage->removeChild(*holder);
  EXPECT_EQ(OpenGLView::viewsOnStage(), 0);
  EXPECT_FALSE(draw());
  EXPECT_EQ(at(6, 6), kRed);
  stage->addChild(*holder);
  EXPECT_EQ(OpenGLView::viewsOnStage(), 1);
  holder->removeChild(*view);
  EXPECT_EQ(OpenGLView::viewsOnStage(), 0);
}

TEST_F(OpenGLViewTest, AViewTakingItselfOffTheStageWhileRenderingEndsTheFrameSafely) {
  stage->addChild(*square(0, 0, 64, 32, kRed));
  auto view = filler(0, 0, 16, 32, 0, 1, 0);
  auto inner = view->render;
  view->render = [&, inner](const Rectangle& r) {
    inner(r);
    stage->removeChild(*view);
  };
  stage->addChild(*view);
  stage->addChild(*square(8, 8, 4, 4, kBlue));
  ASSERT_TRUE(draw());
  EXPECT_EQ(at(2, 2), 0xFF00FF00u);
  EXPECT_EQ(at(9, 9), kBlue);  // the walk went on over its copy of the children list
  EXPECT_EQ(OpenGLView::viewsOnStage(), 0);
}

}  // namespace
