// Sprite drawing: the quad a sprite hands to each camera (matrix, frame rectangle, colour and
// alpha), the cases that draw nothing, and batching of sprites that share a graphic.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pebblemint/graphics/tile/PmDrawTilesItem.h"
#include "pebblemint/sprite/SpriteTestSupport.h"

using spritetest::coordinateBitmap;
using spritetest::SpriteTest;

namespace {

// One tile as read back from a batch. The first ten fields stand in the order of the batch's data
// (translation, frame rectangle, matrix), and quads() fills them by position, so reordering them
// would mix up the values. The colours start at 1, which is how a tile of an uncoloured batch
// reads.
struct Quad {
  double tx, ty, sx, sy, sw, sh, a, b, c, d;
  double red = 1, green = 1, blue = 1, alpha = 1;
};

// Gives the tests a 100 x 100 camera and reads back what draw() queued on its stack. Several draws
// pile up there, so a test that draws again clears the stack first when it wants to see the new
// quads alone.
class SpriteDrawTest : public SpriteTest {
 protected:
  // The list given to the sprites, holding just the test camera.
  PmCameraList cameras;

  // The order matters: makeCamera fills `camera`, and the list takes its reference from it
  // afterwards.
  void SetUp() override {
    SpriteTest::SetUp();
    makeCamera(100, 100);
    cameras = std::make_shared<std::vector<pm::Ref<PmCamera>>>(1, camera);
  }
  // The stack is emptied and the list lets go of the camera before the base class tears down what
  // they depend on.
  void TearDown() override {
    camera->clearDrawStack();
    cameras = nullptr;
    SpriteTest::TearDown();
  }
  // A 16 x 16 sprite at (10, 20) drawing into the test camera.
  pm::Ref<PmSprite> sprite(double x = 10, double y = 20) {
    auto s = pm::make<PmSprite>(x, y);
    s->loadGraphic(pm::Dynamic(coordinateBitmap(16, 16)));
    s->set_cameras(cameras);
    return s;
  }
  // Follows the linked draw stack from its head. The static cast is right while the tests queue
  // nothing but tile quads; another kind of item would need a check of its type first.
  std::vector<PmDrawTilesItem*> items() const {
    std::vector<PmDrawTilesItem*> out;
    for (PmDrawBaseItem* i = camera->_headOfDrawStack; i; i = i->next)
      out.push_back(static_cast<PmDrawTilesItem*>(i));
    return out;
  }
  // The quads of the camera's draw stack, in order.
  std::vector<Quad> quads() const {
    std::vector<Quad> out;
    for (PmDrawTilesItem* item : items()) {
      const auto& d = item->drawData;
      // A coloured batch stores three more colour values in a tile than a plain one, so the stride
      // depends on the batch.
      int32_t n = item->colored ? PmDrawTilesItem::ELEMENTS_PER_COLORED_TILE : PmDrawTilesItem::ELEMENTS_PER_TILE;
      // `position` is the end of the filled part of drawData. Stopping there keeps values past it
      // from being read as tiles.
      for (int32_t p = 0; p + n <= item->position; p += n) {
        Quad q{d[p], d[p + 1], d[p + 2], d[p + 3], d[p + 4], d[p + 5], d[p + 6], d[p + 7], d[p + 8], d[p + 9]};
        if (item->colored) {
          q.red = d[p + 10];
          q.green = d[p + 11];
          q.blue = d[p + 12];
        }
        // Alpha is the last value of a tile in both layouts, after the matrix or after the
        // colours, so it is found from the tile's end.
        q.alpha = d[p + n - 1];
        out.push_back(q);
      }
    }
    return out;
  }
  // Where the matrix of a quad puts a point of the frame's rectangle.
  static std::pair<double, double> place(const Quad& q, double px, double py) {
    return {q.a * px + q.c * py + q.tx, q.b * px + q.d * py + q.ty};
  }
};

}  // namespace

// With scale 1 and no turn the matrix is the identity and the position goes straight into tx and
// ty. The pivot is the origin (8, 8), the middle of the frame, which lands at (10 + 8, 20 + 8) =
// (18, 28).
TEST_F(SpriteDrawTest, PlainSpriteIsTranslatedToItsPosition) {
  auto s = sprite();
  s->draw();
  auto q = quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].tx, 10);
  EXPECT_EQ(q[0].ty, 20);
  EXPECT_EQ(q[0].a, 1);
  EXPECT_EQ(q[0].b, 0);
  EXPECT_EQ(q[0].c, 0);
  EXPECT_EQ(q[0].d, 1);
  EXPECT_EQ(q[0].sw, 16);
  EXPECT_EQ(q[0].alpha, 1);
  EXPECT_FALSE(items()[0]->colored);
  EXPECT_EQ(items()[0]->graphics, s->graphic);
  // _point ends holding the pivot on the screen.
  EXPECT_EQ(s->_point->x, 18);
  EXPECT_EQ(s->_point->y, 28);
  s->destroy();
}

// The pivot stays at (18, 28) on the screen whatever the scale or angle. At scale 2 the corner (0,
// 0), 8 before the pivot both ways, lands at 18 - 16 = 2 and 28 - 16 = 12. At 90 degrees its
// distance (-8, -8) turns into (8, -8), which gives (26, 20).
TEST_F(SpriteDrawTest, ScaleAndRotationPivotOnTheOrigin) {
  struct Case {
    double scale, angle;
    double left, top, right, bottom;  // where the frame's corners (0, 0) and (16, 16) land
  } cases[] = {
      {2, 0, 2, 12, 34, 44},
      {1, 90, 26, 20, 10, 36},  // a quarter turn clockwise about (8, 8)
      {1, 180, 26, 36, 10, 20},
  };
  for (const auto& c : cases) {
    // All cases draw into one camera; without this the count of one quad would fail from the
    // second case on.
    camera->clearDrawStack();
    auto s = sprite();
    s->scale->set(c.scale, c.scale);
    s->set_angle(c.angle);
    s->draw();
    auto q = quads();
    ASSERT_EQ(q.size(), 1u);
    auto tl = place(q[0], 0, 0);
    auto br = place(q[0], 16, 16);
    // Sine and cosine leave tiny rounding errors in the matrix, hence a tolerance instead of an
    // exact comparison.
    EXPECT_NEAR(tl.first, c.left, 1e-12) << c.scale << " " << c.angle;
    EXPECT_NEAR(tl.second, c.top, 1e-12) << c.scale << " " << c.angle;
    EXPECT_NEAR(br.first, c.right, 1e-12) << c.scale << " " << c.angle;
    EXPECT_NEAR(br.second, c.bottom, 1e-12) << c.scale << " " << c.angle;
    s->destroy();
  }
}

// A baked rotation angle above 0 says that the frames already hold the turned pictures. Turning
// the matrix as well would apply the angle twice, so it has to stay the identity at 45 degrees.
TEST_F(SpriteDrawTest, BakedRotationAppliesNoTurn) {
  auto s = sprite();
  s->bakedRotationAngle = 22.5;
  s->set_angle(45);
  s->draw();
  auto q = quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].a, 1);
  EXPECT_EQ(q[0].b, 0);
  EXPECT_EQ(q[0].tx, 10);
  s->destroy();
}

// A flip mirrors about the middle of the frame, so the picture keeps its place: the left edge goes
// to 10 + 16 = 26 and the right edge to 10. With flipY, the top goes to 20 + 16 = 36.
TEST_F(SpriteDrawTest, FlipsMirrorWithinTheFrame) {
  auto s = sprite();
  s->set_flipX(true);
  s->draw();
  auto q = quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(place(q[0], 0, 0).first, 26);
  EXPECT_EQ(place(q[0], 16, 0).first, 10);
  EXPECT_EQ(place(q[0], 0, 0).second, 20);
  camera->clearDrawStack();
  // The first flip is undone so that the vertical one is seen by itself.
  s->set_flipX(false);
  s->set_flipY(true);
  s->draw();
  q = quads();
  EXPECT_EQ(place(q[0], 0, 0).second, 36);
  EXPECT_EQ(place(q[0], 0, 16).second, 20);
  s->destroy();
}

// Offset and scroll are both subtracted, the scroll after its factor: x is 10 - 3 - 5 * 1 = 2 and
// y is 20 - 4 - 6 * 0.5 = 13.
TEST_F(SpriteDrawTest, OffsetScrollAndScrollFactorMoveThePicture) {
  auto s = sprite();
  s->offset->set(3, 4);
  camera->scroll->set(5, 6);
  s->scrollFactor->set(1, 0.5);
  s->draw();
  auto q = quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].tx, 10 - 3 - 5);
  EXPECT_EQ(q[0].ty, 20 - 4 - 3);
  s->destroy();
}

TEST_F(SpriteDrawTest, PixelPerfectRenderFloorsTheTranslation) {
  auto s = sprite(10.75, 20.25);
  // Switched off so that pixelPerfectRender is the one setting under test. 10.75 has to become 10,
  // which tells flooring from rounding to the nearest, 11.
  s->pixelPerfectPosition = false;
  s->draw();
  EXPECT_EQ(quads()[0].tx, 10.75);
  camera->clearDrawStack();
  s->set_pixelPerfectRender(true);
  s->draw();
  EXPECT_EQ(quads()[0].tx, 10);
  EXPECT_EQ(quads()[0].ty, 20);
  camera->clearDrawStack();
  // Unset on the sprite: the camera decides.
  s->pixelPerfectRender.reset();
  camera->pixelPerfectRender = true;
  s->draw();
  EXPECT_EQ(quads()[0].tx, 10);
  s->destroy();
}

TEST_F(SpriteDrawTest, TintAndAlphaTravelWithTheQuad) {
  auto s = sprite();
  s->set_alpha(0.5);
  s->draw();
  ASSERT_EQ(items().size(), 1u);
  EXPECT_FALSE(items()[0]->colored);  // alpha alone does not colour the batch
  EXPECT_EQ(quads()[0].alpha, 0.5);
  camera->clearDrawStack();
  // A tint needs the coloured layout. 0xFF0000 becomes the multipliers 1, 0, 0, and the alpha set
  // earlier still stands apart from them.
  s->set_color(0xFF0000);
  s->draw();
  ASSERT_EQ(items().size(), 1u);
  EXPECT_TRUE(items()[0]->colored);
  auto q = quads();
  EXPECT_EQ(q[0].red, 1);
  EXPECT_EQ(q[0].green, 0);
  EXPECT_EQ(q[0].blue, 0);
  EXPECT_EQ(q[0].alpha, 0.5);
  s->destroy();
}

// Each obstacle is removed before the next is set, so a single cause is at work at a time. The
// last draw shows that the sprite can be drawn, so the empty stacks before it were not due to a
// poor set-up.
TEST_F(SpriteDrawTest, NothingIsDrawnWhenInvisibleTransparentEmptyOrOffScreen) {
  auto s = sprite();
  s->set_alpha(0);
  s->draw();
  EXPECT_TRUE(items().empty());
  s->set_alpha(1);
  PmRect* clip = PmRect::get(100, 100, 4, 4);
  s->set_clipRect(clip);  // nothing of the frame inside: an empty frame
  s->draw();
  EXPECT_TRUE(items().empty());
  s->set_clipRect(nullptr);
  // The rectangle goes back to the pool after the sprite has let go of it. Put back earlier, it
  // could be handed out again while the sprite still clips with it.
  clip->put();
  // x = 200 lies beyond the right edge of the 100 pixel wide camera.
  s->setPosition(200, 20);
  s->draw();
  EXPECT_TRUE(items().empty());
  s->setPosition(10, 20);
  camera->visible = false;
  s->draw();
  EXPECT_TRUE(items().empty());
  camera->visible = true;
  s->draw();
  EXPECT_EQ(items().size(), 1u);
  s->destroy();
}

// The clip becomes the quad's frame rectangle, and its corner is added to the translation: 10 + 4
// = 14 and 20 + 2 = 22. Without that shift the cut piece would jump to the sprite's corner.
TEST_F(SpriteDrawTest, ClippedSpriteDrawsTheClippedPart) {
  auto s = sprite();
  PmRect* clip = PmRect::get(4, 2, 8, 6);
  s->set_clipRect(clip);
  s->draw();
  auto q = quads();
  ASSERT_EQ(q.size(), 1u);
  EXPECT_EQ(q[0].sx, 4);
  EXPECT_EQ(q[0].sy, 2);
  EXPECT_EQ(q[0].sw, 8);
  EXPECT_EQ(q[0].sh, 6);
  EXPECT_EQ(place(q[0], 0, 0).first, 14);  // the part stays where it is in the picture
  EXPECT_EQ(place(q[0], 0, 0).second, 22);
  s->destroy();
  clip->put();
}

TEST_F(SpriteDrawTest, SpritesOfOneGraphicShareABatch) {
  auto image = pm::Dynamic(coordinateBitmap(16, 16));
  auto other = pm::Dynamic(coordinateBitmap(8, 8));
  std::vector<pm::Ref<PmSprite>> sprites;
  // The order is what is tested. The first two share a batch, the other graphic opens a second,
  // and the last sprite opens a third although its graphic was seen before: joining the first
  // batch would draw it beneath the sprite in between.
  for (const auto* source : {&image, &image, &other, &image}) {
    auto s = pm::make<PmSprite>(10, 10);
    s->loadGraphic(*source);
    s->set_cameras(cameras);
    s->draw();
    sprites.push_back(s);
  }
  auto list = items();
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0]->get_numTiles(), 2);
  EXPECT_EQ(list[1]->get_numTiles(), 1);
  EXPECT_EQ(list[2]->get_numTiles(), 1);
  // A blend mode or smoothing starts a batch of its own.
  camera->clearDrawStack();
  sprites[1]->set_blend(platform::BlendMode::ADD);
  sprites[3]->antialiasing = true;
  // These three share one graphic and differ in blend mode and smoothing alone; the sprite of the
  // other graphic is left out, so it cannot be the cause of a new batch.
  sprites[0]->draw();
  sprites[1]->draw();
  sprites[3]->draw();
  EXPECT_EQ(items().size(), 3u);
  for (auto& s : sprites) s->destroy();
}

// No image is loaded here: draw() itself fetches the default one when the sprite has no graphic.
TEST_F(SpriteDrawTest, SpriteWithoutGraphicShowsTheDefaultImage) {
  auto s = pm::make<PmSprite>(0, 0);
  s->set_cameras(cameras);
  s->draw();
  ASSERT_NE(s->graphic, nullptr);
  EXPECT_EQ(s->graphic->key.value_or(""), PmSprite::DEFAULT_IMAGE);
  EXPECT_EQ(quads().size(), 1u);
  s->destroy();
}

// The default list is static and outlives the test, so it is put back at the end. Left in place,
// it would keep pointing later tests at this camera.
TEST_F(SpriteDrawTest, DefaultCamerasAreUsedWithoutAListOfTheSprite) {
  auto saved = PmCamera::defaultCameras;
  PmCamera::defaultCameras = cameras;
  auto s = pm::make<PmSprite>(10, 20);
  s->makeGraphic(4, 4);
  s->draw();
  EXPECT_EQ(quads().size(), 1u);
  PmCamera::defaultCameras = saved;
  s->destroy();
}

// With frame pixels in use, the quad takes its picture from the sprite's own rendered graphic
// instead of the shared one. The tint is worked into those pixels: black turns the colour to 0 and
// leaves the alpha at 0xFF.
TEST_F(SpriteDrawTest, FramePixelsAreDrawnWhenUsed) {
  auto s = sprite();
  s->set_color(0x000000);
  s->set_useFramePixels(true);
  s->draw();
  ASSERT_EQ(items().size(), 1u);
  EXPECT_EQ(items()[0]->graphics, s->_frameGraphic);
  EXPECT_EQ(s->framePixels->getPixel32(3, 3), 0xFF000000u);
  s->destroy();
}
