// Scale modes: game size, scale and offset for a table of stage sizes, alignments, fill-screen;
// the dark bars around the game's frame on a stage of another shape.
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "../core/EngineTestSupport.h"
#include "pebblemint/PmSprite.h"
#include "platform/display/BitmapData.h"

namespace {

class ScaleModes : public CameraTest {};

TEST_F(ScaleModes, RatioModeFitsTheGameIntoTheStage) {
  struct Case {
    int32_t zoom;
    bool fill;
    int32_t stageW, stageH;
    double gameW, gameH, scaleX, scaleY, offsetX, offsetY;
  };
  const Case cases[] = {
      {3, false, 960, 540, 960, 540, 1, 1, 0, 0},
      {2, false, 640, 360, 640, 360, 1, 1, 0, 0},
      {3, false, 1920, 1080, 1920, 1080, 2, 2, 0, 0},
      {3, false, 1920, 1200, 1920, 1080, 2, 2, 0, 60},
      {3, false, 1366, 768, 1365, 768, 1365.0 / 960, 768.0 / 540, 1, 0},
      {3, false, 1000, 1000, 1000, 562, 1000.0 / 960, 562.0 / 540, 0, 219},
      {3, true, 1920, 1200, 2133, 1200, 2133.0 / 960, 1200.0 / 540, -106, 0},
  };
  for (const Case& k : cases) {
    PmG::initialZoom = k.zoom;
    auto mode = pm::make<RatioScaleMode>(k.fill);
    mode->onMeasure(k.stageW, k.stageH);
    std::string at = std::to_string(k.stageW) + "x" + std::to_string(k.stageH) + (k.fill ? " fill" : "");
    EXPECT_EQ(mode->gameSize->x, k.gameW) << at;
    EXPECT_EQ(mode->gameSize->y, k.gameH) << at;
    EXPECT_EQ(mode->scale->x, k.scaleX) << at;
    EXPECT_EQ(mode->scale->y, k.scaleY) << at;
    EXPECT_EQ(mode->offset->x, k.offsetX) << at;
    EXPECT_EQ(mode->offset->y, k.offsetY) << at;
    EXPECT_EQ(mode->deviceSize->x, k.stageW) << at;
    EXPECT_EQ(mode->deviceSize->y, k.stageH) << at;
  }
}

TEST_F(ScaleModes, TheBaseModeFillsTheStage) {
  auto mode = pm::make<BaseScaleMode>();
  mode->onMeasure(1000, 1000);
  EXPECT_EQ(mode->gameSize->x, 1000);
  EXPECT_EQ(mode->scale->y, 1000.0 / 540);
  EXPECT_EQ(mode->offset->x, 0);
}

TEST_F(ScaleModes, EveryMeasureRestoresTheLogicalSizeAndNoAreaKeepsTheLastScale) {
  auto mode = pm::make<RatioScaleMode>();
  PmG::width = 100;
  PmG::height = 50;
  mode->onMeasure(1920, 1080);
  EXPECT_EQ(PmG::width, 320);
  EXPECT_EQ(PmG::height, 180);
  for (auto [w, h] : {std::pair{1920, 0}, std::pair{0, 0}, std::pair{0, 1080}}) {
    mode->onMeasure(w, h);
    EXPECT_EQ(mode->scale->x, 2) << w << "x" << h;
    EXPECT_EQ(mode->scale->y, 2) << w << "x" << h;
    EXPECT_EQ(mode->gameSize->x, 1920) << w << "x" << h;
  }
}

class ScaleModeAlignment : public enginetest::EngineTest {};

TEST_F(ScaleModeAlignment, AlignmentsPlaceTheGameAndMoveItAtOnce) {
  startGame();
  BaseScaleMode& mode = *PmG::scaleMode;
  game->resizeGame(1366, 768);
  EXPECT_EQ(game->x, 1);
  mode.set_horizontalAlign(PmHorizontalAlign::LEFT);
  EXPECT_EQ(mode.offset->x, 0);
  EXPECT_EQ(game->x, 0);
  mode.set_horizontalAlign(PmHorizontalAlign::RIGHT);
  EXPECT_EQ(game->x, 1);
  game->resizeGame(1920, 1200);
  EXPECT_EQ(game->y, 60);
  EXPECT_EQ(game->x, 0);
  mode.set_verticalAlign(PmVerticalAlign::TOP);
  EXPECT_EQ(game->y, 0);
  mode.set_verticalAlign(PmVerticalAlign::BOTTOM);
  EXPECT_EQ(game->y, 120);
  // The cameras follow the new scale at once.
  EXPECT_EQ(PmG::camera->totalScaleX, 6);
  EXPECT_EQ(*PmG::camera->_scrollRect->scrollRect, platform::Rectangle(0, 0, 1920, 1080));
  // A minimised window (no area) changes nothing.
  game->resizeGame(1920, 0);
  EXPECT_EQ(PmG::camera->totalScaleX, 6);
  EXPECT_EQ(mode.scale->y, 2);
}

// Full screen on screens that are not 16:9: the stage outside the frame is dark (each channel at
// most 40; the stage's own colour is white), and the frame's pixels are those of the game drawn on a
// stage of exactly the frame's size.
TEST_F(ScaleModeAlignment, TheStageOutsideTheFrameIsDarkAndTheFrameKeepsItsPixels) {
  startGame();
  PmG::mouse->set_visible(false);  // the engine's cursor stands on the stage, wherever the pointer is
  PmG::cameras->set_bgColor(0xFF3A6EA5);
  auto mark = pm::make<PmSprite>(4, 6);
  mark->makeGraphic(9, 5, 0xFFE04020);
  game->_state->add(mark);
  frame(17);
  auto draw = [this](int32_t w, int32_t h) {
    stage->resize(w, h);
    game->resizeGame(w, h);
    frame(17);  // the cameras draw at their new size
    auto shot = platform::BitmapData::create(w, h, false, 0xFFFFFFFF);
    shot->draw(*stage);
    return shot;
  };
  // The camera the game's frame shows, then one as a match makes it: larger than the frame by a
  // margin on every side (room for shakes), starting before the frame's corner, so that it draws
  // past the frame into the stage around it unless that is covered.
  for (const double margin : {0.0, 10.0})
    for (auto [w, h] :
         {std::pair{1280, 1024}, std::pair{1920, 1200}, std::pair{3440, 1440}, std::pair{1024, 768}}) {
      if (margin > 0) {
        PmG::camera->set_width(PmG::width + 2 * margin);
        PmG::camera->set_height(PmG::height + 2 * margin);
        PmG::camera->set_x(-margin * PmG::initialZoom);
        PmG::camera->set_y(-margin * PmG::initialZoom);
        PmG::camera->scroll->set(-margin, -margin);
      }
      const std::string at =
          std::to_string(w) + "x" + std::to_string(h) + (margin > 0 ? ", camera past the frame" : "");
      const pm::Ref<platform::BitmapData> full = draw(w, h);
      const int gw = int(PmG::scaleMode->gameSize->x), gh = int(PmG::scaleMode->gameSize->y);
      const int ox = int(PmG::scaleMode->offset->x), oy = int(PmG::scaleMode->offset->y);
      ASSERT_TRUE(gw < w || gh < h) << at;
      const pm::Ref<platform::BitmapData> alone = draw(gw, gh);
      int brightest = 0, differing = 0;
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
          const uint32_t p = full->getPixel32(x, y);
          if (x >= ox && x < ox + gw && y >= oy && y < oy + gh) {
            differing += p != alone->getPixel32(x - ox, y - oy);
          } else {
            brightest = std::max({brightest, int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)});
          }
        }
      EXPECT_LE(brightest, 40) << at;
      EXPECT_EQ(differing, 0) << at;
      // The frame's own picture is there (the camera's colour and the mark), not covered.
      EXPECT_EQ(full->getPixel32(ox + gw / 2, oy + gh / 2), 0xFF3A6EA5u) << at;
      // (the larger camera starts as far before the frame as its view scrolls back: the world stands still)
      EXPECT_EQ(full->getPixel32(ox + int(5 * gw / 320.0), oy + int(7 * gh / 180.0)), 0xFFE04020u) << at;
    }
}

}  // namespace
