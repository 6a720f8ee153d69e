#pragma once
// PmCollision: static pixel-level collision tests and a builder of camera walls.
//
// `pixelPerfectCheck` answers whether two sprites overlap on at least one pixel whose alpha reaches
// the tolerance in both. Each sprite is placed at its screen position on the camera (scroll times
// scroll factor, truncated, and the sprite's offset taken off); an unturned pair is compared through
// their frame boxes, and when either sprite is turned both are compared through the square that
// holds their frame at any angle about the origin, each frame drawn turned into a bitmap taken from
// PmBitmapDataPool (and handed back afterwards). Scale plays no part. The overlap is read at the
// even pixels first and then at the odd ones, stopping at the first hit; pixels outside a bitmap
// read as transparent. A missing scroll factor counts as (1, 1).
//
// `pixelPerfectPointCheck` answers whether the sprite's pixel under a world point is opaque enough
// (in tile render mode the sprite's alpha scales the pixel's). `createCameraWall` makes four
// PmTileblock walls (left, right, top, bottom) around a camera's rectangle, inside or outside it;
// outside, the side walls run the full height plus both corners, so the four close the rectangle.
//
// The scratch objects below are made once and overwritten by every call (nothing is allocated per
// test): the functions are not reentrant. Main thread only.
#include <cstdint>

#include "core/Object.h"
#include "pebblemint/math/PmMatrix.h"
#include "platform/geom/Rectangle.h"

class PmCamera;
class PmRect;
class PmSprite;
class PmTypedGroup;
class PmVector;

class PmCollision {
 public:
  PmCollision() = delete;

  // Scratch values of the last pixelPerfectCheck (screen positions, origins, bounds, overlap).
  static PmVector* pointA;
  static PmVector* pointB;
  static PmVector* centerA;
  static PmVector* centerB;
  static PmMatrix matrixA;
  static PmMatrix matrixB;
  static PmMatrix testMatrix;
  static PmRect* boundsA;
  static PmRect* boundsB;
  static PmRect* intersect;
  static platform::Rectangle displayRect;

  static bool pixelPerfectCheck(PmSprite* contact, PmSprite* target, int32_t alphaTolerance = 1,
                                PmCamera* camera = nullptr);
  static bool pixelPerfectPointCheck(int32_t pointX, int32_t pointY, PmSprite* target, int32_t alphaTolerance = 1);
  // The four walls in a new group without a size limit; with adjustWorldBounds, PmG.worldBounds
  // becomes the rectangle the walls enclose (outside) or the camera's rectangle (inside).
  static pm::Ref<PmTypedGroup> createCameraWall(PmCamera* camera, bool placeOutside, int32_t thickness,
                                                bool adjustWorldBounds = false);

  // Pixels read by the last pixelPerfectCheck (both passes, per sprite), for tests and benchmarks.
  static int64_t lastPixelsRead;

 private:
  static void ensureScratch();
};
