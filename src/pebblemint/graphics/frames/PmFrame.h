#pragma once
// PmFrame: one rectangle of a graphic's bitmap and the geometry that places those stored pixels in
// the image the frame stands for: source size, trim offset, a storage rotation of 0, 90 or -90
// degrees and storage flips. It caches two matrices: tileMatrix (stored rectangle -> source image,
// used by the tile renderer) and blitMatrix (bitmap -> source image, used by the paints).
//
// sourceSize, offset, frame and uv are pooled values owned by the frame; destroy() returns them.
// The parent graphic is only referenced (PmGraphic::Weak).
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/math/PmMatrix.h"
#include "pebblemint/util/IPmDestroyable.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {
class BitmapData;
}
class PmPoint;
class PmRect;

class PmFrame : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmFrame)
 public:
  static constexpr int32_t REGULAR = 0;
  static constexpr int32_t EMPTY = 2;

  // Whether two frame coordinates are the same within 1e-7 (the frame collections compare
  // regions, sizes and borders with it).
  static bool sameCoordinate(double a, double b) { return std::fabs(a - b) <= 1e-7; }

  platform::Point point1;
  platform::Point point2;
  platform::Rectangle rect;
  PmMatrix matrix;
  std::optional<std::string> name;
  PmRect* frame = nullptr;
  PmRect* uv = nullptr;
  PmGraphic::Weak parent;
  int32_t angle = 0;
  bool flipX = false;
  bool flipY = false;
  PmPoint* sourceSize = nullptr;
  PmPoint* offset = nullptr;
  int32_t type = REGULAR;
  // a, b, c, d, tx, ty; empty after destroy.
  std::vector<double> tileMatrix;
  std::vector<double> blitMatrix;

  void construct(PmGraphic* parent = nullptr, int32_t angle = 0, bool flipX = false, bool flipY = false);

  PmRect* set_frame(PmRect* value);
  void cacheFrameMatrix();
  PmMatrix* prepareMatrix(PmMatrix* m, int32_t rotation = 0, bool flipX = false, bool flipY = false);
  PmMatrix* rotateAndFlip(PmMatrix* m, int32_t rotation = 0, bool flipX = false, bool flipY = false);
  PmMatrix* prepareBlitMatrix(PmMatrix* m, bool blit = true);
  PmMatrix* prepareTransformedBlitMatrix(PmMatrix* m, int32_t rotation = 0, bool flipX = false,
                                         bool flipY = false);
  PmMatrix* fillBlitMatrix(PmMatrix* m);

  pm::Ref<platform::BitmapData> paint(pm::Ref<platform::BitmapData> bmd = nullptr,
                                      const platform::Point* point = nullptr, bool mergeAlpha = false,
                                      bool disposeIfNotEqual = false);
  pm::Ref<platform::BitmapData> paintRotatedAndFlipped(pm::Ref<platform::BitmapData> bmd = nullptr,
                                                       const platform::Point* point = nullptr,
                                                       int32_t rotation = 0, bool flipX = false,
                                                       bool flipY = false, bool mergeAlpha = false,
                                                       bool disposeIfNotEqual = false);
  pm::Ref<platform::BitmapData> checkInputBitmap(pm::Ref<platform::BitmapData> bmd,
                                                 const platform::Point* point, int32_t rotation = 0,
                                                 bool mergeAlpha = false, bool disposeIfNotEqual = false);
  platform::Rectangle& getDrawFrameRect(const platform::Matrix& m);

  pm::Ref<PmFrame> subFrameTo(PmRect* rect, pm::Ref<PmFrame> frame = nullptr);
  pm::Ref<PmFrame> setBorderTo(PmPoint* border, pm::Ref<PmFrame> frame = nullptr);
  pm::Ref<PmFrame> clipTo(PmRect* rect, pm::Ref<PmFrame> frame = nullptr);
  pm::Ref<PmFrame> copyTo(pm::Ref<PmFrame> frame = nullptr);

  void destroy() override;
  std::string toString() override;

  // Sorts frames in place, stably, by the number between the first prefixLength characters and
  // the last postfixLength characters of their names (run1 < run9 < run10; no number counts 0).
  static void sort(std::vector<pm::Ref<PmFrame>>& frames, int32_t prefixLength, int32_t postfixLength);
  // -1, 0 or 1 as frame1's number is below, equal to or above frame2's.
  static int32_t sortByName(PmFrame* frame1, PmFrame* frame2, int32_t prefixLength, int32_t postfixLength);

 private:
  pm::Ref<PmFrame> prepareFrame(pm::Ref<PmFrame> frame);
  // Maps a rectangle of the source orientation back into the bitmap (in place).
  void rotateRectBack(PmRect* part);
};
