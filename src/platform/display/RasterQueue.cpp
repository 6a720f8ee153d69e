/*
 * Turns raster calls into stored commands and replays them band by band on the drawing threads.
 * start sets the target and hands back a copy that leads calls here; each recording method first
 * secures its source image, if it has one, then appends a command with its arguments copied. flush
 * splits the target's height into bands, and drawBand runs the commands over each one in recorded
 * order. Bitmaps awaiting a read point back to the queue through readBy_ until release clears the
 * commands and those marks together.
 */
#include "platform/display/RasterQueue.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "platform/display/BitmapData.h"
#include "platform/display/RasterWorkers.h"

namespace platform {

namespace {

// Stored targets must not carry the queue: during replay the raster calls would record again
// instead of drawing.
RasterTarget withoutQueue(const RasterTarget& t) {
  RasterTarget plain = t;
  plain.queue = nullptr;
  return plain;
}

}  // namespace

// Clears readBy_ on the held bitmaps, which would otherwise point at a destroyed queue.
RasterQueue::~RasterQueue() { discard(); }

RasterTarget RasterQueue::start(const RasterTarget& target) {
  discard();
  target_ = withoutQueue(target);
  RasterTarget recording = target_;
  recording.queue = this;
  return recording;
}

int RasterQueue::bandsFor(int height, int threads) {
  // With 4 threads, 100 rows give min(16, 12) = 12 bands; 15 rows stay in one.
  if (threads <= 1 || height < 16) return 1;
  // Four bands a thread, so that a thread the machine runs late leaves its share to the others;
  // at least 8 rows a band, as every band sets up each call reaching it anew.
  return std::max(1, std::min(threads * 4, height / 8));
}

// Keeps commands_ and rows_ in step, as drawBand pairs them by index. Fill{0} is a placeholder the
// caller overwrites at once; the returned reference lasts only until the next add.
RasterQueue::Command& RasterQueue::add(const RasterTarget& t, const IntRect& clip, const IntRect& rows) {
  commands_.push_back(Command{withoutQueue(t), clip, Fill{0}});
  rows_.push_back(Rows{rows.y0, rows.y1});
  return commands_.back();
}

void RasterQueue::fill(uint32_t argb) {
  add(target_, target_.bounds(), target_.bounds()).what = Fill{argb};
}

bool RasterQueue::holdSource(const RasterImage& img) {
  const BitmapData* owner = img.owner;
  if (owner) {
    // Pixels inside the target's would be read while bands are being written.
    const auto first = reinterpret_cast<uintptr_t>(img.pixels);
    // One past the last pixel read: the final row counts its width, not its stride. Needs a height
    // of at least 1, since size_t(-1) would wrap.
    const auto last = reinterpret_cast<uintptr_t>(img.pixels + size_t(img.height - 1) * size_t(img.stride) +
                                                  size_t(img.width));
    const auto t0 = reinterpret_cast<uintptr_t>(target_.pixels);
    const auto t1 = reinterpret_cast<uintptr_t>(target_.pixels + size_t(target_.width) * size_t(target_.height));
    if (first < t1 && t0 < last) owner = nullptr;
  }
  if (!owner) {
    // Earlier calls must reach the target first, because the caller now draws this image directly
    // on top of them.
    flush();
    return false;
  }
  // A bitmap already marked for this queue is in held_, so repeated draws of it add no second
  // reference.
  if (owner->readBy_ != this) {
    if (owner->readBy_) owner->readBy_->flush();  // another frame being recorded reads it too
    owner->readBy_ = this;
    held_.emplace_back(const_cast<BitmapData*>(owner));
  }
  return true;
}

bool RasterQueue::holdSampled(const RasterImage& img, const Matrix& m, const ColorTransform* ct, BlendMode mode,
                              bool smooth, Sampled& kept) {
  if (!holdSource(img)) return false;
  // The colour transform is copied because the caller's pointer need not outlive the call; hasCt
  // remembers whether there was one.
  kept = Sampled{img, m, ct ? *ct : ColorTransform(), ct != nullptr, mode, smooth};
  return true;
}

bool RasterQueue::drawImage(const RasterTarget& t, const IntRect& clip, IntRect rows, const RasterImage& img,
                            const Matrix& m, const ColorTransform* ct, BlendMode mode, bool smooth) {
  Image image;
  // Must come before add: holdSource may flush, which empties the command list.
  if (!holdSampled(img, m, ct, mode, smooth, image.image)) return false;
  add(t, clip, rows).what = std::move(image);
  return true;
}

void RasterQueue::fillContours(const RasterTarget& t, const IntRect& clip, IntRect rows,
                               const std::vector<std::vector<Point>>& contours, uint32_t argb, BlendMode mode,
                               FillRule rule) {
  add(t, clip, rows).what = Contours{contours, argb, mode, rule};
}

bool RasterQueue::fillContoursWithImage(const RasterTarget& t, const IntRect& clip, IntRect rows,
                                        const std::vector<std::vector<Point>>& contours, const RasterImage& img,
                                        const Matrix& m, const ColorTransform* ct, BlendMode mode, bool smooth,
                                        bool repeat) {
  ImageContours shape{contours, {}, repeat};
  if (!holdSampled(img, m, ct, mode, smooth, shape.image)) return false;
  add(t, clip, rows).what = std::move(shape);
  return true;
}

bool RasterQueue::fillShadedTriangle(const RasterTarget& t, const IntRect& clip, IntRect rows, const Point (&dev)[3],
                                     const ColorTransform (&tint)[3], const ColorTransform& outer,
                                     const RasterImage* img, const Matrix& m, bool smooth, uint32_t solid,
                                     BlendMode mode) {
  if (img && !holdSource(*img)) return false;
  Shaded s{{dev[0], dev[1], dev[2]}, {tint[0], tint[1], tint[2]}, outer, img ? *img : RasterImage{}, img != nullptr,
           m, smooth, solid, mode};
  add(t, clip, rows).what = s;
  return true;
}

// Runs on several threads at once, so it only reads the queue; bands share no rows and so write
// separate pixels.
void RasterQueue::drawBand(const IntRect& band) const {
  for (size_t i = 0; i < commands_.size(); ++i) {
    if (rows_[i].y1 <= band.y0 || rows_[i].y0 >= band.y1) continue;
    const Command& c = commands_[i];
    const IntRect clip = c.clip.intersect(band);
    if (clip.empty()) continue;
    const RasterTarget& t = c.target;
    if (auto* f = std::get_if<Fill>(&c.what)) {
      // Written straight to the pixels, without blending or the mask.
      for (int y = clip.y0; y < clip.y1; ++y)
        std::fill(t.pixels + size_t(y) * t.width + clip.x0, t.pixels + size_t(y) * t.width + clip.x1, f->argb);
    } else if (auto* im = std::get_if<Image>(&c.what)) {
      const Sampled& i = im->image;
      raster::drawImage(t, clip, i.img, i.m, i.tint(), i.mode, i.smooth);
    } else if (auto* fc = std::get_if<Contours>(&c.what)) {
      raster::fillContours(t, clip, fc->contours, fc->argb, fc->mode, fc->rule);
    } else if (auto* ic = std::get_if<ImageContours>(&c.what)) {
      const Sampled& i = ic->image;
      raster::fillContoursWithImage(t, clip, ic->contours, i.img, i.m, i.tint(), i.mode, i.smooth, ic->repeat);
    } else if (auto* sh = std::get_if<Shaded>(&c.what)) {
      raster::fillShadedTriangle(t, clip, sh->dev, sh->tint, sh->outer, sh->hasImg ? &sh->img : nullptr, sh->m,
                                 sh->smooth, sh->solid, sh->mode);
    }
  }
}

void RasterQueue::flush() {
  if (commands_.empty()) return;
  const int bands = bandsFor(target_.height, RasterWorkers::threads());
  const int w = target_.width, h = target_.height;
  RasterWorkers::instance().run(bands, [&](int b) {
    // Neighbouring bands share a boundary, so no row is missed or drawn twice: 100 rows in 12
    // bands give 0-8, 8-16, 16-25 and so on. The 64-bit product avoids overflow.
    drawBand(IntRect{0, int(int64_t(h) * b / bands), w, int(int64_t(h) * (b + 1) / bands)});
  });
  // Only after run has returned, when no thread still reads the commands or source pixels.
  release();
}

void RasterQueue::discard() { release(); }

void RasterQueue::release() {
  commands_.clear();
  rows_.clear();
  // Marks are cleared while held_ still keeps the bitmaps alive.
  for (auto& bd : held_) bd->readBy_ = nullptr;
  held_.clear();
}

}  // namespace platform
