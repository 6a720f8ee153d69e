/*
 * Checks the geometry of a window built from three sprites: a drop shadow, the sliced window
 * picture and a shading strip along its bottom edge. The size asked for may be changed to suit the
 * style, and the other two sprites must follow the resulting size and position. Sharing of the
 * generated picture between windows of equal size is checked too.
 */
#include "game/glurbUI/GlurbWindow.h"

#include "UiTestSupport.h"
#include "game/glurbUI/GlurbUI9SliceSprite.h"

namespace {
class GlurbWindowTest : public uitest::UiTest {};
}  // namespace

TEST_F(GlurbWindowTest, SizeSnapsToWholeCentreTiles) {
  struct Case {
    GlurbWindowStyle style;
    int askW, askH, w, h;
  };
  // Snapping can go either way: RedPlus shrinks 172 to 170 but grows 141 to 144, while YellowFlat
  // keeps an odd 181 by 97 as asked.
  for (const Case& c : {Case{GlurbWindowStyle::RedPlus, 172, 141, 170, 144},
                        Case{GlurbWindowStyle::YellowFlat, 181, 97, 181, 97},
                        Case{GlurbWindowStyle::PurpleCircuit, 309, 163, 302, 166}}) {
    auto w = pm::make<GlurbWindow>(20, 30, c.askW, c.askH, c.style);
    EXPECT_EQ(w->_window->frameWidth, c.w) << pm::enumName(c.style);
    EXPECT_EQ(w->_window->frameHeight, c.h) << pm::enumName(c.style);
    EXPECT_EQ(w->_dropShadow->frameWidth, c.w);
    EXPECT_EQ(w->_shading->frameWidth, c.w);
  }
}

TEST_F(GlurbWindowTest, ShadingShadowAndMembers) {
  auto red = pm::make<GlurbWindow>(20, 30, 172, 141, GlurbWindowStyle::RedPlus);
  EXPECT_EQ(red->_shading->frameHeight, 11);
  // The strip sits flush with the bottom of the snapped height, not the asked one: 144 - 11 = 133.
  EXPECT_EQ(red->_shading->y, 30 + 133);
  EXPECT_EQ(red->_dropShadow->x, 21);
  EXPECT_EQ(red->_dropShadow->y, 32);
  auto members = red->get_members();
  ASSERT_EQ(members->size(), 3u);
  EXPECT_EQ((*members)[0].get(), red->_dropShadow.get());
  EXPECT_EQ((*members)[1].get(), red->_window.get());
  EXPECT_EQ((*members)[2].get(), red->_shading.get());
  // 201 wide after snapping: wide shading; 200: narrow.
  EXPECT_EQ(pm::make<GlurbWindow>(0, 0, 201, 100, GlurbWindowStyle::YellowFlat)->_shading->frameHeight, 18);
  EXPECT_EQ(pm::make<GlurbWindow>(0, 0, 200, 100, GlurbWindowStyle::YellowFlat)->_shading->frameHeight, 11);
  // The optional vector replaces the default shadow offset of 1, 2: 10 + 2 = 12 and 10 + 3 = 13.
  auto offset = pm::make<GlurbWindow>(10, 10, 100, 80, GlurbWindowStyle::BluePlus, std::vector<int32_t>{2, 3});
  EXPECT_EQ(offset->_dropShadow->x, 12);
  EXPECT_EQ(offset->_dropShadow->y, 13);
  // Setting the group's position moves the window by that much.
  red->set_x(100);
  // The window was built at 20 with the group at 0, so the group's move of 100 is added: 20 + 100
  // = 120.
  EXPECT_EQ(red->_window->x, 120);
}

TEST_F(GlurbWindowTest, ScreenCenterBringsShadowAndShading) {
  auto w = pm::make<GlurbWindow>(5, 7, 180, 80, GlurbWindowStyle::YellowFlat);
  w->screenCenter();
  EXPECT_EQ(w->_window->x, (PmG::width - 180) / 2.0);
  EXPECT_EQ(w->_window->y, (PmG::height - 80) / 2.0);
  EXPECT_EQ(w->_dropShadow->x, w->_window->x + 1);
  EXPECT_EQ(w->_dropShadow->y, w->_window->y + 2);
  EXPECT_EQ(w->_shading->y, w->_window->y + 80 - 11);
  // Centring moves the sprites, not the group: its own position stays 0, so a later set_x still
  // counts from there.
  EXPECT_EQ(w->x, 0);
  EXPECT_EQ(w->y, 0);
}

TEST_F(GlurbWindowTest, EqualWindowsShareTheSizedGraphic) {
  auto a = pm::make<GlurbWindow>(0, 0, 180, 80, GlurbWindowStyle::YellowFlat);
  // Another position but the same size and style: where a window stands plays no part in which
  // graphic it gets.
  auto b = pm::make<GlurbWindow>(40, 50, 180, 80, GlurbWindowStyle::YellowFlat);
  EXPECT_EQ(a->_window->get_graphic(), b->_window->get_graphic());
  // The tile mode changes nothing.
  auto plain = pm::make<GlurbUI9SliceSprite>(0, 0, "assets/ui/Netplay/button_9slice_mask.png",
                                             platform::Rectangle(0, 0, 80, 28), std::vector<int32_t>{15, 11, 16, 12});
  auto tiled = pm::make<GlurbUI9SliceSprite>(0, 0, "assets/ui/Netplay/button_9slice_mask.png",
                                             platform::Rectangle(0, 0, 80, 28), std::vector<int32_t>{15, 11, 16, 12},
                                             GlurbUI9SliceSprite::TILE_BOTH);
  EXPECT_EQ(plain->get_graphic(), tiled->get_graphic());
  EXPECT_EQ(plain->frameWidth, 80);
}
