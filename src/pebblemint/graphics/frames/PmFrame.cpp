/*
 * Describes one region of an image and places it, upright and at its offset, within its untrimmed
 * source size. The region rectangle is in image pixels, while offset and sourceSize belong to the
 * upright picture, so much of the work is converting between the two spaces. cacheFrameMatrix
 * stores two matrices for this, which the prepare methods extend with a turn and flips and the
 * paint methods use for drawing; it must run again after the rectangle, offset or angle changes.
 * The cutting methods fill a new or reused target frame and refresh its matrices themselves.
 * matrix, rect, point1 and point2 are scratch fields that calls overwrite, so their contents don't
 * last.
 */
#include "pebblemint/graphics/frames/PmFrame.h"

#include <algorithm>
#include <cctype>

#include "core/Numbers.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "pebblemint/util/PmStringUtil.h"
#include "platform/display/BitmapData.h"

PM_CLASS_DEF(PmFrame, pm::Object, "pebblemint.graphics.frames.PmFrame")

void PmFrame::construct(PmGraphic* parent, int32_t angle, bool flipX, bool flipY) {
  pm::Object::construct();
  matrix = PmMatrix();
  rect = platform::Rectangle(0, 0, 0, 0);
  point2 = platform::Point(0, 0);
  point1 = platform::Point(0, 0);
  this->parent = parent;
  this->angle = angle;
  this->flipX = flipX;
  this->flipY = flipY;
  type = REGULAR;
  sourceSize = PmPoint::get(0, 0);
  offset = PmPoint::get(0, 0);
  // copyFrom accepts exactly six values, so the arrays get their full length here, before any
  // matrix has been cached.
  blitMatrix.assign(6, 0.0);
  tileMatrix.assign(6, 0.0);
}

// Keeps uv in step with the rectangle, as left, top, right and bottom fractions of the image, not
// as a position and size. For an image of 256 by 128, the rectangle (64, 32, 64, 32) gives 0.25,
// 0.25, 0.5, 0.5. Null leaves uv as it was. The former rectangle isn't returned to its pool here;
// prepareFrame and destroy do that before they drop it.
PmRect* PmFrame::set_frame(PmRect* value) {
  if (value) {
    if (!uv) uv = PmRect::get(0, 0, 0, 0);
    PmGraphic* g = parent.get();
    double w = g ? static_cast<double>(g->width) : 0.0;
    double h = g ? static_cast<double>(g->height) : 0.0;
    uv->set(value->x / w, value->y / h, (value->width + value->x) / w, (value->height + value->y) / h);
  }
  frame = value;
  return value;
}

namespace {
// The quarter turn of a stored angle, applied to m (90 and -90; anything else turns nothing).
void applyAngle(PmMatrix& m, int32_t angle, double fw, double fh) {
  if (angle == 90) {
    m.rotateByPositive90();
    // The turn swings the region to the negative side of the x axis, from -fh to 0, and the shift
    // by its height brings it back to start at 0. The other branch does the same on the y axis
    // with the width.
    m.translate(fh, 0);
  } else if (angle == -90) {
    m.rotateByNegative90();
    m.translate(0, fw);
  }
}

void copyInto(std::vector<double>& out, const platform::Matrix& m) {
  out.assign({m.a, m.b, m.c, m.d, m.tx, m.ty});
}

void copyFrom(platform::Matrix& m, const std::vector<double>& in) {
  // An array of another length, such as the cleared one of a destroyed frame, leaves the matrix as
  // the caller passed it.
  if (in.size() == 6) m.setTo(in[0], in[1], in[2], in[3], in[4], in[5]);
}
}  // namespace

// Both matrices turn the region upright and move it to its offset. The blit matrix first shifts
// the region's corner to the origin, because it is applied to the whole image; the tile matrix
// leaves that out and expects coordinates that already start at the region.
void PmFrame::cacheFrameMatrix() {
  double fx = frame ? frame->x : 0, fy = frame ? frame->y : 0;
  double fw = frame ? frame->width : 0, fh = frame ? frame->height : 0;
  double ox = offset ? offset->x : 0, oy = offset ? offset->y : 0;
  matrix.identity();
  matrix.translate(-fx, -fy);
  applyAngle(matrix, angle, fw, fh);
  matrix.translate(ox, oy);
  copyInto(blitMatrix, matrix);
  matrix.identity();
  applyAngle(matrix, angle, fw, fh);
  matrix.translate(ox, oy);
  copyInto(tileMatrix, matrix);
}

// Adds a turn and flips of the full source picture to a matrix that already places the region in
// it. Each step ends with a shift that brings the picture back to start at (0, 0), so the turn
// must come before the flips.
PmMatrix* PmFrame::rotateAndFlip(PmMatrix* m, int32_t rotation, bool flipX, bool flipY) {
  double sx = sourceSize ? sourceSize->x : 0, sy = sourceSize ? sourceSize->y : 0;
  int32_t w = pm::toInt32(sx), h = pm::toInt32(sy);
  if (rotation != 0) {
    // The flips below work on the turned picture, whose sides have changed places: a source of 30
    // by 50 turned by 90 is 50 wide, so flipX shifts by 50.
    std::swap(w, h);
    if (rotation == 90) {
      m->rotateByPositive90();
      m->translate(sy, 0);
    } else if (rotation == -90) {
      m->rotateByNegative90();
      m->translate(0, sx);
    }
  }
  if (flipX) {
    m->scale(-1, 1);
    m->translate(w, 0);
  }
  if (flipY) {
    m->scale(1, -1);
    m->translate(0, h);
  }
  return m;
}

PmMatrix* PmFrame::prepareMatrix(PmMatrix* m, int32_t rotation, bool flipX, bool flipY) {
  // The requested flip is combined with the one the frame is stored with, so asking for flipX on a
  // frame that is already flipped cancels out.
  flipX = flipX != this->flipX;
  flipY = flipY != this->flipY;
  copyFrom(*m, tileMatrix);
  if (rotation == 0 && !flipX && !flipY) return m;
  return rotateAndFlip(m, rotation, flipX, flipY);
}

// Works from the current fields and not from the cached arrays. With `blit` true it builds what
// cacheFrameMatrix puts in blitMatrix, otherwise what it puts in tileMatrix.
PmMatrix* PmFrame::prepareBlitMatrix(PmMatrix* m, bool blit) {
  double fx = frame ? frame->x : 0, fy = frame ? frame->y : 0;
  double fw = frame ? frame->width : 0, fh = frame ? frame->height : 0;
  m->identity();
  if (blit) m->translate(-fx, -fy);
  applyAngle(*m, angle, fw, fh);
  m->translate(offset ? offset->x : 0, offset ? offset->y : 0);
  return m;
}

// Takes the flips as final and doesn't combine them with the frame's own; paintRotatedAndFlipped
// does that before calling.
PmMatrix* PmFrame::prepareTransformedBlitMatrix(PmMatrix* m, int32_t rotation, bool flipX, bool flipY) {
  copyFrom(*m, blitMatrix);
  return rotateAndFlip(m, rotation, flipX, flipY);
}

PmMatrix* PmFrame::fillBlitMatrix(PmMatrix* m) {
  copyFrom(*m, blitMatrix);
  return m;
}

// Gives the paint methods a bitmap to draw on. A missing one, or one discarded for having the
// wrong size, is replaced by a clear bitmap of the source size, with its sides swapped for a turn.
// A bitmap that is kept has the target area cleared unless the caller wants to merge with what is
// there.
pm::Ref<platform::BitmapData> PmFrame::checkInputBitmap(pm::Ref<platform::BitmapData> bmd,
                                                        const platform::Point* point, int32_t rotation,
                                                        bool mergeAlpha, bool disposeIfNotEqual) {
  int32_t w = pm::toInt32(sourceSize ? sourceSize->x : 0), h = pm::toInt32(sourceSize ? sourceSize->y : 0);
  if (rotation != 0) std::swap(w, h);
  if (bmd && disposeIfNotEqual) bmd = PmDestroyUtil::disposeIfNotEqual(bmd, w, h);
  if (!bmd) return platform::BitmapData::create(std::max(w, 0), std::max(h, 0), true, 0);
  if (!mergeAlpha) {
    platform::Point p = point ? *point : platform::Point(0, 0);
    rect = platform::Rectangle(p.x, p.y, w, h);
    bmd->fillRect(rect, 0);
  }
  return bmd;
}

platform::Rectangle& PmFrame::getDrawFrameRect(const platform::Matrix& m) {
  double fx = frame ? frame->x : 0, fy = frame ? frame->y : 0;
  double fw = frame ? frame->width : 0, fh = frame ? frame->height : 0;
  // Two opposite corners are enough because the matrices used here only turn by quarters, flip and
  // shift, which keeps the sides parallel to the axes. A turn or flip can change which corner is
  // the upper left, so minimum and maximum sort them again. The result lives in the scratch field
  // rect, and callers copy it before going on.
  platform::Point p1 = m.transformPoint(platform::Point(fx, fy));
  platform::Point p2 = m.transformPoint(platform::Point(fx + fw, fy + fh));
  double left = std::min(p1.x, p2.x), top = std::min(p1.y, p2.y);
  double right = std::max(p1.x, p2.x), bottom = std::max(p1.y, p2.y);
  rect = platform::Rectangle(left, top, right - left, bottom - top);
  return rect;
}

pm::Ref<platform::BitmapData> PmFrame::paint(pm::Ref<platform::BitmapData> bmd, const platform::Point* point,
                                             bool mergeAlpha, bool disposeIfNotEqual) {
  if (!point) {
    point1 = platform::Point(0, 0);
    point = &point1;
  }
  // The position is copied because the pointer may refer to a scratch point of this frame, and
  // point2 is written further down.
  platform::Point dest = *point;
  bmd = checkInputBitmap(bmd, &dest, 0, mergeAlpha, disposeIfNotEqual);
  // The test comes after checkInputBitmap, so an empty frame still yields a bitmap of the right
  // size.
  if (type == EMPTY) return bmd;
  PmGraphic* g = parent.get();
  if (!g || !g->bitmap || !frame) return bmd;
  // An unturned region can be copied pixel by pixel. A turned one has to be drawn through the
  // matrix, which applies to the whole image, so the clip limits the result to this region and
  // keeps its neighbours out.
  if (angle == 0) {
    point2 = platform::Point((offset ? offset->x : 0) + dest.x, (offset ? offset->y : 0) + dest.y);
    rect = platform::Rectangle(frame->x, frame->y, frame->width, frame->height);
    bmd->copyPixels(*g->bitmap, rect, point2, nullptr, nullptr, mergeAlpha);
  } else {
    copyFrom(matrix, blitMatrix);
    matrix.translate(dest.x, dest.y);
    platform::Rectangle clip = getDrawFrameRect(matrix);
    bmd->draw(*g->bitmap, &matrix, nullptr, nullptr, &clip, false);
  }
  return bmd;
}

pm::Ref<platform::BitmapData> PmFrame::paintRotatedAndFlipped(pm::Ref<platform::BitmapData> bmd,
                                                              const platform::Point* point, int32_t rotation,
                                                              bool flipX, bool flipY, bool mergeAlpha,
                                                              bool disposeIfNotEqual) {
  // Only an unturned empty frame is passed on to paint; with a turn, checkInputBitmap below must
  // swap the sides of the bitmap.
  if (type == EMPTY && rotation == 0) return paint(bmd, point, mergeAlpha, disposeIfNotEqual);
  if (!point) {
    point2 = platform::Point(0, 0);
    point = &point2;
  }
  platform::Point dest = *point;
  bmd = checkInputBitmap(bmd, &dest, rotation, mergeAlpha, disposeIfNotEqual);
  if (type == EMPTY) return bmd;
  PmGraphic* g = parent.get();
  if (!g || !g->bitmap || !frame) return bmd;
  flipX = flipX != this->flipX;
  flipY = flipY != this->flipY;
  prepareTransformedBlitMatrix(&matrix, rotation, flipX, flipY);
  matrix.translate(dest.x, dest.y);
  platform::Rectangle clip = getDrawFrameRect(matrix);
  bmd->draw(*g->bitmap, &matrix, nullptr, nullptr, &clip, false);
  return bmd;
}

// Readies the result frame of the cutting and copying methods: a new one, or the given one with
// parent and angle taken over and its rectangle dropped. The caller must then set type, offset,
// sourceSize and rectangle.
pm::Ref<PmFrame> PmFrame::prepareFrame(pm::Ref<PmFrame> target) {
  if (!target) return pm::make<PmFrame>(parent.get(), angle);
  target->parent = parent;
  target->angle = angle;
  // A rectangle object that this frame itself uses is not put back, since it is still needed here.
  if (target->frame && target->frame != frame) PmDestroyUtil::put(target->frame);
  target->set_frame(nullptr);
  // A destroyed target gets its pooled values back.
  if (!target->sourceSize) target->sourceSize = PmPoint::get(0, 0);
  if (!target->offset) target->offset = PmPoint::get(0, 0);
  return target;
}

// Undoes applyAngle: takes a part given in upright region coordinates to its place in the image.
// For a frame at (100, 200) of 50 by 30 with angle -90, the part (0, 0, 10, 20) has its corners
// moved to (50, 0) and (30, 10), which makes (30, 0, 20, 10) and, after adding the frame position,
// (130, 200, 20, 10).
void PmFrame::rotateRectBack(PmRect* part) {
  double fw = frame->width, fh = frame->height;
  platform::Point p1(part->x, part->y);
  platform::Point p2(part->x + part->width, part->y + part->height);
  PmMatrix m;
  if (angle == -90) {
    m.rotateByPositive90();
    m.translate(fw, 0);
  } else if (angle == 90) {
    m.rotateByNegative90();
    m.translate(0, fh);
  }
  if (angle != 0) {
    p1 = m.transformPoint(p1);
    p2 = m.transformPoint(p2);
  }
  double x = std::min(p1.x, p2.x), y = std::min(p1.y, p2.y);
  part->set(x, y, std::max(p1.x, p2.x) - x, std::max(p1.y, p2.y) - y);
  part->offset(frame->x, frame->y);
}

// Cuts `r`, given in source coordinates, out of this frame; the result's source size is that of
// `r`. The name is not carried over, so callers that need it set it, as setBorderTo does.
pm::Ref<PmFrame> PmFrame::subFrameTo(PmRect* r, pm::Ref<PmFrame> target) {
  target = prepareFrame(std::move(target));
  target->sourceSize->set(r->width, r->height);
  if (type == EMPTY || !frame) {
    target->type = EMPTY;
    target->offset->set(0, 0);
    return target;
  }
  // The size of the upright region: a quarter turn swaps the sides of the stored rectangle.
  double sw = angle == 0 ? frame->width : frame->height;
  double sh = angle == 0 ? frame->height : frame->width;
  PmRect* clip = PmRect::get(0, 0, sw, sh);
  double qx = offset->x > 0 ? offset->x : 0;
  double qy = offset->y > 0 ? offset->y : 0;
  r->offset(-qx, -qy);
  PmRect* part = clip->intersection(r);
  clip->put();
  // `r` belongs to the caller and must leave unchanged, and the offset below is also computed from
  // its original position.
  r->offset(qx, qy);
  if (part->width == 0 || part->height == 0) {
    target->type = EMPTY;
    part->set(0, 0, 0, 0);
    // An empty result still gets a rectangle, of size zero, and not null.
    target->set_frame(part);
    target->offset->set(0, 0);
  } else {
    target->type = REGULAR;
    // The offset counts from the corner of `r`. With a region of 40 by 40 at offset (5, 5) and `r`
    // = (10, 10, 20, 20), the part is (5, 5, 20, 20), and 5 - 10 + 5 gives offset 0. With `r` at
    // (0, 0) the part starts at 0 and the offset stays 5.
    target->offset->set(part->x - r->x, part->y - r->y);
    target->offset->add(offset->x, offset->y);
    rotateRectBack(part);
    target->set_frame(part);
    target->cacheFrameMatrix();
  }
  return target;
}

// Hides what lies outside `r` but keeps the source size and the name, so the visible part stays
// where it was. In contrast to subFrameTo the offset still counts from the corner of the old
// source: a region at offset 5 whose part starts at 5 gets offset 10.
pm::Ref<PmFrame> PmFrame::clipTo(PmRect* r, pm::Ref<PmFrame> target) {
  target = prepareFrame(std::move(target));
  target->sourceSize->set(sourceSize->x, sourceSize->y);
  target->name = name;
  if (type == EMPTY || !frame) {
    target->type = EMPTY;
    target->offset->set(0, 0);
    return target;
  }
  double sw = angle == 0 ? frame->width : frame->height;
  double sh = angle == 0 ? frame->height : frame->width;
  PmRect* clip = PmRect::get(0, 0, sw, sh);
  double ox = offset->x, oy = offset->y;
  r->offset(-ox, -oy);
  PmRect* part = clip->intersection(r);
  clip->put();
  if (part->width == 0 || part->height == 0) {
    target->type = EMPTY;
    part->set(0, 0, 0, 0);
    target->set_frame(part);
    target->offset->set(0, 0);
  } else {
    target->type = REGULAR;
    target->offset->set(part->x + ox, part->y + oy);
    rotateRectBack(part);
    target->set_frame(part);
    target->cacheFrameMatrix();
  }
  // Undoes the shift above for both outcomes, as the caller still owns `r`.
  r->offset(ox, oy);
  return target;
}

pm::Ref<PmFrame> PmFrame::setBorderTo(PmPoint* border, pm::Ref<PmFrame> target) {
  // A border of 2 on a source of 32 by 32 gives (2, 2, 28, 28). The border point is only read and
  // stays with the caller.
  PmRect* r = PmRect::get(border->x, border->y, sourceSize->x - (border->x + border->x),
                          sourceSize->y - (border->y + border->y));
  pm::Ref<PmFrame> result = subFrameTo(r, std::move(target));
  result->name = name;
  r->put();
  return result;
}

pm::Ref<PmFrame> PmFrame::copyTo(pm::Ref<PmFrame> target) {
  target = prepareFrame(std::move(target));
  target->offset->set(offset ? offset->x : 0, offset ? offset->y : 0);
  target->flipX = flipX;
  target->flipY = flipY;
  target->sourceSize->set(sourceSize ? sourceSize->x : 0, sourceSize ? sourceSize->y : 0);
  // The copy gets a rectangle of its own, because each frame returns its rectangle to the pool in
  // destroy and a shared one would go back twice.
  target->set_frame(frame ? PmRect::get(frame->x, frame->y, frame->width, frame->height)
                          : PmRect::get(0, 0, 0, 0));
  target->type = type;
  target->name = name;
  target->cacheFrameMatrix();
  return target;
}

void PmFrame::destroy() {
  name.reset();
  parent = nullptr;
  sourceSize = PmDestroyUtil::put(sourceSize);
  offset = PmDestroyUtil::put(offset);
  // set_frame doesn't release the old rectangle, so it is held here and put back once the field no
  // longer points to it.
  PmRect* old = frame;
  set_frame(nullptr);
  PmDestroyUtil::put(old);
  uv = PmDestroyUtil::put(uv);
  blitMatrix.clear();
  tileMatrix.clear();
}

std::string PmFrame::toString() {
  return PmStringUtil::getDebugString(
      {LabelValuePair::weak("name", name ? pm::Dynamic(*name) : pm::Dynamic(nullptr))});
}

namespace {
// The integer a text begins with: hexadecimal after "0x"/"0X", else optional blanks, an optional
// sign and decimal digits; 0 when it begins with no number. Out-of-range values keep 32 bits.
int32_t leadingInt(const std::string& s) {
  // " -12ab" gives -12 and "0x1F" gives 31. A sign is not accepted before the hexadecimal form, so
  // "-0x10" stops at the x and gives 0. The unsigned arithmetic makes long numbers wrap in a
  // defined way: "4294967297" gives 1.
  size_t i = 0;
  if (s.size() >= 2 && s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    uint32_t v = 0;
    for (i = 2; i < s.size() && std::isxdigit(static_cast<unsigned char>(s[i])); ++i) {
      char c = s[i];
      uint32_t d = std::isdigit(static_cast<unsigned char>(c)) ? uint32_t(c - '0')
                                                               : uint32_t(std::tolower(c) - 'a' + 10);
      v = v * 16u + d;
    }
    return static_cast<int32_t>(v);
  }
  while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  uint32_t v = 0;
  for (; i < s.size() && std::isdigit(static_cast<unsigned char>(s[i])); ++i)
    v = v * 10u + uint32_t(s[i] - '0');
  return static_cast<int32_t>(neg ? 0u - v : v);
}

// Drops the prefix and postfix from the name and reads the number that is left: "walk0012.png"
// with 4 and 4 leaves "0012", so 12. A null or unnamed frame has key 0.
int32_t sortKey(PmFrame* f, int32_t prefixLength, int32_t postfixLength) {
  std::string n = f && f->name ? *f->name : std::string();
  int64_t len = static_cast<int64_t>(n.size());
  int64_t start = std::clamp<int64_t>(prefixLength, 0, len);
  int64_t end = std::clamp<int64_t>(len - postfixLength, 0, len);
  // When prefix and postfix overlap in a short name, the ends are exchanged so that the length
  // passed to substr can't be negative.
  if (start > end) std::swap(start, end);
  return leadingInt(n.substr(static_cast<size_t>(start), static_cast<size_t>(end - start)));
}
}  // namespace

int32_t PmFrame::sortByName(PmFrame* frame1, PmFrame* frame2, int32_t prefixLength, int32_t postfixLength) {
  int32_t k1 = sortKey(frame1, prefixLength, postfixLength);
  int32_t k2 = sortKey(frame2, prefixLength, postfixLength);
  // Compared, not subtracted, because the difference of two far-apart keys could overflow.
  return k1 < k2 ? -1 : (k1 > k2 ? 1 : 0);
}

void PmFrame::sort(std::vector<pm::Ref<PmFrame>>& frames, int32_t prefixLength, int32_t postfixLength) {
  // The stable sort keeps frames with equal keys in their present order, which matters for names
  // without a number, as these share the key 0.
  std::stable_sort(frames.begin(), frames.end(), [&](const pm::Ref<PmFrame>& a, const pm::Ref<PmFrame>& b) {
    return sortByName(a.get(), b.get(), prefixLength, postfixLength) < 0;
  });
}
