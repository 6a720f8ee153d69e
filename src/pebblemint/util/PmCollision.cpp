/*
 * Tests sprites for contact by the alpha of their pixels and builds walls around a camera's
 * rectangle. The pair test places both sprites on the camera's screen, intersects their bounds,
 * turns the overlap into a read offset for each sprite, and then scans both bitmaps until one
 * shared pixel is opaque enough. Turned sprites are first drawn into pooled bitmaps, which go back
 * to the pool after the scan. The vectors, rectangles and matrices are static scratch objects
 * overwritten by each pair test, so nothing may rely on their values between calls.
 */
#include "pebblemint/util/PmCollision.h"

#include <cmath>
#include <numbers>

#include "core/Numbers.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmMath.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/math/PmVector.h"
#include "pebblemint/tile/PmTileblock.h"
#include "pebblemint/util/PmBitmapDataPool.h"
#include "pebblemint/util/PmPool.h"
#include "platform/display/BitmapData.h"

PmVector* PmCollision::pointA = nullptr;
PmVector* PmCollision::pointB = nullptr;
PmVector* PmCollision::centerA = nullptr;
PmVector* PmCollision::centerB = nullptr;
PmMatrix PmCollision::matrixA;
PmMatrix PmCollision::matrixB;
PmMatrix PmCollision::testMatrix;
PmRect* PmCollision::boundsA = nullptr;
PmRect* PmCollision::boundsB = nullptr;
PmRect* PmCollision::intersect = nullptr;
platform::Rectangle PmCollision::displayRect;
int64_t PmCollision::lastPixelsRead = 0;

// The first vector stands for the whole set: once it exists, all the other scratch objects do too.
void PmCollision::ensureScratch() {
  if (pointA) return;
  pointA = PmPool<PmVector>::build();
  pointB = PmPool<PmVector>::build();
  centerA = PmPool<PmVector>::build();
  centerB = PmPool<PmVector>::build();
  boundsA = PmRect::create();
  boundsB = PmRect::create();
  intersect = PmRect::create();
}

namespace {

// The sprite's position on the camera's screen; a missing scroll factor counts as (1, 1).
void screenPosition(PmSprite* s, PmCamera* camera, PmVector* out) {
  double fx = s->scrollFactor ? s->scrollFactor->x : 1, fy = s->scrollFactor ? s->scrollFactor->y : 1;
  out->set(s->x - pm::toInt32(camera->scroll->x * fx) - s->offset->x,
           s->y - pm::toInt32(camera->scroll->y * fy) - s->offset->y);
}

// The square that holds the sprite's frame at any rotation about its origin.
void turnedBounds(PmSprite* s, PmVector* point, PmVector* center, PmRect* bounds) {
  // The radius is the distance from the origin to the frame's top-left corner. For an origin of
  // (16, 12) it is 20, giving a 40 by 40 square centred on the origin's screen position.
  center->set(s->origin->x, s->origin->y);
  double r = std::sqrt(center->x * center->x + center->y * center->y);
  bounds->set(point->x + center->x - r, point->y + center->y - r, 2 * r, 2 * r);
}

// The frame drawn turned about its origin into a pooled bitmap of the bounds' size.
pm::Ref<platform::BitmapData> turnedFrame(PmSprite* s, PmRect* bounds, PmMatrix& m) {
  m.identity();
  m.translate(-s->origin->x, -s->origin->y);
  m.rotate(s->angle * std::numbers::pi / 180);
  m.translate(bounds->width * 0.5, bounds->height * 0.5);
  // The clear fill is needed because a pooled bitmap still holds earlier pixels. It may also be
  // larger than asked, which is harmless to the placement, as the drawing is centred by the bounds
  // and not by the bitmap.
  pm::Ref<platform::BitmapData> bmd = PmBitmapDataPool::get(static_cast<int32_t>(std::floor(bounds->width)),
                                                            static_cast<int32_t>(std::floor(bounds->height)),
                                                            true, 0x00000000u, false);
  if (s->framePixels) bmd->draw(*s->framePixels, &m, nullptr, nullptr, nullptr, false);
  return bmd;
}

// The alpha of pixel k of a w-pixels-wide read rectangle at (rx, ry); 0 outside the bitmap.
inline int32_t alphaAt(const platform::BitmapData* b, int32_t rx, int32_t ry, int32_t w, int64_t k) {
  // Index k runs row by row: with a width of 10, k = 23 is column 3 of row 2. Because missing
  // pixels read as 0, a tolerance of 0 or less accepts them as well.
  if (!b) return 0;
  int64_t px = rx + k % w, py = ry + k / w;
  if (px < 0 || py < 0 || px >= b->width() || py >= b->height()) return 0;
  return static_cast<int32_t>(b->pixels()[static_cast<size_t>(py) * b->width() + static_cast<size_t>(px)] >> 24);
}

}  // namespace

bool PmCollision::pixelPerfectCheck(PmSprite* contact, PmSprite* target, int32_t alphaTolerance, PmCamera* camera) {
  ensureScratch();
  lastPixelsRead = 0;
  if (!camera) camera = PmG::camera.get();
  // One turned sprite is enough to send both through the turned path, so both get square bounds
  // and pooled bitmaps.
  const bool considerRotation = contact->angle != 0 || target->angle != 0;

  screenPosition(contact, camera, pointA);
  screenPosition(target, camera, pointB);
  if (considerRotation) {
    turnedBounds(contact, pointA, centerA, boundsA);
    turnedBounds(target, pointB, centerB, boundsB);
  } else {
    boundsA->set(pointA->x, pointA->y, contact->frameWidth, contact->frameHeight);
    boundsB->set(pointB->x, pointB->y, target->frameWidth, target->frameHeight);
  }
  // Cleared so that no overlap from an earlier call can reach the size test below.
  intersect->set(0, 0, 0, 0);
  boundsA->intersection(boundsB, intersect);
  if (intersect->width < 1 || intersect->height < 1) return false;

  // The matrices carry only the negated offset of the overlap within each sprite's bounds. Bounds
  // at x = 100 and an overlap at x = 110 give a tx of -10, which is negated again later to start
  // reading at column 10.
  matrixA.identity();
  matrixA.translate(-(intersect->x - boundsA->x), -(intersect->y - boundsA->y));
  matrixB.identity();
  matrixB.translate(-(intersect->x - boundsB->x), -(intersect->y - boundsB->y));

  contact->drawFrame();
  target->drawFrame();
  pm::Ref<platform::BitmapData> testA = contact->framePixels;
  pm::Ref<platform::BitmapData> testB = target->framePixels;

  const int32_t overlapWidth = pm::toInt32(intersect->width);
  const int32_t overlapHeight = pm::toInt32(intersect->height);

  // Must run before the bounds are overwritten with the read rectangles below, as it still needs
  // the size of the squares.
  if (considerRotation) {
    testA = turnedFrame(contact, boundsA, testMatrix);
    testB = turnedFrame(target, boundsB, testMatrix);
  }

  boundsA->set(pm::toInt32(-matrixA.tx), pm::toInt32(-matrixA.ty), overlapWidth, overlapHeight);
  boundsB->set(pm::toInt32(-matrixB.tx), pm::toInt32(-matrixB.ty), overlapWidth, overlapHeight);
  displayRect = platform::Rectangle(boundsB->x, boundsB->y, boundsB->width, boundsB->height);

  const int32_t ax = pm::toInt32(boundsA->x), ay = pm::toInt32(boundsA->y);
  const int32_t bx = pm::toInt32(boundsB->x), by = pm::toInt32(boundsB->y);
  const int64_t pixelCount = static_cast<int64_t>(overlapWidth) * overlapHeight;
  bool hit = false;
  // Even pixels first, then the odd ones: a broad overlap usually ends after a few reads.
  for (int64_t k = 0; k < pixelCount && !hit; k += 2) {
    ++lastPixelsRead;
    hit = alphaAt(testA.get(), ax, ay, overlapWidth, k) >= alphaTolerance &&
          alphaAt(testB.get(), bx, by, overlapWidth, k) >= alphaTolerance;
  }
  // Reached without a hit only after all even indexes failed, so together the two loops cover each
  // pixel of the overlap once.
  for (int64_t k = 1; k < pixelCount && !hit; k += 2) {
    ++lastPixelsRead;
    hit = alphaAt(testA.get(), ax, ay, overlapWidth, k) >= alphaTolerance &&
          alphaAt(testB.get(), bx, by, overlapWidth, k) >= alphaTolerance;
  }

  // Only the turned copies came from the pool. Otherwise these are the sprites' own frame bitmaps,
  // which the pool could dispose or hand to another caller.
  if (considerRotation) {
    PmBitmapDataPool::put(testA);
    PmBitmapDataPool::put(testB);
  }
  return hit;
}

bool PmCollision::pixelPerfectPointCheck(int32_t pointX, int32_t pointY, PmSprite* target, int32_t alphaTolerance) {
  if (!PmMath::pointInCoordinates(pointX, pointY, std::floor(target->x), std::floor(target->y),
                                  pm::toInt32(target->get_width()), pm::toInt32(target->get_height())))
    return false;
  if (PmG::renderTile) target->drawFrame();
  const platform::BitmapData* pixels = target->framePixels.get();
  if (!pixels) return false;
  // Maps the point to a frame pixel: a point at 105 on a sprite at x = 100.5 reads column 4. The
  // sprite's angle plays no part.
  int32_t alpha = static_cast<int32_t>(
      pixels->getPixel32(static_cast<int32_t>(std::floor(pointX - target->x)),
                         static_cast<int32_t>(std::floor(pointY - target->y))) >> 24);
  // A pixel alpha of 200 on a sprite with alpha 0.5 counts as 100, so it fails a tolerance of 128.
  if (PmG::renderTile) alpha = pm::toInt32(alpha * target->alpha);
  return alpha >= alphaTolerance;
}

pm::Ref<PmTypedGroup> PmCollision::createCameraWall(PmCamera* camera, bool placeOutside, int32_t thickness,
                                                    bool adjustWorldBounds) {
  const double x = camera->x, y = camera->y;
  const int32_t w = camera->width, h = camera->height, t = thickness;
  auto at = [](double v) { return static_cast<int32_t>(std::floor(v)); };
  pm::Ref<PmTileblock> left, right, top, bottom;
  if (placeOutside) {
    // The side walls also cover the corners, so the four walls close the rectangle.
    left = pm::make<PmTileblock>(at(x - t), at(y - t), t, h + 2 * t);
    right = pm::make<PmTileblock>(at(x + w), at(y - t), t, h + 2 * t);
    top = pm::make<PmTileblock>(at(x - t), at(y - t), w + 2 * t, t);
    bottom = pm::make<PmTileblock>(at(x - t), at(y + h), w + 2 * t, t);
  } else {
    // Here the top and bottom walls own the corners and the side walls fit between them: for a 320
    // by 240 camera and thickness 16, the sides are 16 by 208 and start 16 below the top.
    left = pm::make<PmTileblock>(at(x), at(y + t), t, h - 2 * t);
    right = pm::make<PmTileblock>(at(x + w - t), at(y + t), t, h - 2 * t);
    top = pm::make<PmTileblock>(at(x), at(y), w, t);
    bottom = pm::make<PmTileblock>(at(x), at(y + h - t), w, t);
  }
  if (adjustWorldBounds) {
    // Outside walls widen the world by the thickness on each side, so that the walls themselves
    // lie within its bounds: 320 by 240 with thickness 16 becomes 352 by 272.
    PmRect* b = PmG::worldBounds;
    if (placeOutside) b->set(x - t, y - t, w + 2 * t, h + 2 * t);
    else b->set(x, y, w, h);
  }
  pm::Ref<PmTypedGroup> group = pm::make<PmTypedGroup>();
  group->add(left);
  group->add(right);
  group->add(top);
  group->add(bottom);
  return group;
}
