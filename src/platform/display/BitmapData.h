#pragma once
// BitmapData: a width × height grid of straight (non-premultiplied) 32-bit ARGB pixels on the CPU.
//
// - Pixels are stored row by row, `width` per row, as 0xAARRGGBB integers; getPixel32 returns
//   exactly what setPixel32 stored (alpha 0 colours included).
// - A bitmap made with transparent = false stores alpha 0xFF on every write.
// - Every mutating operation bumps modificationCount(), so whatever caches the pixels (textures)
//   can tell when to refresh. Code that writes pixels() directly calls markModified().
// - Reads outside the bitmap return 0; writes outside are ignored; rectangles are clipped, never
//   an error. Rectangle coordinates are truncated toward zero.
// - A bitmap made by createUnstored has its size but keeps no pixels (all 0) until something
//   writes them or asks for the pixel store; getPixel32 answers 0 without storing them.
// - dispose() frees the pixels; the object stays valid with size 0 × 0, and disposing twice does
//   nothing.
// - draw() renders a bitmap or a display object (in the display object's own local coordinates:
//   its x, y, scale, rotation, alpha, colour transform and visibility are not applied, only the
//   matrix given) through the software rasteriser, source-over on straight alpha.
#include <cstdint>
#include <string>
#include <vector>

#include "core/Object.h"
#include "platform/geom/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class DisplayObject;
class RasterQueue;

class BitmapData : public pm::Object {
  PM_CLASS(BitmapData)
 public:
  // The most pixels a bitmap holds (2^26: 8,192 × 8,192); a larger size is refused.
  static constexpr int64_t MAX_PIXELS = int64_t(1) << 26;
  // Every pixel starts as fillColor. A negative or too large size raises an error.
  void construct(int width = 0, int height = 0, bool transparent = true, uint32_t fillColor = 0xFFFFFFFF);
  static pm::Ref<BitmapData> create(int width, int height, bool transparent = true,
                                    uint32_t fillColor = 0xFFFFFFFF);
  // A transparent bitmap of that size, every pixel 0, whose pixels take no memory until they are
  // written or their store is asked for: for building things only to know their sizes. A negative
  // or too large size raises an error.
  static pm::Ref<BitmapData> createUnstored(int width, int height);
  // Whether the pixels are in memory (false only for an unstored bitmap nothing has touched yet).
  bool pixelsStored() const { return !unstored(); }

  // Decodes a PNG file into a transparent bitmap. Raises an error naming the file when it cannot be
  // read or decoded. Only PNG is read, whatever else the bytes look like; the signature, the size in
  // the header (neither zero nor over the bitmap limit) and every chunk length (inside the file) are
  // checked before any pixel is decoded.
  static pm::Ref<BitmapData> loadFile(const std::string& path);
  // The same from the bytes of an image file; `what` names the data in the error message.
  static pm::Ref<BitmapData> decode(const std::vector<uint8_t>& bytes, const std::string& what = "image");
  // Writes the bitmap as a PNG file (alpha kept). Raises an error when the file cannot be written.
  void savePng(const std::string& path) const;

  int width() const { return width_; }
  int height() const { return height_; }
  Rectangle rect() const { return Rectangle(0, 0, width_, height_); }
  bool transparent() const { return transparent_; }
  bool disposed() const { return disposed_; }

  pm::Ref<BitmapData> clone() const;
  void dispose();
  // Frees a CPU copy kept next to a texture: nothing to do here, the CPU pixels are the bitmap.
  void dumpBits() {}

  // Replaces every pixel of r ∩ bounds, alpha included, no blending.
  void fillRect(const Rectangle& r, uint32_t argb);
  // Copies srcRect (clipped to the source) to destPoint (clipped to this bitmap). mergeAlpha false
  // replaces the pixels, true composes source-over. With alphaBitmap, the source alpha is
  // multiplied by the alpha bitmap's alpha at the matching position (alphaPoint, default (0, 0)).
  // The source may be this bitmap; overlapping rectangles copy through a temporary.
  void copyPixels(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                  const BitmapData* alphaBitmap = nullptr, const Point* alphaPoint = nullptr,
                  bool mergeAlpha = false);
  // Replaces one channel (BitmapDataChannel RED, GREEN, BLUE, ALPHA) of the destination by one
  // channel of the source, clipped to both bitmaps.
  void copyChannel(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint, uint32_t srcChannel,
                   uint32_t destChannel);
  // channel' = clamp(channel × multiplier + offset, 0, 255) for each pixel of r, on straight values.
  void colorTransform(const Rectangle& r, const ColorTransform& ct);

  uint32_t getPixel(int x, int y) const { return getPixel32(x, y) & 0xFFFFFF; }
  uint32_t getPixel32(int x, int y) const {
    return (x >= 0 && y >= 0 && x < width_ && y < height_ && !pixels_.empty()) ? pixels_[size_t(y) * width_ + x] : 0;
  }
  // Sets the colour and keeps the pixel's alpha.
  void setPixel(int x, int y, uint32_t rgb);
  void setPixel32(int x, int y, uint32_t argb);

  // Renders a bitmap through m (identity when null), multiplied by ct, limited to clipRect (in
  // this bitmap's pixels). smoothing false samples the nearest pixel.
  void draw(const BitmapData& source, const Matrix* m = nullptr, const ColorTransform* ct = nullptr,
            const BlendMode* blend = nullptr, const Rectangle* clipRect = nullptr, bool smoothing = false);
  // Renders a display object and its children, in the object's own local coordinates.
  void draw(DisplayObject& source, const Matrix* m = nullptr, const ColorTransform* ct = nullptr,
            const BlendMode* blend = nullptr, const Rectangle* clipRect = nullptr, bool smoothing = false);

  // Tests each pixel of srcRect in src against `threshold` under `mask` with `op` ("<", "<=", ">",
  // ">=", "==", "!="); matching pixels at destPoint become `color`, others get the source pixel
  // when copySource is true. Returns the number of matching pixels. An unknown op matches nothing.
  uint32_t threshold(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint, const std::string& op,
                     uint32_t threshold, uint32_t color = 0, uint32_t mask = 0xFFFFFFFF, bool copySource = false);
  // Batching hints; nothing to do.
  void lock() {}
  void unlock() {}
  // 4 bytes per pixel of r ∩ bounds, row by row, in the order alpha, red, green, blue.
  std::vector<uint8_t> getPixels(const Rectangle& r) const;

  // The pixel store, row-major, width() per row (null when empty). Call markModified() after
  // writing it directly.
  uint32_t* pixels() {
    beforeWrite();
    return pixels_.data();
  }
  const uint32_t* pixels() const {
    store();
    return pixels_.data();
  }
  // A stamp that changes at every modification and is unique over the process: no two bitmaps
  // (even one made where a freed one was) ever share one, so a cache keyed by the bitmap's address
  // and stamp never shows stale pixels.
  uint64_t modificationCount() const { return modCount_; }
  void markModified() { modCount_ = nextStamp(); }

 private:
  friend class RasterQueue;
  // A frame being drawn in bands that is still to read these pixels is drawn before they change.
  void beforeWrite() {
    if (readBy_) drawReader();
    store();
  }
  // Gives an unstored bitmap its pixels (all 0).
  void store() const {
    if (unstored()) storeNow();
  }
  void storeNow() const;
  // A size but no pixels in memory yet: only an unstored bitmap nothing has touched.
  bool unstored() const { return pixels_.empty() && width_ > 0 && height_ > 0; }
  void drawReader();
  uint32_t fixAlpha(uint32_t c) const { return transparent_ ? c : (c | 0xFF000000u); }

  int width_ = 0;
  int height_ = 0;
  bool transparent_ = true;
  bool disposed_ = false;
  static uint64_t nextStamp();
  uint64_t modCount_ = nextStamp();
  // Empty for an unstored bitmap until its pixels are written or asked for (storeNow).
  mutable std::vector<uint32_t> pixels_;
  // The queue (main thread only) holding calls that read this bitmap, until it draws them.
  mutable RasterQueue* readBy_ = nullptr;
};

}  // namespace platform
