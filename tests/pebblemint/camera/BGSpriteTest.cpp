// The background sprite: its own pixel, one quad over each camera's view, and the substate colour.
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "pebblemint/PmSubState.h"
#include "pebblemint/system/PmBGSprite.h"

namespace {

// Checks the sprite that paints a flat colour behind everything else. Each sprite owns a 1 × 1
// white pixel, and a draw queues that pixel as one scaled quad in each camera that is visible and
// alive. The tests go from the pixel itself, to the numbers queued per camera, to the colours that
// reach a snapshot when a substate draws such a background.
class BGSprite : public CameraTest {};

TEST_F(BGSprite, EachBackgroundSpriteOwnsAWhitePixel) {
  auto first = pm::make<PmBGSprite>();
  auto second = pm::make<PmBGSprite>();
  ASSERT_TRUE(first->get_pixels());
  EXPECT_EQ(first->get_pixels()->width(), 1);
  EXPECT_EQ(first->get_pixels()->height(), 1);
  EXPECT_EQ(first->get_pixels()->getPixel32(0, 0), 0xFFFFFFFFu);
  // The first sprite gets the plain key, so this needs a bitmap cache with no such key in it yet.
  // The second must get a longer key with the same prefix, or both would share one pixel.
  EXPECT_EQ(first->graphic->key, std::optional<std::string>("bg_graphic_"));
  ASSERT_TRUE(second->graphic->key);
  EXPECT_NE(*second->graphic->key, "bg_graphic_");
  EXPECT_EQ(second->graphic->key->rfind("bg_graphic_", 0), 0u);
  EXPECT_NE(first->get_pixels(), second->get_pixels());
  EXPECT_EQ(first->scrollFactor->x, 0);
  EXPECT_EQ(first->scrollFactor->y, 0);
  first->destroy();
  second->destroy();
}

TEST_F(BGSprite, DrawStretchesThePixelOverEveryVisibleCamerasView) {
  auto a = camera(0, 0, 320, 180);
  auto zoomed = camera(0, 0, 320, 180);
  zoomed->set_zoom(6);  // twice its initial zoom: a view of 160 × 90
  auto hidden = camera(0, 0, 320, 180);
  auto gone = camera(0, 0, 320, 180);
  hidden->set_visible(false);
  gone->destroy();
  auto bg = pm::make<PmBGSprite>();
  bg->set_cameras(std::make_shared<std::vector<pm::Ref<PmCamera>>>(std::vector<pm::Ref<PmCamera>>{a, zoomed, hidden, gone}));
  bg->x = 50;  // position, scroll and the on-screen test play no part
  a->scroll->set(1000, 1000);
  bg->draw();
  ASSERT_NE(a->_headTiles, nullptr);
  // Eleven numbers per quad: position, source rectangle, four matrix terms, alpha. A 1 × 1 source
  // scaled by 320 and 180 fills the view.
  EXPECT_EQ(values(a->_headTiles), (std::vector<double>{0, 0, 0, 0, 1, 1, 320, 0, 0, 180, 1}));
  EXPECT_EQ(values(zoomed->_headTiles), (std::vector<double>{0, 0, 0, 0, 1, 1, 160, 0, 0, 90, 1}));
  EXPECT_EQ(hidden->_headTiles, nullptr);
  bg->destroy();
}

TEST_F(BGSprite, ASubstateBackgroundLiesOverWhatWasDrawnBefore) {
  auto cam = camera();
  cam->bgColor = 0xFFFFFFFFu;
  PmG::cameras->add(cam);
  auto sub = pm::make<PmSubState>(0x80000000u);  // half-transparent black
  drawFrame([&] { sub->draw(); });
  uint32_t p = snapshot({cam.get()})->getPixel32(100, 100);
  // Black at alpha 128 / 255 over white leaves 255 - 128 = 127 in each channel.
  EXPECT_NEAR(double(p & 0xFF), 127, 1.5);
  sub->set_bgColor(0xFF00FF00u);  // the next draw samples the new colour
  drawFrame([&] { sub->draw(); });
  // The last pixel of the 960 × 540 window, so the quad must reach the far corner.
  EXPECT_EQ(snapshot({cam.get()})->getPixel32(959, 539), 0xFF00FF00u);
  sub->destroy();
}

}  // namespace
