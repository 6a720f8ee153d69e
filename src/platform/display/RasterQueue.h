#pragma once
// RasterQueue: the rasteriser's work on one target, recorded while the display list is walked and
// drawn afterwards in horizontal bands by the drawing threads (RasterWorkers), each band by one
// thread.
//
// A target carrying a queue (`RasterTarget::queue`) makes the raster:: drawing calls record their
// arguments instead of drawing. `flush` draws what was recorded, in order, band by band: a band
// replays every call that reaches its rows with the call's clip narrowed to the band. Each pixel is
// computed from its own position and the call's arguments alone, so the pixels are the same to the
// bit as one thread drawing the calls as they come, whatever the bands.
//
// Source pixels are read when the queue is drawn, not when the call is made. So that this changes
// nothing:
// - an image given with its bitmap (`RasterImage::owner`) is kept alive by the queue until it is
//   drawn, and a bitmap the queue is to read draws the queue before any of its pixels change
//   (BitmapData's writes ask `flush` first);
// - an image without its bitmap, or one whose pixels lie in the target's, draws the queue and then
//   itself at once, on the calling thread.
// Only the thread that walks the display list (the main thread) records, flushes and discards.
#include <cstddef>
#include <cstdint>
#include <variant>
#include <vector>

#include "core/Ref.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Raster.h"

namespace platform {

class RasterQueue {
 public:
  RasterQueue() = default;
  ~RasterQueue();
  RasterQueue(const RasterQueue&) = delete;
  RasterQueue& operator=(const RasterQueue&) = delete;

  // Starts recording for `target` (dropping whatever an earlier frame left); returns the target
  // to draw into: the same pixels, with this queue set.
  RasterTarget start(const RasterTarget& target);
  // Sets every pixel of the target to argb (the frame's background).
  void fill(uint32_t argb);
  // Draws what was recorded, in bands across the drawing threads, and empties the queue.
  void flush();
  // Drops what was recorded without drawing it (a walk that ended by an error).
  void discard();
  size_t pending() const { return commands_.size(); }
  // The number of bands a flush cuts a target of `height` rows into with `threads` drawing threads.
  static int bandsFor(int height, int threads);

  // Recording, called by the raster:: functions with their arguments once their own checks have
  // passed; `rows` are the target rows the call can reach. The image calls return false after
  // drawing the queue when the image cannot wait (see above): the caller then draws it at once.
  bool drawImage(const RasterTarget& t, const IntRect& clip, IntRect rows, const RasterImage& img, const Matrix& m,
                 const ColorTransform* ct, BlendMode mode, bool smooth);
  void fillContours(const RasterTarget& t, const IntRect& clip, IntRect rows,
                    const std::vector<std::vector<Point>>& contours, uint32_t argb, BlendMode mode, FillRule rule);
  bool fillContoursWithImage(const RasterTarget& t, const IntRect& clip, IntRect rows,
                             const std::vector<std::vector<Point>>& contours, const RasterImage& img, const Matrix& m,
                             const ColorTransform* ct, BlendMode mode, bool smooth, bool repeat);
  bool fillShadedTriangle(const RasterTarget& t, const IntRect& clip, IntRect rows, const Point (&dev)[3],
                          const ColorTransform (&tint)[3], const ColorTransform& outer, const RasterImage* img,
                          const Matrix& m, bool smooth, uint32_t solid, BlendMode mode);

 private:
  struct Fill {
    uint32_t argb;
  };
  // An image drawn through a matrix, as drawImage and fillContoursWithImage take it.
  struct Sampled {
    RasterImage img;
    Matrix m;
    ColorTransform ct;
    bool hasCt;
    BlendMode mode;
    bool smooth;
    const ColorTransform* tint() const { return hasCt ? &ct : nullptr; }
  };
  struct Image {
    Sampled image;
  };
  struct Contours {
    std::vector<std::vector<Point>> contours;
    uint32_t argb;
    BlendMode mode;
    FillRule rule;
  };
  struct ImageContours {
    std::vector<std::vector<Point>> contours;
    Sampled image;
    bool repeat;
  };
  struct Shaded {
    Point dev[3];
    ColorTransform tint[3];
    ColorTransform outer;
    RasterImage img;
    bool hasImg;
    Matrix m;
    bool smooth;
    uint32_t solid;
    BlendMode mode;
  };
  struct Command {
    RasterTarget target;  // without the queue
    IntRect clip;
    std::variant<Fill, Image, Contours, ImageContours, Shaded> what;
  };
  // The rows a command reaches, kept apart so that a band finds its commands in a small array.
  struct Rows {
    int y0, y1;
  };

  // True when the image can be read at the flush (held until then); otherwise the queue is drawn.
  bool holdSource(const RasterImage& img);
  // The image's arguments kept for the flush, or false (the queue drawn) when it cannot wait.
  bool holdSampled(const RasterImage& img, const Matrix& m, const ColorTransform* ct, BlendMode mode, bool smooth,
                   Sampled& kept);
  Command& add(const RasterTarget& t, const IntRect& clip, const IntRect& rows);
  void drawBand(const IntRect& band) const;
  void release();

  RasterTarget target_;
  std::vector<Command> commands_;
  std::vector<Rows> rows_;
  std::vector<pm::Ref<BitmapData>> held_;
};

}  // namespace platform
