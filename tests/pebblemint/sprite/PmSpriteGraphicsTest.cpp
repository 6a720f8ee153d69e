// Sprite graphics, frames and hit box: loading images, frame grids, solid rectangles and rotation
// sheets, the shared graphic's use count, the current frame and its size, and the hit-box helpers.
#include <gtest/gtest.h>

#include "pebblemint/graphics/frames/PmTileFrames.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/sprite/SpriteTestSupport.h"

using spritetest::coordinateBitmap;
using spritetest::keyedGraphic;
using spritetest::SpriteTest;

// Before any graphic is loaded there are no frames and the size is 0, yet scale and cosine are 1,
// so they match an unscaled, unturned sprite without a first updateTrig.
TEST_F(SpriteTest, NewSpriteHasNoFrameAndTheDefaults) {
  auto s = pm::make<PmSprite>();
  EXPECT_EQ(s->frame, nullptr);
  EXPECT_EQ(s->_frame, nullptr);
  EXPECT_EQ(s->frames, nullptr);
  EXPECT_EQ(s->graphic, nullptr);
  EXPECT_EQ(s->facing, 0x0010);
  EXPECT_EQ(s->alpha, 1);
  EXPECT_EQ(s->color.u32(), 0xffffffu);
  EXPECT_EQ(s->scale->x, 1);
  EXPECT_EQ(s->scale->y, 1);
  EXPECT_EQ(s->origin->x, 0);
  EXPECT_EQ(s->offset->y, 0);
  EXPECT_FALSE(s->useFramePixels);
  EXPECT_TRUE(s->dirty);
  EXPECT_EQ(s->get_width(), 0);
  EXPECT_EQ(s->get_height(), 0);
  EXPECT_EQ(s->numFrames, 0);
  EXPECT_EQ(s->_cosAngle, 1);
  EXPECT_TRUE(s->colorTransform.isIdentity());
  s->destroy();
}

// Given to the constructor, the image is taken whole as one frame and not cut into a grid. The
// size also feeds the origin and the half size: 48 / 2 = 24 and 16 / 2 = 8.
TEST_F(SpriteTest, SimpleGraphicGivesOneFrameAndTheHitBox) {
  auto s = pm::make<PmSprite>(5, 7, pm::Dynamic(coordinateBitmap(48, 16)));
  EXPECT_EQ(s->x, 5);
  EXPECT_EQ(s->y, 7);
  EXPECT_EQ(s->numFrames, 1);
  EXPECT_EQ(s->frameWidth, 48);
  EXPECT_EQ(s->frameHeight, 16);
  EXPECT_EQ(s->get_width(), 48);
  EXPECT_EQ(s->get_height(), 16);
  EXPECT_EQ(s->origin->x, 24);
  EXPECT_EQ(s->origin->y, 8);
  EXPECT_EQ(s->_halfSize->x, 24);
  EXPECT_EQ(s->_displayRect.width, 48);
  EXPECT_EQ(s->_flashRect2.width, 48);
  EXPECT_EQ(s->_flashRect2.height, 16);
  ASSERT_NE(s->_frame, nullptr);
  EXPECT_NE(s->_frame, s->frame);  // the sprite's own copy
  EXPECT_EQ(s->_frame->frame->width, 48);
  // The count goes by sprites: holding the graphic, the collection and a frame copy still makes
  // one use.
  EXPECT_EQ(s->graphic->get_useCount(), 1);
  s->destroy();
}

TEST_F(SpriteTest, AssetIdLoadsTheCachedImage) {
  auto s = pm::make<PmSprite>(0, 0, pm::Dynamic(kDefaultImage));
  ASSERT_NE(s->graphic, nullptr);
  EXPECT_EQ(s->graphic->key.value_or(""), kDefaultImage);
  EXPECT_EQ(s->frameWidth, 16);
  // These are the cached graphic's own pixels, not a copy, so drawing into them would show in
  // other sprites of the same asset.
  EXPECT_EQ(s->get_pixels(), s->graphic->bitmap);
  s->destroy();
}

// Without a size the cells are squares of the image height: 48 / 16 = 3. A width of 20 alone asks
// for 20 x 20, capped to 20 x 16, and 48 / 20 leaves 2 whole cells with 8 columns unused. Cells of
// 8 x 4 make 6 columns and 4 rows, 24 in all.
TEST_F(SpriteTest, AnimatedLoadCutsAGrid) {
  struct Case {
    int32_t w, h;
    int32_t frameW, frameH, count;
  } cases[] = {
      {0, 0, 16, 16, 3},   // square frames of the image height
      {20, 0, 20, 16, 2},  // the height is capped at the image height
      {8, 4, 8, 4, 24},
  };
  for (const auto& c : cases) {
    // A graphic that nothing uses any more is dropped with its bitmap: a new image per case.
    pm::Dynamic image(coordinateBitmap(48, 16));
    auto s = pm::make<PmSprite>();
    EXPECT_EQ(s->loadGraphic(image, true, c.w, c.h), s.get());
    EXPECT_EQ(s->frameWidth, c.frameW) << c.w << "x" << c.h;
    EXPECT_EQ(s->frameHeight, c.frameH) << c.w << "x" << c.h;
    EXPECT_EQ(s->numFrames, c.count) << c.w << "x" << c.h;
    EXPECT_EQ(s->get_width(), c.frameW);
    s->destroy();
  }
}

// The side of the default square is the smaller of width and height, so 10 x 30 gives three cells
// of 10 one below the other.
TEST_F(SpriteTest, ImageNarrowerThanHighLoadsSquareFramesOfItsWidth) {
  auto s = pm::make<PmSprite>();
  s->loadGraphic(pm::Dynamic(coordinateBitmap(10, 30)), true);
  EXPECT_EQ(s->frameWidth, 10);
  EXPECT_EQ(s->frameHeight, 10);
  EXPECT_EQ(s->numFrames, 3);
  s->destroy();
}

// Both sprites point at one collection, so a change to one of its frames would reach both. Each
// sprite adds its own use to the graphic.
TEST_F(SpriteTest, TwoSpritesShareOneGrid) {
  auto image = coordinateBitmap(48, 16);
  auto a = pm::make<PmSprite>();
  auto b = pm::make<PmSprite>();
  a->loadGraphic(pm::Dynamic(image), true);
  b->loadGraphic(pm::Dynamic(image), true);
  EXPECT_EQ(a->frames, b->frames);
  EXPECT_EQ(a->graphic->get_useCount(), 2);
  a->destroy();
  b->destroy();
}

TEST_F(SpriteTest, MissingAssetLeavesTheSpriteUnchangedAndTracesTheId) {
  auto s = pm::make<PmSprite>();
  s->makeGraphic(4, 4, 0xFF00FF00u);
  auto before = s->frames;
  // Emptied first so that the count of one line covers this load alone.
  traces->clear();
  EXPECT_EQ(s->loadGraphic(pm::Dynamic("assets/no/such.png")), s.get());
  EXPECT_EQ(s->frames, before);
  EXPECT_EQ(s->frameWidth, 4);
  ASSERT_EQ(traces->lines().size(), 1u);
  EXPECT_NE(traces->lines()[0].find("assets/no/such.png"), std::string::npos);
  traces->clear();
  EXPECT_EQ(s->loadRotatedGraphic(pm::Dynamic("assets/no/such.png")), s.get());
  // A failed load keeps the old frames and returns the sprite, so chained calls go on. The caller
  // learns of the failure from the trace, not from the result.
  EXPECT_EQ(s->frames, before);
  EXPECT_EQ(traces->lines().size(), 1u);
  s->destroy();
}

TEST_F(SpriteTest, MakeGraphicSharesTheSolidRectangle) {
  auto a = pm::make<PmSprite>();
  auto b = pm::make<PmSprite>();
  EXPECT_EQ(a->makeGraphic(10, 4, 0xFFFF0000u), a.get());
  b->makeGraphic(10, 4, 0xFFFF0000u);
  ASSERT_EQ(a->graphic, b->graphic);
  // This reference keeps the object alive for the checks but is not a use: the count follows the
  // sprites, 2 and then 1.
  pm::Ref<PmGraphic> g = a->graphic;
  EXPECT_EQ(g->get_useCount(), 2);
  EXPECT_EQ(g->bitmap->getPixel32(9, 3), 0xFFFF0000u);
  EXPECT_EQ(a->frameWidth, 10);
  EXPECT_EQ(a->frameHeight, 4);
  a->destroy();
  EXPECT_EQ(g->get_useCount(), 1);
  EXPECT_NE(PmG::bitmap->get(*g->key), nullptr);
  b->destroy();
  // Nothing uses it any more: the cache dropped it.
  EXPECT_EQ(PmG::bitmap->get("10x4:-65536"), nullptr);
}

// Replacing a graphic has to release the old one as well as take the new one, or the old image
// would stay in the cache with a use nobody gives back.
TEST_F(SpriteTest, NewGraphicGivesUpTheOldOne) {
  auto s = pm::make<PmSprite>();
  s->makeGraphic(2, 2, 0xFF0000FFu);
  pm::Ref<PmGraphic> first = s->graphic;
  s->makeGraphic(3, 3, 0xFF0000FFu);
  EXPECT_EQ(first->get_useCount(), 0);
  EXPECT_EQ(s->graphic->get_useCount(), 1);
  // The same graphic again changes no count.
  s->set_graphic(s->graphic);
  EXPECT_EQ(s->graphic->get_useCount(), 1);
  s->destroy();
}

// The new collection is the old one, so release and use have to cancel out. A graphic whose count
// reaches 0 is dropped from the cache, which must not happen to one still shown.
TEST_F(SpriteTest, SettingTheShownCollectionAgainKeepsTheCount) {
  auto s = pm::make<PmSprite>();
  s->makeGraphic(8, 8);
  s->set_frames(s->frames);
  EXPECT_EQ(s->graphic->get_useCount(), 1);
  EXPECT_EQ(s->frameWidth, 8);
  s->destroy();
}

// Null clears the collection, the graphic and the current frame, but the sprite's own frame copy,
// frameWidth and numFrames keep their last values. To learn whether a sprite has frames, test
// `frames`, not numFrames.
TEST_F(SpriteTest, SettingFramesToNullKeepsTheFrameSize) {
  auto s = pm::make<PmSprite>();
  s->makeGraphic(8, 6);
  pm::Ref<PmGraphic> g = s->graphic;
  s->set_frames(nullptr);
  EXPECT_EQ(s->frames, nullptr);
  EXPECT_EQ(s->graphic, nullptr);
  EXPECT_EQ(s->frame, nullptr);
  EXPECT_NE(s->_frame, nullptr);
  EXPECT_EQ(s->frameWidth, 8);
  EXPECT_EQ(s->numFrames, 1);
  EXPECT_EQ(g->get_useCount(), 0);
  s->destroy();
}

TEST_F(SpriteTest, SetFrameSelectsFramesAndFallsBackToTheFirst) {
  auto s = pm::make<PmSprite>();
  EXPECT_EQ(s->set_frame(nullptr), nullptr);  // no frames: nothing changes
  EXPECT_EQ(s->_frame, nullptr);
  // Cells of 16 x 8 make 3 columns and 2 rows, counted along the row first: index 2 is the last of
  // the top row, at x = 32, y = 0.
  s->loadGraphic(pm::Dynamic(coordinateBitmap(48, 16)), true, 16, 8);
  ASSERT_EQ(s->numFrames, 6);
  pm::Ref<PmFrame> third = (*s->frames->frames)[2];
  // Cleared by hand, since a new sprite is dirty already and the next check would prove nothing.
  s->dirty = false;
  EXPECT_EQ(s->set_frame(third), third);
  EXPECT_TRUE(s->dirty);
  EXPECT_EQ(s->_frame->frame->x, 32);
  EXPECT_EQ(s->_frame->frame->y, 0);
  EXPECT_EQ(s->set_frame(nullptr), (*s->frames->frames)[0]);
  EXPECT_EQ(s->_frame->frame->x, 0);
  s->destroy();
}

// A side's scale is the wanted size over the frame size: 32 / 16 = 2. A side of 0 takes the
// other's scale, so (0, 4) gives 4 / 8 = 0.5 for both. With neither side above 0 nothing changes.
// The hit box stays at 16 x 8 until updateHitbox is called.
TEST_F(SpriteTest, SetGraphicSizeScalesWithoutChangingTheHitBox) {
  struct Case {
    int32_t w, h;
    double sx, sy;
  } cases[] = {{32, 0, 2, 2}, {0, 4, 0.5, 0.5}, {8, 16, 0.5, 2}, {0, 0, 1, 1}, {-3, 0, 1, 1}};
  for (const auto& c : cases) {
    auto s = pm::make<PmSprite>();
    s->makeGraphic(16, 8);
    s->setGraphicSize(c.w, c.h);
    EXPECT_EQ(s->scale->x, c.sx) << c.w << "," << c.h;
    EXPECT_EQ(s->scale->y, c.sy) << c.w << "," << c.h;
    EXPECT_EQ(s->get_width(), 16);
    EXPECT_EQ(s->get_height(), 8);
    s->destroy();
  }
}

// The hit box is the frame size times the scale without its sign, so a mirroring scale of -2 still
// gives 32. The offset is half the difference, negated: -(32 - 16) / 2 = -8, which centres the box
// on the scaled picture. The origin stays in unscaled frame pixels, 16 / 2 = 8.
TEST_F(SpriteTest, UpdateHitboxUsesTheAbsoluteScale) {
  auto s = pm::make<PmSprite>();
  s->makeGraphic(16, 16);
  s->scale->set(2, 2);
  s->updateHitbox();
  EXPECT_EQ(s->get_width(), 32);
  EXPECT_EQ(s->get_height(), 32);
  EXPECT_EQ(s->offset->x, -8);
  EXPECT_EQ(s->offset->y, -8);
  EXPECT_EQ(s->origin->x, 8);
  s->scale->set(-2, 1);
  s->updateHitbox();
  EXPECT_EQ(s->get_width(), 32);
  EXPECT_EQ(s->get_height(), 16);
  EXPECT_EQ(s->offset->x, -8);
  EXPECT_EQ(s->offset->y, 0);
  s->destroy();
}

// The offset is half of what the frame has over the hit box: (16 - 10) / 2 = 3 and (16 - 12) / 2 =
// 2. Passing true also adds it to the position, 100 + 3 and 50 + 2, so the picture stays put and
// the box moves instead.
TEST_F(SpriteTest, CenterOffsetsCentresThePictureOnTheHitBox) {
  auto s = pm::make<PmSprite>(100, 50);
  s->makeGraphic(16, 16);
  s->setSize(10, 12);
  s->centerOffsets();
  EXPECT_EQ(s->offset->x, 3);
  EXPECT_EQ(s->offset->y, 2);
  EXPECT_EQ(s->x, 100);
  s->centerOffsets(true);
  EXPECT_EQ(s->x, 103);
  EXPECT_EQ(s->y, 52);
  s->origin->set(0, 0);
  // The centre is that of the frame, 8, and not that of the 10 pixel wide hit box, 5.
  s->centerOrigin();
  EXPECT_EQ(s->origin->x, 8);
  s->destroy();
}

TEST_F(SpriteTest, RotatedGraphicBakesACachedSheet) {
  keyedGraphic("img", 20, 10);
  auto s = pm::make<PmSprite>();
  EXPECT_EQ(s->loadRotatedGraphic(pm::Dynamic("img")), s.get());
  // The key joins the source's key, the number of rotations and the auto-buffer flag, so sheets
  // baked with other settings do not collide.
  pm::Ref<PmGraphic> sheet = PmG::bitmap->get("img:16:false");
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(s->graphic, sheet);
  // The cells are squares of the longer side, 20, and 16 of them lie in a 4 x 4 grid: 4 * 20 = 80.
  // One cell stands for 360 / 16 = 22.5 degrees.
  EXPECT_EQ(sheet->width, 80);
  EXPECT_EQ(sheet->height, 80);
  EXPECT_EQ(s->numFrames, 16);
  EXPECT_EQ(s->frameWidth, 20);
  EXPECT_EQ(s->frameHeight, 20);
  EXPECT_EQ(s->bakedRotationAngle, 22.5);
  EXPECT_EQ(s->get_width(), 20);
  EXPECT_EQ(s->get_height(), 20);
  // Cell 0 shows the image upright and centred: its centre pixel (10, 5) at (10, 10).
  EXPECT_EQ(sheet->bitmap->getPixel32(10, 10), 0xFF000000u | (10u << 8) | 5u);
  // A second sprite shares the sheet.
  auto t = pm::make<PmSprite>();
  t->loadRotatedGraphic(pm::Dynamic("img"));
  EXPECT_EQ(t->graphic, sheet);
  EXPECT_EQ(sheet->get_useCount(), 2);
  s->destroy();
  t->destroy();
}

TEST_F(SpriteTest, RotatedGraphicWithAutoBufferKeepsTheHitBox) {
  keyedGraphic("img", 20, 10);
  auto s = pm::make<PmSprite>();
  // The last argument asks for room for the turned corners. The diagonal of 20 x 10 is about 22.4,
  // more than the 20 of an unbuffered cell; the buffered cell is 30 wide and the sheet 4 * 30 =
  // 120.
  s->loadRotatedGraphic(pm::Dynamic("img"), 16, -1, false, true);
  ASSERT_NE(PmG::bitmap->get("img:16:true"), nullptr);
  EXPECT_EQ(s->frameWidth, 30);
  EXPECT_EQ(s->frameHeight, 30);
  EXPECT_EQ(s->get_width(), 20);
  EXPECT_EQ(s->get_height(), 10);
  // The hit box keeps the size of the image, so the offset bridges the margin of the larger cell:
  // (30 - 20) / 2 = 5 and (30 - 10) / 2 = 10.
  EXPECT_EQ(s->offset->x, 5);
  EXPECT_EQ(s->offset->y, 10);
  EXPECT_EQ(s->graphic->width, 120);
  s->destroy();
}

// The strip is read as square frames of its height. 64 / 16 = 4 frames, so frame 5 wraps to 1 and
// starts at column 16. In the 10 x 20 strip not even one whole square fits, so the wrap has no
// count to divide by and frame 0 is taken. The key holds the wrapped number.
TEST_F(SpriteTest, RotatedGraphicOfAStripFrame) {
  struct Case {
    int w, h, frame;
    std::string key;
    int sourceColumn;  // the strip column that lands at the cell's left edge
  } cases[] = {
      {64, 16, 5, "strip:1:16:false", 16},  // 5 mod 4 frames
      {64, 16, 2, "strip:2:16:false", 32},
      {10, 20, 3, "strip:0:16:false", 0},  // narrower than high: frame 0
  };
  for (const auto& c : cases) {
    // The cases reuse the key "strip" with other sizes, so the cache is emptied to keep a case
    // from finding the image of the one before.
    PmG::bitmap->reset();
    keyedGraphic("strip", c.w, c.h);
    auto s = pm::make<PmSprite>();
    s->loadRotatedGraphic(pm::Dynamic("strip"), 16, c.frame);
    pm::Ref<PmGraphic> sheet = PmG::bitmap->get(c.key);
    ASSERT_NE(sheet, nullptr) << c.key;
    EXPECT_EQ(s->graphic, sheet);
    EXPECT_EQ(s->frameWidth, c.h) << c.key;
    // Cell 0: the square brush, unturned; its row 3 comes from the strip's row 3.
    EXPECT_EQ(sheet->bitmap->getPixel32(0, 3), 0xFF000000u | (uint32_t(c.sourceColumn) << 8) | 3u) << c.key;
    s->destroy();
  }
}

TEST_F(SpriteTest, RotatedFrameIsCachedUnderTheFrameName) {
  auto g = keyedGraphic("sheet", 32, 16);
  auto tiles = PmTileFrames::fromGraphic(g.get(), PmPoint::get(16, 16));
  PmFrame* second = tiles->getByIndex(1);
  // The name becomes part of both cache keys, so it has to be set before the load.
  second->name = "b";
  auto s = pm::make<PmSprite>();
  s->loadRotatedFrame(second, 4);
  // Two entries arise: the frame's picture by itself, and the sheet turned from it. Four rotations
  // make steps of 360 / 4 = 90 degrees.
  EXPECT_NE(PmG::bitmap->get("sheet:b"), nullptr);
  EXPECT_NE(PmG::bitmap->get("sheet:b:4:false"), nullptr);
  EXPECT_EQ(s->numFrames, 4);
  EXPECT_EQ(s->bakedRotationAngle, 90);
  s->destroy();
}

TEST_F(SpriteTest, LoadGraphicFromSpriteSharesFramesAndClipping) {
  auto a = pm::make<PmSprite>(30, 40);
  a->loadGraphic(pm::Dynamic(coordinateBitmap(32, 16)), true);
  a->antialiasing = true;
  a->scale->set(3, 3);
  PmRect* clip = PmRect::get(0, 0, 8, 8);
  a->set_clipRect(clip);
  // A clone takes over the look (frames, smoothing, clip) but not the placement: position and
  // scale are those of a new sprite.
  pm::Ref<PmSprite> b = a->clone();
  EXPECT_EQ(b->frames, a->frames);
  EXPECT_EQ(b->graphic->get_useCount(), 2);
  EXPECT_TRUE(b->antialiasing);
  // Both sprites hold the same rectangle, not copies of it, which is why it goes back to the pool
  // after both are destroyed.
  EXPECT_EQ(b->clipRect, clip);
  EXPECT_EQ(b->x, 0);
  EXPECT_EQ(b->scale->x, 1);
  EXPECT_EQ(b->_frame->frame->width, 8);
  a->destroy();
  b->destroy();
  clip->put();
}

// The shared frames alone would give the clone a hit box of 30 x 30, the buffered cell. Size and
// offset therefore have to be copied from the other sprite.
TEST_F(SpriteTest, ClonedRotatedSpriteKeepsTheOtherHitBox) {
  keyedGraphic("img", 20, 10);
  auto a = pm::make<PmSprite>();
  a->loadRotatedGraphic(pm::Dynamic("img"), 16, -1, false, true);
  pm::Ref<PmSprite> b = a->clone();
  EXPECT_EQ(b->bakedRotationAngle, 22.5);
  EXPECT_EQ(b->get_width(), 20);
  EXPECT_EQ(b->get_height(), 10);
  EXPECT_EQ(b->offset->x, 5);
  a->destroy();
  b->destroy();
}

TEST_F(SpriteTest, ClipRectIsRoundedAndClipsTheDrawnFrame) {
  auto s = pm::make<PmSprite>();
  s->makeGraphic(16, 16);
  // The rectangle is rounded in place, so the caller's own object changes: 1.5 becomes 2, 7.6
  // becomes 8 and 8.49 becomes 8.
  PmRect* r = PmRect::get(0.4, 1.5, 7.6, 8.49);
  EXPECT_EQ(s->set_clipRect(r), r);
  EXPECT_EQ(r->x, 0);
  EXPECT_EQ(r->y, 2);
  EXPECT_EQ(r->width, 8);
  EXPECT_EQ(r->height, 8);
  EXPECT_EQ(s->_frame->frame->width, 8);
  EXPECT_EQ(s->_frame->frame->y, 2);
  EXPECT_EQ(s->frame->frame->width, 16);  // the shared frame is untouched
  // Clipped out entirely: an empty frame.
  r->set(40, 40, 4, 4);
  // Changing the rectangle's fields does not reach the sprite's frame copy by itself; setting it
  // again makes the sprite cut the frame anew.
  s->set_clipRect(r);
  EXPECT_EQ(s->_frame->type, PmFrame::EMPTY);
  s->set_clipRect(nullptr);
  EXPECT_EQ(s->_frame->frame->width, 16);
  EXPECT_EQ(s->_frame->type, PmFrame::REGULAR);
  s->destroy();
  r->put();
}

TEST_F(SpriteTest, DestroyReleasesEverything) {
  auto s = pm::make<PmSprite>();
  s->makeGraphic(5, 5);
  pm::Ref<PmGraphic> g = s->graphic;
  // A second user keeps the count above 0, so the test sees exactly one use given back.
  auto other = pm::make<PmSprite>();
  other->makeGraphic(5, 5);
  EXPECT_EQ(g->get_useCount(), 2);
  // Renders the frame, so that destroy has frame pixels to release too.
  s->drawFrame();
  s->destroy();
  EXPECT_EQ(s->offset, nullptr);
  EXPECT_EQ(s->origin, nullptr);
  EXPECT_EQ(s->scale, nullptr);
  EXPECT_EQ(s->_halfSize, nullptr);
  EXPECT_EQ(s->frames, nullptr);
  EXPECT_EQ(s->graphic, nullptr);
  EXPECT_EQ(s->_frame, nullptr);
  EXPECT_EQ(s->framePixels, nullptr);
  EXPECT_EQ(g->get_useCount(), 1);
  other->destroy();
}

TEST_F(SpriteTest, FlipsFollowFacingAndMarkDirtyOnChange) {
  auto s = pm::make<PmSprite>();
  // Links a facing to the flips it brings. set_facing looks the record up and, when there is none,
  // changes the facing alone.
  s->setFacingFlip(PmObject::LEFT, true, false);
  s->set_facing(PmObject::LEFT);
  EXPECT_TRUE(s->flipX);
  EXPECT_FALSE(s->flipY);
  s->set_facing(PmObject::UP);  // no record: flips stay
  EXPECT_TRUE(s->flipX);
  EXPECT_EQ(s->facing, PmObject::UP);
  s->dirty = false;
  // Setting the value it already has leaves the sprite clean, which spares a redraw of its frame.
  // The vertical factor follows flipY: 1 unflipped, -1 flipped.
  s->set_flipY(false);
  EXPECT_FALSE(s->dirty);
  EXPECT_EQ(s->_facingVerticalMult, 1);
  s->set_flipY(true);
  EXPECT_TRUE(s->dirty);
  EXPECT_EQ(s->_facingVerticalMult, -1);
  s->destroy();
}

// set_angle merely marks the cached sine and cosine as stale, and updateTrig computes them and
// clears the mark. Code that reads the cache after an angle change has to call updateTrig first.
TEST_F(SpriteTest, AngleChangeRefreshesTheRotationCache) {
  auto s = pm::make<PmSprite>();
  s->updateTrig();
  EXPECT_FALSE(s->_angleChanged);
  s->set_angle(0);
  EXPECT_FALSE(s->_angleChanged);  // no change
  s->set_angle(90);
  EXPECT_TRUE(s->_angleChanged);
  s->updateTrig();
  EXPECT_EQ(s->_sinAngle, 1);
  // Pi / 2 has no exact floating-point value, so the cosine comes out near 0 and not at 0.
  EXPECT_NEAR(s->_cosAngle, 0, 1e-15);
  s->destroy();
}

TEST_F(SpriteTest, PixelsByNameAndThroughTheCache) {
  auto bitmap = coordinateBitmap(6, 3);
  auto s = pm::make<PmSprite>();
  EXPECT_EQ(s->get_pixels(), nullptr);
  EXPECT_EQ(s->set_pixels(bitmap), bitmap);
  ASSERT_NE(s->graphic, nullptr);
  EXPECT_EQ(s->graphic->key.value_or(""), "pixels");
  EXPECT_EQ(s->get_pixels(), bitmap);
  EXPECT_EQ(s->frameWidth, 6);
  EXPECT_EQ(s->graphic->get_useCount(), 1);
  // A second sprite given the same bitmap finds the cached graphic.
  auto t = pm::make<PmSprite>();
  // The write by name has to go through the setter, or the graphic would not be found and its use
  // not counted.
  t->setProperty("pixels", pm::Dynamic(bitmap));
  EXPECT_EQ(t->graphic, s->graphic);
  EXPECT_EQ(s->graphic->get_useCount(), 2);
  EXPECT_EQ(t->getProperty("pixels").as<platform::BitmapData>(), bitmap);
  s->destroy();
  t->destroy();
}

// A group has no picture of its own. These calls do nothing yet still return the group or their
// argument, as a sprite would, so code written for sprites can chain them on a group.
TEST_F(SpriteTest, SpriteGroupIgnoresGraphicOperations) {
  auto group = pm::make<PmTypedSpriteGroup>();
  EXPECT_EQ(group->makeGraphic(10, 10), group.get());
  EXPECT_EQ(group->loadGraphic(pm::Dynamic(kDefaultImage)), group.get());
  EXPECT_EQ(group->loadRotatedGraphic(pm::Dynamic(kDefaultImage)), group.get());
  EXPECT_EQ(group->graphic, nullptr);
  EXPECT_EQ(group->get_pixels(), nullptr);
  auto bitmap = coordinateBitmap(2, 2);
  EXPECT_EQ(group->set_pixels(bitmap), bitmap);
  EXPECT_EQ(group->graphic, nullptr);
  auto other = pm::make<PmSprite>();
  other->makeGraphic(3, 3);
  EXPECT_EQ(group->set_frames(other->frames), other->frames);
  EXPECT_EQ(group->frames, nullptr);
  EXPECT_EQ(group->set_frame(other->frame), other->frame);
  EXPECT_EQ(group->frame, nullptr);
  group->stamp(other.get());
  // The stamp and the refused frames left no use behind on the other sprite's graphic.
  EXPECT_EQ(other->graphic->get_useCount(), 1);
  // No graphic cache entry was made for the group.
  EXPECT_EQ(PmG::bitmap->get("10x10:-1"), nullptr);
  group->destroy();
  other->destroy();
}
