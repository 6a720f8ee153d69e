// Camera construction, view rectangle, display-object geometry, setters and destroy.
#include <gtest/gtest.h>

#include "CameraTestSupport.h"
#include "pebblemint/math/PmRect.h"

namespace {

// Checks how a camera turns its size, position, zoom and the scale-mode scale into a display
// sprite, a clip and a canvas, and which part of the world it then shows. The tests drive the
// camera through its setters and read back both its fields and its display objects. The helper
// here maps a canvas point through that chain of objects, so the geometry is also checked as
// window positions. Cameras come from the base fixture, which doesn't add them to the front end
// and destroys those that still exist afterwards.
class CameraView : public CameraTest {
 protected:
  // The window position at which a canvas point is shown.
  static platform::Point shown(PmCamera& c, double px, double py) {
    // The temporary parent stays unmoved and unscaled, so the global point is a window position.
    // The sprite is taken out again so that one test can call this repeatedly.
    auto root = pm::make<platform::Sprite>();
    root->addChild(*c.displaySprite);
    platform::Point p = c.canvas->localToGlobal(platform::Point(px, py));
    root->removeChild(*c.displaySprite);
    return p;
  }
};

TEST_F(CameraView, ADefaultCameraHasTheGameSizeAndTheDefaultZoom) {
  // The helper passes 0 for size and zoom, and the camera takes the game size and the default zoom
  // in their place.
  auto c = camera();
  EXPECT_EQ(c->width, 320);
  EXPECT_EQ(c->height, 180);
  EXPECT_EQ(c->zoom, 3);
  EXPECT_EQ(c->initialZoom, 3);
  EXPECT_EQ(c->scaleX, 3);
  EXPECT_EQ(c->scaleY, 3);
  EXPECT_EQ(c->totalScaleX, 3);
  EXPECT_EQ(c->viewOffsetX, 0);
  EXPECT_EQ(c->viewOffsetY, 0);
  EXPECT_EQ(c->viewOffsetWidth, 320);
  EXPECT_EQ(c->viewOffsetHeight, 180);
  EXPECT_EQ(c->viewWidth, 320);
  EXPECT_EQ(c->viewHeight, 180);
  EXPECT_EQ(c->bgColor, 0xFF000000u);  // no default camera to take it from
  EXPECT_EQ(c->followLerp, 1);
  EXPECT_FALSE(c->pixelPerfectRender);
  EXPECT_EQ(c->color, 0xFFFFFFFFu);
  // A new camera takes the default camera's background.
  PmG::camera = c;
  c->bgColor = 0xFF08203Bu;
  EXPECT_EQ(camera(0, 0, 10, 10)->bgColor, 0xFF08203Bu);
}

TEST_F(CameraView, WorkedExampleOfTheDisplayGeometry) {
  auto c = camera(0, 0, 320, 180, 3);
  // The sprite sits at the middle of the view, 320 × 3 / 2 = 480, and the clip is shifted back by
  // the same amount, so a rotation of the sprite turns the picture about its centre.
  EXPECT_EQ(c->displaySprite->x, 480);
  EXPECT_EQ(c->displaySprite->y, 270);
  ASSERT_TRUE(c->_scrollRect->scrollRect);
  EXPECT_EQ(*c->_scrollRect->scrollRect, platform::Rectangle(0, 0, 960, 540));
  EXPECT_EQ(c->_scrollRect->x, -480);
  EXPECT_EQ(c->_scrollRect->y, -270);
  EXPECT_EQ(c->canvas->x, 0);
  EXPECT_EQ(c->canvas->y, 0);
  EXPECT_EQ(c->canvas->scaleX, 3);
  EXPECT_EQ(c->canvas->scaleY, 3);
  EXPECT_EQ(shown(*c, 0, 0), platform::Point(0, 0));
  EXPECT_EQ(shown(*c, 320, 180), platform::Point(960, 540));

  // Zooming scales the canvas and shifts it by 320 × (3 − 6) / 2 = −480, which keeps the centre in
  // place. The view loses 320 × (6 − 3) / 6 / 2 = 80 world pixels at the left and at the right.
  c->set_zoom(6);
  EXPECT_EQ(c->canvas->x, -480);
  EXPECT_EQ(c->canvas->y, -270);
  EXPECT_EQ(c->canvas->scaleX, 6);
  EXPECT_EQ(c->viewOffsetX, 80);
  EXPECT_EQ(c->viewOffsetY, 45);
  // Despite its name this is the right edge of the view, 320 − 80 = 240; the extent is viewWidth,
  // 320 × 3 / 6 = 160.
  EXPECT_EQ(c->viewOffsetWidth, 240);
  EXPECT_EQ(c->viewOffsetHeight, 135);
  EXPECT_EQ(c->viewWidth, 160);
  EXPECT_EQ(c->viewHeight, 90);
  EXPECT_EQ(c->zoom, 6);
  EXPECT_EQ(c->initialZoom, 3);
  EXPECT_EQ(shown(*c, 80, 45), platform::Point(0, 0));
  EXPECT_EQ(shown(*c, 240, 135), platform::Point(960, 540));
  // The clip keeps the window rectangle whatever the zoom.
  EXPECT_EQ(*c->_scrollRect->scrollRect, platform::Rectangle(0, 0, 960, 540));

  // The position counts window pixels, not world pixels: the picture runs from −30 to −30 + 340 ×
  // 3 = 990.
  auto wide = camera(-30, 0, 340, 180, 3);
  EXPECT_EQ(shown(*wide, 0, 0), platform::Point(-30, 0));
  EXPECT_EQ(shown(*wide, 340, 180), platform::Point(990, 540));
}

TEST_F(CameraView, TheScaleModeScaleReachesTheCamerasOnResize) {
  auto c = camera(10, 5, 320, 180, 3);
  PmG::scaleMode->onMeasure(1920, 1080);  // scale 2
  // The camera isn't in the front end's list, so the test passes the resize on itself.
  c->onResize();
  EXPECT_EQ(c->totalScaleX, 6);
  c->update(1.0 / 60);  // displaySprite takes its new resting place at the next update
  EXPECT_EQ(c->displaySprite->x, 10 * 2 + 960);
  EXPECT_EQ(c->displaySprite->y, 5 * 2 + 540);
  EXPECT_EQ(*c->_scrollRect->scrollRect, platform::Rectangle(0, 0, 1920, 1080));
  EXPECT_EQ(shown(*c, 0, 0), platform::Point(20, 10));
  EXPECT_EQ(shown(*c, 320, 180), platform::Point(1940, 1090));
  auto d = camera(0, 0, 100, 100, 3);
  platform::Sprite s;
  s.x = 7;
  d->scroll->set(2, 1);
  d->set_zoom(6);
  d->transformObject(&s);
  EXPECT_EQ(s.scaleX, 12);
  // Scrolling takes off 2 × 12 = 24 and centring 100 × (6 − 3) / 2 × 2 = 300, which leaves 7 − 24
  // − 300 = −317.
  EXPECT_EQ(s.x, 7 - 2 * 12 - 0.5 * 100 * 3 * 2);
}

TEST_F(CameraView, ZoomAndSizeChangesRebuildTheViewAndReportTheResize) {
  auto c = camera(0, 0, 320, 180);
  int resized = 0;
  PmG::cameras->cameraResized->add([&](PmCamera* who) {
    EXPECT_EQ(who, c.get());
    ++resized;
  });
  c->set_zoom(2 * c->initialZoom);
  EXPECT_EQ(c->viewOffsetX, 80);
  EXPECT_EQ(c->viewWidth, 160);
  EXPECT_EQ(c->viewOffsetWidth, 240);
  EXPECT_EQ(resized, 1);
  // Zero, negative and unchanged sizes return the argument but send no signal, so the return value
  // doesn't tell whether the camera changed.
  EXPECT_EQ(c->set_width(0), 0);
  EXPECT_EQ(c->set_width(320), 320);
  EXPECT_EQ(c->set_height(-5), -5);
  EXPECT_EQ(resized, 1);
  EXPECT_EQ(c->width, 320);
  // Width and height report separately, taking the count from 1 to 3. The clip becomes 400 × 3 =
  // 1200 wide although the zoom is 6, because it follows the initial zoom.
  c->setSize(400, 200);
  EXPECT_EQ(resized, 3);
  EXPECT_EQ(c->viewOffsetX, 100);
  EXPECT_EQ(c->viewOffsetY, 50);
  EXPECT_EQ(*c->_scrollRect->scrollRect, platform::Rectangle(0, 0, 1200, 600));
  c->set_zoom(0);  // the default zoom
  EXPECT_EQ(c->zoom, 3);
  EXPECT_EQ(c->viewOffsetX, 0);
}

TEST_F(CameraView, ContainsPointIsAStrictOverlapWithTheView) {
  auto c = camera();
  struct Case {
    double x, y, w, h;
    bool inside;
  };
  // Touching an edge isn't enough: −10 + 10 = 0 is outside, half a pixel more is inside. A point
  // without size counts when it lies strictly within, so (10, 0) fails on the top edge.
  for (const Case& k : {Case{-10, 0, 10, 10, false}, Case{-10, 0, 10.5, 10, true}, Case{320, 0, 5, 5, false},
                        Case{319.5, 1, 0, 0, true}, Case{10, 0, 0, 0, false}, Case{0, -10, 10, 10, false}, Case{0, 180, 1, 1, false},
                        Case{100, 100, 0, 0, true}}) {
    PmPoint* p = PmPoint::get(k.x, k.y);
    EXPECT_EQ(c->containsPoint(p, k.w, k.h), k.inside) << k.x << "," << k.y << " " << k.w << "x" << k.h;
    EXPECT_FALSE(p->_inPool);  // not released
    p->put();
  }
  c->set_zoom(6);
  // At zoom 6 the view starts at x = 80, so 70 + 10 only touches it.
  PmPoint* p = PmPoint::get(70, 50);
  EXPECT_FALSE(c->containsPoint(p, 10, 10));
  EXPECT_TRUE(c->containsPoint(p, 10.5, 10));
  p->put();
}

TEST_F(CameraView, AppearanceSetters) {
  auto c = camera();
  EXPECT_EQ(c->set_alpha(1.5), 1.5);
  EXPECT_EQ(c->alpha, 1);
  EXPECT_EQ(c->canvas->alpha, 1.5);  // the renderer clamps
  c->set_alpha(-1);
  EXPECT_EQ(c->alpha, 0);
  // The top byte of this colour is 0, yet the alpha multiplier stays 1: the tint carries only red,
  // green and blue.
  c->set_color(0xFF8000);
  platform::ColorTransform t = c->canvas->transform.colorTransform;
  EXPECT_EQ(t.redMultiplier, 1);
  EXPECT_EQ(t.greenMultiplier, 128 / 255.0);
  EXPECT_EQ(t.blueMultiplier, 0);
  EXPECT_EQ(t.alphaMultiplier, 1);
  c->set_angle(30);
  EXPECT_EQ(c->displaySprite->rotation, 30);
  c->set_visible(false);
  EXPECT_FALSE(c->displaySprite->visible);
  EXPECT_FALSE(c->visible);
  c->setPosition(12, 34);
  EXPECT_EQ(c->displaySprite->x, 12 + 480);
  EXPECT_EQ(c->displaySprite->y, 34 + 270);
  // Properties by name (tweens move cameras this way).
  c->setProperty("x", 50);
  EXPECT_EQ(c->displaySprite->x, 50 + 480);
  c->setProperty("zoom", 6.0);
  EXPECT_EQ(c->viewWidth, 160);
}

TEST_F(CameraView, DestroyLetsGoOfTheDisplayObjectsAndPooledValues) {
  auto c = camera();
  auto g = graphic();
  // One draw puts a tiles item on the stack, so that destroy has something to give back.
  c->drawPixels(frameOf(g.get()), nullptr, PmMatrix(), nullptr);
  PmDrawTilesItem* item = c->_headTiles;
  platform::Sprite* display = c->displaySprite.get();
  c->destroy();
  EXPECT_FALSE(c->exists);
  EXPECT_EQ(c->canvas, nullptr);
  EXPECT_EQ(c->displaySprite, nullptr);
  EXPECT_EQ(c->scroll, nullptr);
  EXPECT_EQ(c->_headOfDrawStack, nullptr);
  // SetUp emptied the pool, so the returned item is its head.
  EXPECT_EQ(PmCamera::_storageTilesHead, item);
  EXPECT_EQ(display->numChildren(), 0);
  // A destroyed camera can still be looked at and updated or resized without harm.
  c->update(1.0 / 60);
  c->set_width(100);
  c->set_zoom(2);
  c->drawFX();
}

}  // namespace
