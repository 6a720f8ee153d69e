/*
 * Holds an image as a row-major array of 32-bit ARGB values and implements loading, saving,
 * copying and drawing on it. PNG bytes pass a structural check, then SDL_image, then a conversion
 * to this layout. Editing methods such as fillRect and copyPixels call beforeWrite first, clip to
 * the bitmap, change pixels_ and finish with markModified; when clipping leaves nothing they
 * return before that last step. A bitmap from createUnstored has a size but an empty array, so
 * code that reads pixels_ for its contents calls store() beforehand.
 */
#include "platform/display/BitmapData.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>

#include "core/Error.h"
#include "core/Numbers.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/PngHeader.h"
#include "platform/display/Raster.h"
#include "platform/display/RasterQueue.h"
#include "platform/display/RenderContext.h"

namespace platform {

PM_CLASS_DEF(BitmapData, pm::Object, "platform.display.BitmapData")

namespace {

// A rectangle of pixels, truncated toward zero.
struct Span {
  int x, y, w, h;
};

// Position and size are truncated separately, so x = 0.6 with width 2.6 covers columns 0 and 1,
// although its right edge lies at 3.2.
Span truncated(const Rectangle& r) {
  return Span{pm::toInt32(r.x), pm::toInt32(r.y), pm::toInt32(r.width), pm::toInt32(r.height)};
}

// Clips a copy of a w × h block from (sx, sy) in a source of size sw × sh to (dx, dy) in a
// destination of size dw × dh. Returns false when nothing is left.
bool clipCopy(int& sx, int& sy, int& dx, int& dy, int& w, int& h, int sw, int sh, int dw, int dh) {
  // Worked out in 64 bits so that sums and negations of extreme coordinates cannot overflow.
  int64_t x = sx, y = sy, u = dx, v = dy, ww = w, hh = h;
  // Cutting the source only moves the destination forward, and cutting the destination only moves
  // the source forward, so neither step undoes the other. For sx = -2, dx = 1, w = 5, sw = 10 and
  // dw = 4, x becomes 0, u becomes 3 and ww 3, and the destination's edge then leaves 1 column.
  if (x < 0) u -= x, ww += x, x = 0;
  if (y < 0) v -= y, hh += y, y = 0;
  if (u < 0) x -= u, ww += u, u = 0;
  if (v < 0) y -= v, hh += v, v = 0;
  ww = std::min({ww, int64_t(sw) - x, int64_t(dw) - u});
  hh = std::min({hh, int64_t(sh) - y, int64_t(dh) - v});
  if (ww <= 0 || hh <= 0) return false;
  sx = int(x), sy = int(y), dx = int(u), dy = int(v), w = int(ww), h = int(hh);
  return true;
}

int channelShift(uint32_t channel) {
  switch (channel) {
    case BitmapDataChannel::RED: return 16;
    case BitmapDataChannel::GREEN: return 8;
    case BitmapDataChannel::BLUE: return 0;
    case BitmapDataChannel::ALPHA: return 24;
    // A value that is not exactly one channel, such as two combined, has no shift; copyChannel
    // then changes nothing.
    default: return -1;
  }
}

// Takes ownership of the loaded surface and frees it on each path, including those that throw. A
// null surface is reported as a decoding error.
pm::Ref<BitmapData> fromSurface(SDL_Surface* loaded, const std::string& what) {
  if (!loaded) throw pm::Error("Cannot decode " + what + ": " + IMG_GetError());
  // This format is defined on whole 32-bit values with alpha in the top byte, so rows can be
  // copied straight into the pixel array.
  SDL_Surface* s = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(loaded);
  if (!s) throw pm::Error("Cannot convert " + what + ": " + SDL_GetError());
  pm::Ref<BitmapData> bd;
  // create throws when the size is over the limit, and the converted surface has to be freed
  // before the error travels on.
  try {
    bd = BitmapData::create(s->w, s->h, true, 0);
  } catch (...) {
    SDL_FreeSurface(s);
    throw;
  }
  SDL_LockSurface(s);
  if (s->w > 0 && s->pixels) {
    // Copied row by row because a surface's pitch may be larger than its width times 4.
    for (int y = 0; y < s->h; ++y)
      std::memcpy(bd->pixels() + size_t(y) * s->w, static_cast<const uint8_t*>(s->pixels) + size_t(y) * s->pitch,
                  size_t(s->w) * 4);
  }
  SDL_UnlockSurface(s);
  SDL_FreeSurface(s);
  bd->markModified();
  return bd;
}

// Checks what can be checked before any pixel is decoded: the PNG signature, a first IHDR chunk
// whose size is neither zero nor over the bitmap limit, and chunks that all lie inside the bytes
// (up to IEND). Raises the usual "Cannot decode" error otherwise, so a file that only claims to be
// huge costs nothing.
void checkPng(const std::vector<uint8_t>& bytes, const std::string& what) {
  // This always throws, and the checks below depend on that: none of them returns after a failure.
  auto fail = [&](const std::string& why) { throw pm::Error("Cannot decode " + what + ": " + why); };
  if (!PngHeader::hasSignature(bytes)) fail("not a PNG file");
  // The 33 bytes are the signature (8), the chunk's length and type (8), its data (13) and its
  // checksum (4). The size test comes first so that the reads at 8 and 12 stay inside the bytes.
  if (bytes.size() < 8 + 8 + 13 + 4 || PngHeader::uint32At(&bytes[8]) != 13 || std::memcmp(&bytes[12], "IHDR", 4) != 0)
    fail("no PNG header");
  const uint32_t width = PngHeader::uint32At(&bytes[16]);
  const uint32_t height = PngHeader::uint32At(&bytes[20]);
  if (width == 0 || height == 0 || width > 0x7FFFFFFFu || height > 0x7FFFFFFFu ||
      uint64_t(width) * height > uint64_t(BitmapData::MAX_PIXELS))
    fail("unsupported image size " + std::to_string(width) + "x" + std::to_string(height));
  // pos never passes the end of the bytes, so the subtractions below cannot wrap. A 13-byte IHDR
  // moves it from 8 to 33, and as each step adds at least 12 the loop ends.
  size_t pos = 8;
  for (;;) {
    if (bytes.size() - pos < 12) fail("truncated PNG chunk");
    const uint32_t length = PngHeader::uint32At(&bytes[pos]);
    // Compared with what remains instead of being added to pos, so a huge length cannot overflow
    // the sum.
    if (length > 0x7FFFFFFFu || length > bytes.size() - pos - 12) fail("PNG chunk longer than the file");
    const bool end = std::memcmp(&bytes[pos + 4], "IEND", 4) == 0;
    pos += 12 + size_t(length);
    if (end) break;
  }
}

}  // namespace

uint64_t BitmapData::nextStamp() {
  static std::atomic<uint64_t> next{1};
  // Relaxed order is enough because only the uniqueness of the number matters, not its order
  // against other memory. Numbering starts at 1.
  return next.fetch_add(1, std::memory_order_relaxed);
}

void BitmapData::drawReader() { readBy_->flush(); }

// Raises the error of a bitmap size that is negative or over the limit.
static void checkBitmapSize(int width, int height) {
  // The product is taken in 64 bits: 65536 x 65536 would wrap to 0 in 32 bits and pass. A width or
  // height of 0 is allowed.
  if (width < 0 || height < 0 || int64_t(width) * height > BitmapData::MAX_PIXELS)
    throw pm::Error("Invalid bitmap size " + std::to_string(width) + "x" + std::to_string(height));
}

void BitmapData::construct(int width, int height, bool transparent, uint32_t fillColor) {
  pm::Object::construct();
  // Checked before anything is stored or allocated, so an invalid size never reaches the pixel
  // array.
  checkBitmapSize(width, height);
  width_ = width;
  height_ = height;
  transparent_ = transparent;
  pixels_.assign(size_t(width) * height, fixAlpha(fillColor));
}

pm::Ref<BitmapData> BitmapData::create(int width, int height, bool transparent, uint32_t fillColor) {
  return pm::make<BitmapData>(width, height, transparent, fillColor);
}

pm::Ref<BitmapData> BitmapData::createUnstored(int width, int height) {
  checkBitmapSize(width, height);
  // Built as 0 x 0 so that construct allocates no pixels. construct therefore checks only that
  // empty size, which is why the real one is checked above.
  auto b = pm::make<BitmapData>(0, 0, true, 0);
  b->width_ = width;
  b->height_ = height;
  return b;
}

void BitmapData::storeNow() const {
  // Only the pixel store changes: the bitmap shows the same pixels (all 0) before and after.
  pixels_.assign(size_t(width_) * height_, 0);
}

pm::Ref<BitmapData> BitmapData::loadFile(const std::string& path) {
  const std::string what = "\"" + path + "\"";
  std::ifstream in(path, std::ios::binary);
  if (!in) throw pm::Error("Cannot read " + what);
  std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return decode(bytes, what);
}

pm::Ref<BitmapData> BitmapData::decode(const std::vector<uint8_t>& bytes, const std::string& what) {
  checkPng(bytes, what);
  // SDL takes the length as an int, so a larger count would not survive the cast.
  if (bytes.size() > size_t(INT32_MAX)) throw pm::Error("Cannot decode " + what + ": file too large");
  // The stream reads the caller's bytes in place, so they must stay alive until decoding is done.
  // The decoded surface has its own pixels, and the stream can be closed before it is used.
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  if (!rw) throw pm::Error("Cannot decode " + what + ": " + SDL_GetError());
  SDL_Surface* loaded = IMG_LoadPNG_RW(rw);
  SDL_RWclose(rw);
  return fromSurface(loaded, what);
}

void BitmapData::savePng(const std::string& path) const {
  store();
  // SDL wants a writable pointer and this method is const. The surface borrows the copy's memory,
  // so the copy must live until the surface is freed.
  std::vector<uint32_t> copy = pixels_;
  if (copy.empty()) copy.push_back(0);
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(copy.data(), std::max(width_, 1), std::max(height_, 1), 32,
                                                      std::max(width_, 1) * 4, SDL_PIXELFORMAT_ARGB8888);
  if (!s) throw pm::Error("Cannot write \"" + path + "\": " + SDL_GetError());
  int rc = IMG_SavePNG(s, path.c_str());
  SDL_FreeSurface(s);
  if (rc != 0) throw pm::Error("Cannot write \"" + path + "\": " + IMG_GetError());
}

pm::Ref<BitmapData> BitmapData::clone() const {
  // Starts at 0 x 0 to avoid filling pixels that are replaced at once. An unstored bitmap stays
  // unstored in the clone, with its size and an empty array.
  auto c = pm::make<BitmapData>(0, 0, transparent_, 0);
  c->width_ = width_;
  c->height_ = height_;
  c->pixels_ = pixels_;
  c->disposed_ = disposed_;
  return c;
}

void BitmapData::dispose() {
  if (disposed_) return;
  if (unstored()) width_ = height_ = 0;  // no pixels to make only to free them
  beforeWrite();
  disposed_ = true;
  width_ = height_ = 0;
  // Swapping with an empty vector gives the memory back, whereas clear() would keep the capacity.
  std::vector<uint32_t>().swap(pixels_);
  markModified();
}

void BitmapData::fillRect(const Rectangle& r, uint32_t argb) {
  beforeWrite();
  Span s = truncated(r);
  int x0 = std::max(s.x, 0), y0 = std::max(s.y, 0);
  // The far edge is added in 64 bits, so a large x plus a width cannot overflow. With x = -3 and w
  // = 5, columns 0 and 1 are filled.
  int x1 = int(std::min<int64_t>(int64_t(s.x) + s.w, width_)), y1 = int(std::min<int64_t>(int64_t(s.y) + s.h, height_));
  if (x1 <= x0 || y1 <= y0) return;
  uint32_t c = fixAlpha(argb);
  for (int y = y0; y < y1; ++y) std::fill_n(pixels_.data() + size_t(y) * width_ + x0, x1 - x0, c);
  markModified();
}

void BitmapData::copyPixels(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                            const BitmapData* alphaBitmap, const Point* alphaPoint, bool mergeAlpha) {
  beforeWrite();
  Span r = truncated(srcRect);
  int sx = r.x, sy = r.y, w = r.w, h = r.h;
  int dx = pm::toInt32(destPoint.x), dy = pm::toInt32(destPoint.y);
  // Clipping moves sx and sy, but r keeps the rectangle as requested; the alpha lookup below needs
  // both.
  if (!clipCopy(sx, sy, dx, dy, w, h, src.width_, src.height_, width_, height_)) return;
  src.store();
  // Source block first (a temporary when copying inside this bitmap).
  std::vector<uint32_t> tmp;
  const uint32_t* sp = src.pixels_.data() + size_t(sy) * src.width_ + sx;
  int sstride = src.width_;
  // Source and destination rows may overlap inside one bitmap, and writing directly would
  // overwrite pixels that are still to be read.
  if (&src == this) {
    tmp.resize(size_t(w) * h);
    for (int y = 0; y < h; ++y) std::memcpy(tmp.data() + size_t(y) * w, sp + size_t(y) * sstride, size_t(w) * 4);
    sp = tmp.data();
    sstride = w;
  }
  int ax = alphaPoint ? pm::toInt32(alphaPoint->x) : 0, ay = alphaPoint ? pm::toInt32(alphaPoint->y) : 0;
  for (int y = 0; y < h; ++y) {
    const uint32_t* s = sp + size_t(y) * sstride;
    uint32_t* d = pixels_.data() + size_t(dy + y) * width_ + dx;
    // With neither an alpha bitmap nor merging, rows are copied whole; an opaque destination gets
    // full alpha on each pixel.
    if (!alphaBitmap && !mergeAlpha) {
      if (transparent_) {
        std::memcpy(d, s, size_t(w) * 4);
      } else {
        for (int x = 0; x < w; ++x) d[x] = s[x] | 0xFF000000u;
      }
      continue;
    }
    for (int x = 0; x < w; ++x) {
      uint32_t c = s[x];
      if (alphaBitmap) {
        // The alpha bitmap is read at alphaPoint plus the offset inside the source rectangle.
        int64_t px = int64_t(ax) + sx + x - r.x, py = int64_t(ay) + sy + y - r.y;
        // Positions outside the alpha bitmap count as alpha 0. If r.x was -2 and sx was clipped to
        // 0, the first pixel reads column ax + 2, so the mask stays aligned with the unclipped
        // rectangle.
        bool inside = px >= 0 && py >= 0 && px < alphaBitmap->width() && py < alphaBitmap->height();
        uint32_t am = inside ? alphaBitmap->getPixel32(int(px), int(py)) >> 24 : 0;
        // Adding 127 rounds to the nearest value: alpha 10 through a mask of 20 gives (200 + 127)
        // / 255 = 1, where plain division gives 0.
        c = (((c >> 24) * am + 127) / 255) << 24 | (c & 0xFFFFFF);
      }
      d[x] = mergeAlpha ? raster::blendPixel(d[x], c, BlendMode::NORMAL, !transparent_) : fixAlpha(c);
    }
  }
  markModified();
}

void BitmapData::copyChannel(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                             uint32_t srcChannel, uint32_t destChannel) {
  beforeWrite();
  int ss = channelShift(srcChannel), ds = channelShift(destChannel);
  if (ss < 0 || ds < 0) return;
  Span r = truncated(srcRect);
  int sx = r.x, sy = r.y, w = r.w, h = r.h;
  int dx = pm::toInt32(destPoint.x), dy = pm::toInt32(destPoint.y);
  if (!clipCopy(sx, sy, dx, dy, w, h, src.width_, src.height_, width_, height_)) return;
  src.store();
  // The block is always copied first, so source and destination may be the same bitmap, even with
  // overlapping areas.
  std::vector<uint32_t> tmp(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(tmp.data() + size_t(y) * w, src.pixels_.data() + size_t(sy + y) * src.width_ + sx, size_t(w) * 4);
  // Clears just the destination channel: for green, ds = 8 and keep is 0xFFFF00FF. Copying red to
  // blue then takes 0x40 from 0x80402010 and puts it in the lowest byte.
  uint32_t keep = ~(0xFFu << ds);
  for (int y = 0; y < h; ++y) {
    uint32_t* d = pixels_.data() + size_t(dy + y) * width_ + dx;
    const uint32_t* s = tmp.data() + size_t(y) * w;
    for (int x = 0; x < w; ++x) d[x] = fixAlpha((d[x] & keep) | (((s[x] >> ss) & 0xFF) << ds));
  }
  markModified();
}

void BitmapData::colorTransform(const Rectangle& rect, const ColorTransform& ct) {
  beforeWrite();
  Span s = truncated(rect);
  int x0 = std::max(s.x, 0), y0 = std::max(s.y, 0);
  int x1 = int(std::min<int64_t>(int64_t(s.x) + s.w, width_)), y1 = int(std::min<int64_t>(int64_t(s.y) + s.h, height_));
  if (x1 <= x0 || y1 <= y0) return;
  for (int y = y0; y < y1; ++y) {
    uint32_t* row = pixels_.data() + size_t(y) * width_;
    // Each result depends on its own pixel alone, so the change can be made in place without a
    // temporary copy.
    for (int x = x0; x < x1; ++x) row[x] = fixAlpha(raster::transformColor(row[x], ct));
  }
  markModified();
}

void BitmapData::setPixel(int x, int y, uint32_t rgb) {
  beforeWrite();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint32_t& p = pixels_[size_t(y) * width_ + x];
  // Keeps the pixel's alpha and ignores the top byte of rgb, unlike setPixel32, which replaces all
  // four channels.
  p = (p & 0xFF000000u) | (rgb & 0xFFFFFF);
  markModified();
}

void BitmapData::setPixel32(int x, int y, uint32_t argb) {
  beforeWrite();
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
  pixels_[size_t(y) * width_ + x] = fixAlpha(argb);
  markModified();
}

namespace {

RasterTarget targetOf(BitmapData& bd) {
  // The target points straight into the pixel array, so the bitmap must not be resized or freed
  // while it is in use.
  return RasterTarget{bd.pixels(), bd.width(), bd.height(), !bd.transparent()};
}

IntRect clipOf(const BitmapData& bd, const Rectangle* clipRect) {
  IntRect all{0, 0, bd.width(), bd.height()};
  if (!clipRect) return all;
  // Intersected with the bitmap's bounds, so a clip rectangle reaching past an edge cannot widen
  // the drawing area.
  return IntRect::covering(*clipRect).intersect(all);
}

}  // namespace

void BitmapData::draw(const BitmapData& source, const Matrix* m, const ColorTransform* ct, const BlendMode* blend,
                      const Rectangle* clipRect, bool smoothing) {
  beforeWrite();
  if (width_ == 0 || height_ == 0 || source.width_ == 0 || source.height_ == 0) return;
  // Drawing a bitmap into itself reads a snapshot.
  std::vector<uint32_t> snapshot;
  // Must come before the data pointer is taken, because filling an unstored bitmap allocates its
  // array.
  source.store();
  const uint32_t* sp = source.pixels_.data();
  if (&source == this) {
    snapshot = pixels_;
    sp = snapshot.data();
  }
  // Rows are packed without gaps, so the stride equals the width.
  RasterImage img{sp, source.width_, source.width_, source.height_};
  raster::drawImage(targetOf(*this), clipOf(*this, clipRect), img, m ? *m : Matrix(), ct,
                    blend ? *blend : BlendMode::NORMAL, smoothing);
  markModified();
}

void BitmapData::draw(DisplayObject& source, const Matrix* m, const ColorTransform* ct, const BlendMode* blend,
                      const Rectangle* clipRect, bool smoothing) {
  beforeWrite();
  if (width_ == 0 || height_ == 0) return;
  auto guard = pm::self(this);
  RenderContext ctx(targetOf(*this), clipOf(*this, clipRect));
  // A missing matrix means a default one, while a missing colour transform or blend mode leaves
  // the context's own value in place.
  ctx.matrix = m ? *m : Matrix();
  if (ct) ctx.color = *ct;
  if (blend) ctx.blend = *blend;
  ctx.smoothing = smoothing;
  source.renderAsRoot(ctx);
  markModified();
}

uint32_t BitmapData::threshold(const BitmapData& src, const Rectangle& srcRect, const Point& destPoint,
                               const std::string& op, uint32_t thresholdValue, uint32_t color, uint32_t mask,
                               bool copySource) {
  beforeWrite();
  // An unknown operator gives -1, which never hits: the result is 0, though copySource still
  // copies the block.
  int kind = op == "<" ? 0 : op == "<=" ? 1 : op == ">" ? 2 : op == ">=" ? 3 : op == "==" ? 4 : op == "!=" ? 5 : -1;
  Span r = truncated(srcRect);
  int sx = r.x, sy = r.y, w = r.w, h = r.h;
  int dx = pm::toInt32(destPoint.x), dy = pm::toInt32(destPoint.y);
  if (!clipCopy(sx, sy, dx, dy, w, h, src.width_, src.height_, width_, height_)) return 0;
  src.store();
  std::vector<uint32_t> tmp(size_t(w) * h);
  for (int y = 0; y < h; ++y)
    std::memcpy(tmp.data() + size_t(y) * w, src.pixels_.data() + size_t(sy + y) * src.width_ + sx, size_t(w) * 4);
  // Both sides are masked and compared as unsigned numbers. With mask 0x00FF0000, threshold
  // 0x00800000 and ">=", the pixel 0xFF902010 becomes 0x00900000 and hits.
  uint32_t t = thresholdValue & mask;
  uint32_t count = 0;
  for (int y = 0; y < h; ++y) {
    uint32_t* d = pixels_.data() + size_t(dy + y) * width_ + dx;
    for (int x = 0; x < w; ++x) {
      uint32_t s = tmp[size_t(y) * w + x];
      uint32_t v = s & mask;
      bool hit = false;
      switch (kind) {
        case 0: hit = v < t; break;
        case 1: hit = v <= t; break;
        case 2: hit = v > t; break;
        case 3: hit = v >= t; break;
        case 4: hit = v == t; break;
        case 5: hit = v != t; break;
        default: break;
      }
      if (hit) {
        d[x] = fixAlpha(color);
        // Counts pixels that met the condition, including those that already had the replacement
        // colour.
        ++count;
      } else if (copySource) {
        d[x] = fixAlpha(s);
      }
    }
  }
  markModified();
  return count;
}

std::vector<uint8_t> BitmapData::getPixels(const Rectangle& rect) const {
  Span s = truncated(rect);
  int x0 = std::max(s.x, 0), y0 = std::max(s.y, 0);
  int x1 = int(std::min<int64_t>(int64_t(s.x) + s.w, width_)), y1 = int(std::min<int64_t>(int64_t(s.y) + s.h, height_));
  std::vector<uint8_t> out;
  if (x1 <= x0 || y1 <= y0) return out;
  // Done after clipping, so a rectangle with nothing inside the bitmap does not allocate an
  // unstored one. Parts outside are left out, not padded: x = -1 with width 3 yields 2 pixels per
  // row.
  store();
  out.reserve(size_t(x1 - x0) * (y1 - y0) * 4);
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      uint32_t p = pixels_[size_t(y) * width_ + x];
      // Shifts fix the byte order as alpha, red, green, blue on any machine: 0x80402010 is written
      // as 80 40 20 10.
      out.push_back(uint8_t(p >> 24));
      out.push_back(uint8_t(p >> 16));
      out.push_back(uint8_t(p >> 8));
      out.push_back(uint8_t(p));
    }
  return out;
}

}  // namespace platform
