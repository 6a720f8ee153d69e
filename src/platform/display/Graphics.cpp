/*
 * Records vector drawing calls as a list of commands, then replays that list to paint, hit-test or
 * measure it. The drawing methods move a shared pen and feed addPoint, which extends the open fill
 * contour and the open stroke run; closeFill and flushStroke turn these into stored commands.
 * render, hitTest and bounds walk the commands in order and then take in the fill and strokes
 * still open, without changing them. Strokes become polygons through strokeOutline, whose
 * overlapping pieces turn the same way so that a non-zero fill unites them. Tiles, triangles and
 * bitmap fills go to the GL renderer when the context has one, else to the software rasteriser.
 */
#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "core/Numbers.h"
#include "platform/display/DisplayObject.h"
#include "platform/display/GLRenderer.h"
#include "platform/display/Raster.h"
#include "platform/display/RenderContext.h"

namespace platform {

namespace {

// The first matching flag wins, in the order tested, so ADD beats the others when several are set.
// Callers take NORMAL as "no blend asked for" and keep the context's own blend mode.
BlendMode blendOfFlags(int flags) {
  if (flags & Tilesheet::TILE_BLEND_ADD) return BlendMode::ADD;
  if (flags & Tilesheet::TILE_BLEND_MULTIPLY) return BlendMode::MULTIPLY;
  if (flags & Tilesheet::TILE_BLEND_SCREEN) return BlendMode::SCREEN;
  if (flags & Tilesheet::TILE_BLEND_SUBTRACT) return BlendMode::SUBTRACT;
  return BlendMode::NORMAL;
}

// Points on an elliptic arc from angle a0 to a1 (radians, clockwise on screen).
void arc(std::vector<Point>& out, double cx, double cy, double rx, double ry, double a0, double a1, int steps) {
  // Both ends are included, so a call appends steps + 1 points, and a full turn ends on a repeat
  // of its start. steps must be above zero because it divides.
  for (int i = 0; i <= steps; ++i) {
    double a = a0 + (a1 - a0) * i / steps;
    out.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
  }
}

// Segments for a full turn grow with the larger radius, held to 8..64 so small arcs stay round and
// big ones stay cheap. Radius 10 gives 7 + 8 = 15; the upper limit is reached near radius 75.
int arcSteps(double rx, double ry) {
  double r = std::max(std::fabs(rx), std::fabs(ry));
  return std::clamp(static_cast<int>(r * 0.75) + 8, 8, 64);
}

// Adds a polygon turning the positive way (for the non-zero union of stroke pieces).
void addPiece(std::vector<std::vector<Point>>& out, std::vector<Point> poly) {
  double area = 0;
  for (size_t i = 0; i < poly.size(); ++i) {
    const Point& p = poly[i];
    const Point& q = poly[(i + 1) % poly.size()];
    // Shoelace sum, twice the signed area. The unit square (0,0), (1,0), (1,1), (0,1) sums to +2,
    // which is clockwise on screen with y pointing down.
    area += p.x * q.y - q.x * p.y;
  }
  // Pieces without area cover nothing and are dropped. The others are reversed when negative,
  // because two overlapping pieces of opposite turn would cancel to winding 0 and leave a hole in
  // the stroke.
  if (area == 0) return;
  if (area < 0) std::reverse(poly.begin(), poly.end());
  out.push_back(std::move(poly));
}

void addDisc(std::vector<std::vector<Point>>& out, const Point& c, double r) {
  std::vector<Point> pts;
  int n = arcSteps(r, r);
  arc(pts, c.x, c.y, r, r, 0, 2 * std::numbers::pi, n);
  pts.pop_back();  // the closing point repeats the first
  addPiece(out, std::move(pts));
}

// Unit direction from a to b. The points must differ, as a zero length would divide by zero;
// strokeOutline removes repeated neighbours before calling this.
Point unit(const Point& a, const Point& b) {
  double dx = b.x - a.x, dy = b.y - a.y, len = std::sqrt(dx * dx + dy * dy);
  return Point(dx / len, dy / len);
}

// The outer corner piece where a run turns at v from direction d1 to d2 (unit vectors).
void addJoint(std::vector<std::vector<Point>>& out, const Point& v, const Point& d1, const Point& d2, double hw,
              JointStyle joints, double miterLimit) {
  double cross = d1.x * d2.y - d1.y * d2.x, dot = d1.x * d2.x + d1.y * d2.y;
  if (joints == JointStyle::ROUND) {
    // A disc is needed at any bend and also at a full reversal, where cross is 0 but dot is
    // negative. Only a straight continuation goes without.
    if (cross != 0 || dot < 0) addDisc(out, v, hw);
    return;
  }
  if (std::fabs(cross) < 1e-12) return;  // straight on, or turned right back
  double sgn = cross > 0 ? -1 : 1;  // the outer side is away from the turn
  // Offsets from v to the outer stroke edge of each segment. Going right and then down, d1 = (1,0)
  // and d2 = (0,1), cross is 1 and sgn is -1, so o1 = (0,-hw) and o2 = (hw,0): the corner above
  // and to the right of the bend.
  Point o1(sgn * -d1.y * hw, sgn * d1.x * hw), o2(sgn * -d2.y * hw, sgn * d2.x * hw);
  Point p1(v.x + o1.x, v.y + o1.y), p2(v.x + o2.x, v.y + o2.y);
  if (joints == JointStyle::BEVEL) return addPiece(out, {v, p1, p2});
  double bx = o1.x + o2.x, by = o1.y + o2.y, bl = std::sqrt(bx * bx + by * by);
  if (bl == 0) return addPiece(out, {v, p1, p2});
  bx /= bl, by /= bl;
  // Cosine of half the angle between the two offsets. The miter tip lies hw / cosHalf from v along
  // the bisector; for a right angle that is hw / 0.7071, about 1.41 hw, which fits any miterLimit
  // of 1.42 or more.
  double cosHalf = (bx * o1.x + by * o1.y) / hw;
  double limit = miterLimit * hw;
  if (cosHalf > 0 && hw / cosHalf <= limit) {
    double len = hw / cosHalf;
    return addPiece(out, {v, p1, Point(v.x + bx * len, v.y + by * len), p2});
  }
  // Cut square at `limit` from v along the bisector (or a bevel when that is inside the bevel).
  double along1 = d1.x * bx + d1.y * by, along2 = -(d2.x * bx + d2.y * by);
  // base is how far the bevel edge p1-p2 lies from v along the bisector. Each outer edge is then
  // extended from its end until it has advanced from base to limit. For a right angle with hw 10
  // and miterLimit 1, base is 7.07, limit is 10 and each edge grows by 2.93 / 0.7071 = 4.14.
  double base = hw * cosHalf;
  if (limit <= base || along1 <= 0 || along2 <= 0) return addPiece(out, {v, p1, p2});
  double t1 = (limit - base) / along1, t2 = (limit - base) / along2;
  addPiece(out, {v, p1, Point(p1.x + d1.x * t1, p1.y + d1.y * t1), Point(p2.x - d2.x * t2, p2.y - d2.y * t2), p2});
}

// dir must point outwards from the run, since the square cap reaches hw beyond end in that
// direction. Styles other than ROUND and SQUARE add nothing, leaving the segment's flat end.
void addCap(std::vector<std::vector<Point>>& out, const Point& end, const Point& dir, double hw, CapsStyle caps) {
  if (caps == CapsStyle::ROUND) return addDisc(out, end, hw);
  if (caps != CapsStyle::SQUARE) return;
  Point n(-dir.y * hw, dir.x * hw), e(dir.x * hw, dir.y * hw);
  addPiece(out, {Point(end.x + n.x, end.y + n.y), Point(end.x + n.x + e.x, end.y + n.y + e.y),
                 Point(end.x - n.x + e.x, end.y - n.y + e.y), Point(end.x - n.x, end.y - n.y)});
}

}  // namespace

// Builds the stroke as separate pieces, a quad per segment plus joints and caps, that overlap
// freely. The result has to be filled with the non-zero rule; even-odd would punch holes where
// pieces overlap.
std::vector<std::vector<Point>> Graphics::strokeOutline(const std::vector<Point>& input, double hw, CapsStyle caps,
                                                        JointStyle joints, double miterLimit) {
  std::vector<std::vector<Point>> out;
  // The negated test also catches NaN, which compares false with everything. Such widths give an
  // empty outline.
  if (!(hw > 0) || !std::isfinite(hw)) return out;
  std::vector<Point> pts;
  // Repeated neighbours are dropped because unit() cannot take a direction from a zero-length
  // segment.
  for (const Point& p : input)
    if (pts.empty() || p.x != pts.back().x || p.y != pts.back().y) pts.push_back(p);
  // A run whose points all coincide, such as moveTo(5,5) then lineTo(5,5), has no direction. It
  // leaves a dot for round caps, an upright square for square caps, and nothing otherwise.
  if (pts.size() == 1) {
    if (caps == CapsStyle::ROUND) addDisc(out, pts[0], hw);
    if (caps == CapsStyle::SQUARE)
      addPiece(out, {Point(pts[0].x - hw, pts[0].y - hw), Point(pts[0].x + hw, pts[0].y - hw),
                     Point(pts[0].x + hw, pts[0].y + hw), Point(pts[0].x - hw, pts[0].y + hw)});
    return out;
  }
  size_t n = pts.size();
  // The closing point counts too, so the smallest closed run is a triangle with four points. A
  // line out and back, A-B-A, has three and stays open with caps at its ends. The match is exact,
  // so a shape must end on the very coordinates it began with.
  bool closed = n >= 4 && input.front().x == input.back().x && input.front().y == input.back().y;
  for (size_t i = 0; i + 1 < n; ++i) {
    Point d = unit(pts[i], pts[i + 1]);
    // The segment's normal scaled to half the width. From (0,0) to (10,0) with hw 2 it is (0,2),
    // giving a quad from y = -2 to y = 2.
    Point o(-d.y * hw, d.x * hw);
    addPiece(out, {Point(pts[i].x + o.x, pts[i].y + o.y), Point(pts[i + 1].x + o.x, pts[i + 1].y + o.y),
                   Point(pts[i + 1].x - o.x, pts[i + 1].y - o.y), Point(pts[i].x - o.x, pts[i].y - o.y)});
    if (i > 0) addJoint(out, pts[i], unit(pts[i - 1], pts[i]), d, hw, joints, miterLimit);
  }
  if (closed) {
    // The last point repeats the first, so the seam is joined like any other corner: the last
    // segment's direction comes in and the first segment's goes out.
    addJoint(out, pts[0], unit(pts[n - 2], pts[n - 1]), unit(pts[0], pts[1]), hw, joints, miterLimit);
  } else {
    // The arguments are swapped so that the direction at the start points away from the line.
    addCap(out, pts[0], unit(pts[1], pts[0]), hw, caps);
    addCap(out, pts[n - 1], unit(pts[n - 2], pts[n - 1]), hw, caps);
  }
  return out;
}

// Resets the line style, paint and pen along with the recorded shapes, so drawing after a clear
// needs its styles set again.
void Graphics::clear() {
  commands_.clear();
  contours_.clear();
  pendingStrokes_.clear();
  stroke_ = StrokeCmd();
  filling_ = false;
  stroking_ = false;
  paint_ = Paint();
  pen_ = Point();
}

// Ends the open run but keeps its style, so the next run draws with the same line. A run with
// fewer than two points is thrown away. While a fill is open the stroke waits in pendingStrokes_,
// because the fill command is stored only when it closes and the stroke must paint over it.
void Graphics::flushStroke() {
  if (stroke_.points.size() >= 2) {
    if (filling_) pendingStrokes_.push_back(stroke_);
    else commands_.push_back(stroke_);
  }
  stroke_.points.clear();
}

void Graphics::closeFill() {
  // Has to run while filling_ is still set, so that the last stroke joins the pending ones and
  // lands after the fill command instead of before it.
  flushStroke();
  if (filling_) {
    bool any = false;
    // One contour with three points is enough to keep the fill. The contours are then stored
    // together, since they are filled as one shape and can cut holes in each other.
    for (auto& c : contours_) any = any || c.size() >= 3;
    if (any) commands_.push_back(FillCmd{paint_, std::move(contours_)});
  }
  // The vector may just have been moved from, so it is cleared to a known empty state before
  // reuse.
  contours_.clear();
  for (auto& s : pendingStrokes_) commands_.push_back(std::move(s));
  pendingStrokes_.clear();
  filling_ = false;
}

void Graphics::beginFill(uint32_t rgb, double alpha) {
  // The previous fill must be stored before paint_ is replaced, since closeFill reads paint_ for
  // the command it writes.
  closeFill();
  filling_ = true;
  paint_ = Paint();
  paint_.rgb = rgb & 0xFFFFFF;
  paint_.alpha = alpha;
}

void Graphics::beginBitmapFill(pm::Ref<BitmapData> bitmap, const Matrix* m, bool repeat, bool smooth) {
  closeFill();
  filling_ = true;
  paint_ = Paint();
  paint_.bitmap = std::move(bitmap);
  // With no matrix given, the new Paint's default one stays.
  if (m) paint_.matrix = *m;
  paint_.repeat = repeat;
  paint_.smooth = smooth;
}

void Graphics::endFill() { closeFill(); }

void Graphics::lineStyle(double thickness, uint32_t rgb, double alpha, bool, LineScaleMode scaleMode, CapsStyle caps,
                         JointStyle joints, double miterLimit) {
  // The run so far is stored with the old style before the fields below change it. The next point
  // starts a new run from the pen, so a path can change style midway without a gap.
  flushStroke();
  // NaN thickness means no line: addPoint then adds nothing to the stroke. Zero or negative
  // thickness still draws, as the width is raised to at least 1 when the stroke is outlined.
  stroking_ = !std::isnan(thickness);
  StrokeStyle& st = stroke_.style;
  st.thickness = std::max(thickness, 0.0);
  st.rgb = rgb & 0xFFFFFF;
  st.alpha = alpha;
  st.scaleMode = scaleMode;
  st.caps = caps;
  st.joints = joints;
  // NaN falls back to 3, and smaller limits are raised to 1, so a miter may reach at least half
  // the line width from the corner.
  st.miterLimit = std::isnan(miterLimit) ? 3 : std::max(miterLimit, 1.0);
}

void Graphics::moveTo(double x, double y) {
  flushStroke();
  pen_ = Point(x, y);
  // Each move opens a new contour inside the same fill. If no line follows, a one-point contour
  // remains, which insideContours skips.
  if (filling_) contours_.push_back(std::vector<Point>{pen_});
}

// Every line and curve segment passes through here. The fill contour and the stroke run are kept
// apart because they start and end at different calls: a style change splits the stroke but not
// the fill. When either is empty it is first seeded with the pen position, so drawing may begin
// without moveTo.
void Graphics::addPoint(const Point& p) {
  if (filling_) {
    if (contours_.empty()) contours_.push_back(std::vector<Point>{pen_});
    contours_.back().push_back(p);
  }
  if (stroking_) {
    if (stroke_.points.empty()) stroke_.points.push_back(pen_);
    stroke_.points.push_back(p);
  }
  pen_ = p;
}

void Graphics::lineTo(double x, double y) { addPoint(Point(x, y)); }

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
  // Copied because addPoint moves the pen at each step, while the curve formula needs the original
  // start throughout.
  Point p0 = pen_;
  const int steps = 16;
  for (int i = 1; i <= steps; ++i) {
    // Quadratic Bezier cut into 16 chords. Halfway, t = 0.5 weighs start, control and end as 0.25,
    // 0.5 and 0.25; at the last step u is 0, so the pen ends exactly on the anchor.
    double t = double(i) / steps, u = 1 - t;
    addPoint(Point(u * u * p0.x + 2 * u * t * cx + t * t * ax, u * u * p0.y + 2 * u * t * cy + t * t * ay));
  }
}

void Graphics::drawRect(double x, double y, double w, double h) {
  moveTo(x, y);
  lineTo(x + w, y);
  lineTo(x + w, y + h);
  lineTo(x, y + h);
  // Returning to the exact start gives five points, which strokeOutline treats as closed, so this
  // corner gets a joint and not two caps.
  lineTo(x, y);
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
  // A negative corner height means "same as the width".
  if (eh < 0) eh = ew;
  // ew and eh are full corner diameters, so they are halved, then held to half of each side so
  // that opposite corners cannot overlap.
  double rx = std::min(std::fabs(ew) / 2, std::fabs(w) / 2), ry = std::min(std::fabs(eh) / 2, std::fabs(h) / 2);
  if (rx <= 0 || ry <= 0) return drawRect(x, y, w, h);
  std::vector<Point> pts;
  // Segments for one corner. An ew of 20 on a large box gives radius 10, 15 steps for a full turn,
  // and 15 / 4 + 2 = 5 here.
  int n = arcSteps(rx, ry) / 4 + 2;
  // The corners run clockwise on screen from the top right. The straight sides are never added as
  // such; they appear as the line from one arc's end to the next arc's start.
  arc(pts, x + w - rx, y + ry, rx, ry, -std::numbers::pi / 2, 0, n);
  arc(pts, x + w - rx, y + h - ry, rx, ry, 0, std::numbers::pi / 2, n);
  arc(pts, x + rx, y + h - ry, rx, ry, std::numbers::pi / 2, std::numbers::pi, n);
  arc(pts, x + rx, y + ry, rx, ry, std::numbers::pi, 1.5 * std::numbers::pi, n);
  moveTo(pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) lineTo(pts[i].x, pts[i].y);
  lineTo(pts[0].x, pts[0].y);
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
  std::vector<Point> pts;
  double rx = w / 2, ry = h / 2;
  arc(pts, x + rx, y + ry, rx, ry, 0, 2 * std::numbers::pi, arcSteps(rx, ry));
  moveTo(pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) lineTo(pts[i].x, pts[i].y);
}

void Graphics::drawCircle(double x, double y, double r) { drawEllipse(x - r, y - r, 2 * r, 2 * r); }

void Graphics::drawTiles(Tilesheet& sheet, const std::vector<double>& data, bool smooth, int flags, int count) {
  // Ends the open fill, so the tiles paint above it and its strokes. Later shapes need a new
  // beginFill.
  closeFill();
  // count limits the number of values, not of tiles; a negative count takes them all. The values
  // are copied, so the caller may reuse its vector.
  size_t n = count < 0 ? data.size() : std::min(data.size(), size_t(count));
  TilesCmd cmd{pm::Ref<Tilesheet>(&sheet), std::vector<double>(data.begin(), data.begin() + long(n)), smooth, flags};
  commands_.push_back(std::move(cmd));
}

void Graphics::drawTriangles(const std::vector<double>& vertices, const std::vector<int>* indices,
                             const std::vector<double>* uvtData, TriangleCulling culling,
                             const std::vector<int>* colorsARGB, int blendFlag) {
  // Only the stroke is ended. With a fill open that stroke goes to the pending list, so it paints
  // after these triangles and after the fill itself.
  flushStroke();
  TrianglesCmd cmd;
  cmd.paint = paint_;
  // Texturing needs an open bitmap fill and uv data together. The answer is fixed now, since the
  // paint may change before rendering.
  cmd.textured = filling_ && paint_.bitmap && uvtData;
  if (!filling_) cmd.paint.alpha = 0;  // no fill: nothing to draw
  cmd.vertices = vertices;
  if (indices) cmd.indices = *indices;
  if (uvtData) cmd.uvt = *uvtData;
  if (colorsARGB) cmd.colors = *colorsARGB;
  cmd.culling = culling;
  cmd.blendFlag = blendFlag;
  // Triangles go out at once, in call order with the other commands; the open fill stays open.
  commands_.push_back(std::move(cmd));
}

namespace {

void renderTiles(const RenderContext& ctx, const Tilesheet& sheet, const std::vector<double>& d, bool smooth,
                 int flags) {
  const BitmapData* bd = sheet.bitmap().get();
  if (!bd || bd->width() == 0 || bd->height() == 0) return;
  bool rect = flags & Tilesheet::TILE_RECT, origin = flags & Tilesheet::TILE_ORIGIN;
  bool scale = flags & Tilesheet::TILE_SCALE, rot = flags & Tilesheet::TILE_ROTATION;
  bool trans = flags & Tilesheet::TILE_TRANS_2x2, rgb = flags & Tilesheet::TILE_RGB, alpha = flags & Tilesheet::TILE_ALPHA;
  // Length of one record in doubles: x and y, then a source rectangle or a tile index, an origin
  // (only with a rectangle), a 2x2 matrix or else scale and rotation, then rgb and alpha. No flags
  // gives 3; scale, rgb and alpha give 3 + 1 + 3 + 1 = 8. The reads below must keep this order,
  // and forEachTileQuad must use the same length.
  size_t len = 2 + (rect ? 4 : 1) + (rect && origin ? 2 : 0) + (trans ? 4 : (scale ? 1 : 0) + (rot ? 1 : 0)) +
               (rgb ? 3 : 0) + (alpha ? 1 : 0);
  BlendMode mode = blendOfFlags(flags);
  RenderContext tctx = ctx;
  if (mode != BlendMode::NORMAL) tctx.blend = mode;
  const int bw = bd->width(), bh = bd->height();
  // An incomplete record at the end is ignored. The reads use their own cursor k, so skipping a
  // tile early still lands on the next record.
  for (size_t i = 0; i + len <= d.size(); i += len) {
    size_t k = i;
    double tx = d[k++], ty = d[k++];
    Rectangle src;
    Point centre;
    if (rect) {
      src = Rectangle(d[k], d[k + 1], d[k + 2], d[k + 3]);
      k += 4;
      if (origin) centre = Point(d[k], d[k + 1]), k += 2;
    } else {
      const Tilesheet::Tile* t = sheet.tile(pm::toInt32(d[k++]));
      if (!t) continue;
      src = t->rect;
      centre = t->centre;
    }
    double a = 1, b = 0, c = 0, dd = 1;
    if (trans) {
      a = d[k], b = d[k + 1], c = d[k + 2], dd = d[k + 3];
      k += 4;
    } else {
      double s = scale ? d[k++] : 1, r = rot ? d[k++] : 0;
      // Uniform scale and rotation in radians as a matrix. Scale 2 with a quarter turn gives about
      // a = 0, b = 2, c = -2, dd = 0, sending (1,0) to (0,2).
      a = s * std::cos(r), b = s * std::sin(r), c = -s * std::sin(r), dd = s * std::cos(r);
    }
    ColorTransform tint;
    if (rgb) tint.redMultiplier = d[k], tint.greenMultiplier = d[k + 1], tint.blueMultiplier = d[k + 2], k += 3;
    if (alpha) tint.alphaMultiplier = d[k++];
    // Integer source rectangle (truncated), clipped to the bitmap, keeping its placement.
    int sx = pm::toInt32(src.x), sy = pm::toInt32(src.y);
    // The far edges are summed in 64 bits, because position plus size can exceed the int range
    // before it is clipped to the bitmap.
    int64_t ex = int64_t(sx) + pm::toInt32(src.width), ey = int64_t(sy) + pm::toInt32(src.height);
    int x0 = std::max(sx, 0), y0 = std::max(sy, 0);
    int x1 = int(std::min<int64_t>(ex, bw)), y1 = int(std::min<int64_t>(ey, bh));
    if (x1 <= x0 || y1 <= y0) continue;
    // Position of the first kept pixel relative to the tile's centre. With source x -3 and centre
    // 5, x0 becomes 0 and ox is 0 + 3 - 5 = -2, so the visible part stays where it would have been
    // without clipping.
    double ox = x0 - sx - centre.x, oy = y0 - sy - centre.y;
    Matrix m(a, b, c, dd, ((a * ox) + (c * oy)) + tx, ((b * ox) + (dd * oy)) + ty);
    m.concat(ctx.matrix);
    // The tile's own tint applies first, then the context's colour on top.
    ColorTransform ct = ctx.color.after(tint);
    if (ctx.gl) {
      ctx.gl->drawImage(tctx, *bd, x0, y0, x1, y1, m, ct, tctx.blend, smooth || ctx.smoothing);
      continue;
    }
    RasterImage img{bd->pixels() + size_t(y0) * bw + x0, bw, x1 - x0, y1 - y0, bd};
    raster::drawImage(tctx.target, tctx.clip, img, m, &ct, tctx.blend, smooth || ctx.smoothing);
  }
}

// Upright box around the triangle in target space, used as the area of the patch when GL hands
// drawing to the rasteriser.
Rectangle triangleBounds(const Point (&dev)[3]) {
  double l = std::min({dev[0].x, dev[1].x, dev[2].x}), r = std::max({dev[0].x, dev[1].x, dev[2].x});
  double t = std::min({dev[0].y, dev[1].y, dev[2].y}), b = std::max({dev[0].y, dev[1].y, dev[2].y});
  return Rectangle(l, t, r - l, b - t);
}

// Draws each triangle on its own, taking vertices in threes when there are no indices. Textured
// ones need enough uv data, otherwise they draw nothing, as the solid branches exclude them. GL
// gets the first try where present; the rasteriser serves both as its fallback and as the direct
// path.
void renderTriangles(const RenderContext& ctx, const Graphics&, const std::vector<double>& v, const std::vector<int>& idx,
                     const std::vector<double>& uvt, const std::vector<int>& colors, TriangleCulling culling,
                     int blendFlag, bool textured, const BitmapData* bd, uint32_t rgb, double alpha, bool smooth) {
  size_t nv = v.size() / 2;
  size_t ntri = idx.empty() ? nv / 3 : idx.size() / 3;
  // uv values per vertex: 2 (u, v) or 3 (u, v, t) depending on the data's length.
  size_t uvStride = (nv > 0 && uvt.size() >= nv * 3) ? 3 : 2;
  RenderContext tctx = ctx;
  BlendMode mode = blendOfFlags(blendFlag);
  if (mode != BlendMode::NORMAL) tctx.blend = mode;
  for (size_t t = 0; t < ntri; ++t) {
    size_t vi[3];
    bool ok = true;
    for (int j = 0; j < 3; ++j) {
      long id = idx.empty() ? long(t * 3 + j) : idx[t * 3 + j];
      // One index outside the vertex list drops the whole triangle; the zero stored below is only
      // a filler that is never drawn.
      if (id < 0 || size_t(id) >= nv) ok = false;
      vi[j] = ok ? size_t(id) : 0;
    }
    if (!ok) continue;
    Point p[3], dev[3];
    for (int j = 0; j < 3; ++j) {
      p[j] = Point(v[vi[j] * 2], v[vi[j] * 2 + 1]);
      dev[j] = ctx.matrix.transformPoint(p[j]);
    }
    // Twice the signed area in target space, so a mirroring matrix flips which triangles are
    // culled. (0,0), (10,0), (0,10) gives +100, clockwise on screen, and is skipped under
    // POSITIVE.
    double cross = (dev[1].x - dev[0].x) * (dev[2].y - dev[0].y) - (dev[1].y - dev[0].y) * (dev[2].x - dev[0].x);
    if (culling == TriangleCulling::POSITIVE && cross > 0) continue;
    if (culling == TriangleCulling::NEGATIVE && cross < 0) continue;
    // Vertex colours multiply the fill; one colour for the whole triangle when all three agree.
    ColorTransform tint[3];
    // Reads a colour as 0xAARRGGBB into multipliers. 0x80FF0000 gives red 1, green and blue 0,
    // alpha 128 / 255, about 0.5. Vertices beyond the end of the colour list keep the default
    // transform.
    auto tintOf = [](uint32_t c) {
      return ColorTransform(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                            (c >> 24) / 255.0);
    };
    for (int j = 0; j < 3; ++j)
      if (vi[j] < colors.size()) tint[j] = tintOf(uint32_t(colors[vi[j]]));
    bool shaded = !(tint[0] == tint[1] && tint[1] == tint[2]);
    std::vector<std::vector<Point>> contour{{dev[0], dev[1], dev[2]}};
    // Uses the first corner's tint alone, so it is right only when the corners agree; the shaded
    // branches pass all three tints instead.
    ColorTransform ct = ctx.color.after(tint[0]);
    if (textured && bd && bd->width() > 0 && bd->height() > 0 && uvt.size() >= nv * uvStride) {
      // Affine map from texel space to device space through the three vertices.
      double W = bd->width(), H = bd->height();
      Point uv[3];
      // uv values are fractions of the bitmap, scaled here to texels. A third value per vertex is
      // stepped over and not used, so the mapping is affine.
      for (int j = 0; j < 3; ++j) uv[j] = Point(uvt[vi[j] * uvStride] * W, uvt[vi[j] * uvStride + 1] * H);
      double du1 = uv[1].x - uv[0].x, dv1 = uv[1].y - uv[0].y, du2 = uv[2].x - uv[0].x, dv2 = uv[2].y - uv[0].y;
      double det = du1 * dv2 - du2 * dv1;
      // The three uv points lie on one line, so no map from texels to the target exists and the
      // triangle is skipped.
      if (det == 0) continue;
      double dx1 = dev[1].x - dev[0].x, dy1 = dev[1].y - dev[0].y, dx2 = dev[2].x - dev[0].x, dy2 = dev[2].y - dev[0].y;
      // Solves for the matrix that carries both uv edges onto the device edges. Texel edges (10,0)
      // and (0,10) going to (20,0) and (0,30) give det 100, a = 2, d = 3 and b = c = 0.
      double a = (dx1 * dv2 - dx2 * dv1) / det, c = (dx2 * du1 - dx1 * du2) / det;
      double b = (dy1 * dv2 - dy2 * dv1) / det, d = (dy2 * du1 - dy1 * du2) / det;
      Matrix m(a, b, c, d, dev[0].x - a * uv[0].x - c * uv[0].y, dev[0].y - b * uv[0].x - d * uv[0].y);
      RasterImage img{bd->pixels(), bd->width(), bd->width(), bd->height(), bd};
      if (ctx.gl) {
        // GL draws the triangle itself when its uv stay on the bitmap, else a patch of the rasteriser's.
        ColorTransform cts[3] = {ctx.color.after(tint[0]), ctx.color.after(tint[1]), ctx.color.after(tint[2])};
        Point uvn[3];
        for (int j = 0; j < 3; ++j) uvn[j] = Point(uv[j].x / W, uv[j].y / H);
        bool smoothAll = smooth || ctx.smoothing;
        if (!ctx.gl->drawTriangle(tctx, dev, cts, bd, uvn, 0, tctx.blend, smoothAll))
          ctx.gl->drawPatch(tctx, triangleBounds(dev), 0, tctx.blend, [&](const RasterTarget& t, const IntRect& clip) {
            if (shaded) raster::fillShadedTriangle(t, clip, dev, tint, ctx.color, &img, m, smoothAll, 0, BlendMode::NORMAL);
            else raster::fillContoursWithImage(t, clip, contour, img, m, &ct, BlendMode::NORMAL, smoothAll, true);
          });
        continue;
      }
      if (shaded)
        raster::fillShadedTriangle(tctx.target, tctx.clip, dev, tint, ctx.color, &img, m, smooth || ctx.smoothing, 0,
                                   tctx.blend);
      else
        raster::fillContoursWithImage(tctx.target, tctx.clip, contour, img, m, &ct, tctx.blend,
                                      smooth || ctx.smoothing, true);
    } else if (!textured && alpha > 0 && ctx.gl) {
      // The fill's alpha is put into the solid colour first, leaving the vertex tints and the
      // context colour to multiply it afterwards. Flat and shaded triangles share this branch,
      // since GL takes a transform per corner.
      uint32_t solid = raster::transformColor(0xFF000000u | rgb, ColorTransform(1, 1, 1, std::clamp(alpha, 0.0, 1.0)));
      ColorTransform cts[3] = {ctx.color.after(tint[0]), ctx.color.after(tint[1]), ctx.color.after(tint[2])};
      const Point uvn[3];
      if (!ctx.gl->drawTriangle(tctx, dev, cts, nullptr, uvn, solid, tctx.blend, false))
        ctx.gl->drawPatch(tctx, triangleBounds(dev), 0, tctx.blend, [&](const RasterTarget& t, const IntRect& clip) {
          raster::fillShadedTriangle(t, clip, dev, tint, ctx.color, nullptr, Matrix(), false, solid, BlendMode::NORMAL);
        });
    } else if (!textured && alpha > 0 && shaded) {
      uint32_t solid = raster::transformColor(0xFF000000u | rgb, ColorTransform(1, 1, 1, std::clamp(alpha, 0.0, 1.0)));
      raster::fillShadedTriangle(tctx.target, tctx.clip, dev, tint, ctx.color, nullptr, Matrix(), false, solid,
                                 tctx.blend);
    } else if (!textured && alpha > 0) {
      ColorTransform withAlpha = ct.after(ColorTransform(1, 1, 1, std::clamp(alpha, 0.0, 1.0)));
      raster::fillContours(tctx.target, tctx.clip, contour, raster::transformColor(0xFF000000u | rgb, withAlpha),
                           tctx.blend);
    }
  }
}

}  // namespace

void Graphics::render(const RenderContext& ctx) const {
  auto drawStroke = [&](const StrokeCmd& st) {
    const StrokeStyle& style = st.style;
    if (style.scaleMode == LineScaleMode::NORMAL) {
      // Outlined in local space, so the context's matrix scales the width with the shape. A line
      // thinner than 1 unit is drawn as 1.
      double hw = std::max(style.thickness, 1.0) / 2;
      ctx.fillContours(strokeOutline(st.points, hw, style.caps, style.joints, style.miterLimit), style.rgb,
                       style.alpha, FillRule::NON_ZERO);
      return;
    }
    // Thickness in target pixels, scaled along one axis at most: outline the run on the target.
    const Matrix& m = ctx.matrix;
    double k = 1;
    // VERTICAL follows the length of the transformed x axis and HORIZONTAL that of the y axis;
    // other modes keep k at 1. With x scaled by 3 and y by 1, thickness 2 becomes 6 pixels for
    // VERTICAL and stays 2 for HORIZONTAL.
    if (style.scaleMode == LineScaleMode::VERTICAL) k = std::sqrt(m.a * m.a + m.b * m.b);
    if (style.scaleMode == LineScaleMode::HORIZONTAL) k = std::sqrt(m.c * m.c + m.d * m.d);
    std::vector<Point> device;
    device.reserve(st.points.size());
    for (const Point& p : st.points) device.push_back(m.transformPoint(p));
    RenderContext dctx = ctx;
    // The points are already on the target, so the matrix is reset to keep fillContours from
    // transforming them a second time.
    dctx.matrix = Matrix();
    dctx.fillContours(strokeOutline(device, std::max(style.thickness * k, 1.0) / 2, style.caps, style.joints,
                                    style.miterLimit),
                      style.rgb, style.alpha, FillRule::NON_ZERO);
  };
  auto drawFill = [&](const Paint& paint, const std::vector<std::vector<Point>>& contours) {
    if (paint.bitmap) {
      const BitmapData& bd = *paint.bitmap;
      if (bd.width() == 0 || bd.height() == 0) return;
      std::vector<std::vector<Point>> device(contours.size());
      for (size_t i = 0; i < contours.size(); ++i)
        for (const Point& p : contours[i]) device[i].push_back(ctx.matrix.transformPoint(p));
      Matrix m = paint.matrix;
      // Takes the bitmap through its fill matrix into local space and then onto the target,
      // matching the contours transformed above.
      m.concat(ctx.matrix);
      RasterImage img{bd.pixels(), bd.width(), bd.width(), bd.height(), &bd};
      if (ctx.gl) {
        // Drawn by the rasteriser into a patch, shown again while the same inputs come back.
        Rectangle box;
        bool any = false;
        for (const auto& c : device)
          for (const Point& p : c) addTransformedRect(Rectangle(p.x, p.y, 0, 0), Matrix(), box, any);
        if (!any) return;
        GLRenderer::Key key;
        // The key must hold whatever changes the patch's pixels: shape, placement, colour, the
        // bitmap's address and its modification count, so that an edited bitmap is drawn afresh.
        // The blend mode stays out because it is passed to drawPatch separately. Any new input to
        // the drawing below has to be added here.
        key.add(uint64_t(2)).add(device).add(m).add(ctx.color).add(uint64_t(uintptr_t(&bd))).add(bd.modificationCount());
        // Two flags packed into one number: smoothing without repeat gives 2, both give 3.
        key.add(uint64_t(paint.smooth || ctx.smoothing) * 2 + uint64_t(paint.repeat)).add(ctx.clip);
        ctx.gl->drawPatch(ctx, box, key.done(), ctx.blend, [&](const RasterTarget& t, const IntRect& clip) {
          raster::fillContoursWithImage(t, clip, device, img, m, &ctx.color, BlendMode::NORMAL,
                                        paint.smooth || ctx.smoothing, paint.repeat);
        });
        return;
      }
      raster::fillContoursWithImage(ctx.target, ctx.clip, device, img, m, &ctx.color, ctx.blend,
                                    paint.smooth || ctx.smoothing, paint.repeat);
    } else {
      ctx.fillContours(contours, paint.rgb, paint.alpha);
    }
  };
  // Commands paint in the order they were stored, later ones on top.
  for (const Command& c : commands_) {
    if (auto* f = std::get_if<FillCmd>(&c)) {
      drawFill(f->paint, f->contours);
    } else if (auto* t = std::get_if<TilesCmd>(&c)) {
      renderTiles(ctx, *t->sheet, t->data, t->smooth, t->flags);
    } else if (auto* st = std::get_if<StrokeCmd>(&c)) {
      drawStroke(*st);
    } else if (auto* tr = std::get_if<TrianglesCmd>(&c)) {
      renderTriangles(ctx, *this, tr->vertices, tr->indices, tr->uvt, tr->colors, tr->culling, tr->blendFlag,
                      tr->textured, tr->paint.bitmap.get(), tr->paint.rgb, tr->paint.alpha, tr->paint.smooth);
    }
  }
  // A fill not yet ended draws as if it were.
  if (filling_ && !contours_.empty()) drawFill(paint_, contours_);
  // Same order as closeFill would store them: the open fill, the strokes waiting on it, then the
  // unfinished run.
  for (auto& s : pendingStrokes_) drawStroke(s);
  if (stroke_.points.size() >= 2) drawStroke(stroke_);
}

namespace {

// Calls f(corners) with the placed corners (0,0), (w,0), (0,h), (w,h) of each tile record.
template <class F>
void forEachTileQuad(const Tilesheet& sheet, const std::vector<double>& data, int flags, F&& f) {
  bool rect = flags & Tilesheet::TILE_RECT, origin = flags & Tilesheet::TILE_ORIGIN;
  bool trans = flags & Tilesheet::TILE_TRANS_2x2;
  // Must equal the record length in renderTiles for the same flags, or the walk drifts off the
  // record boundaries.
  size_t len = 2 + (rect ? 4 : 1) + (rect && origin ? 2 : 0) +
               (trans ? 4 : ((flags & Tilesheet::TILE_SCALE) ? 1 : 0) + ((flags & Tilesheet::TILE_ROTATION) ? 1 : 0)) +
               ((flags & Tilesheet::TILE_RGB) ? 3 : 0) + ((flags & Tilesheet::TILE_ALPHA) ? 1 : 0);
  for (size_t i = 0; i + len <= data.size(); i += len) {
    double w = 0, h = 0;
    if (rect) w = data[i + 4], h = data[i + 5];
    else if (auto* tile = sheet.tile(pm::toInt32(data[i + 2]))) w = tile->rect.width, h = tile->rect.height;
    size_t k = i + 2 + (rect ? 4 : 1) + (rect && origin ? 2 : 0);
    Matrix m(1, 0, 0, 1, data[i], data[i + 1]);
    if (trans) m = Matrix(data[k], data[k + 1], data[k + 2], data[k + 3], data[i], data[i + 1]);
    const Point q[4] = {m.transformPoint(Point(0, 0)), m.transformPoint(Point(w, 0)), m.transformPoint(Point(0, h)),
                        m.transformPoint(Point(w, h))};
    f(q);
  }
}

// Point-in-shape with the rasteriser's edge rule (an edge counts when y is in [top, bottom)).
bool insideContours(const std::vector<std::vector<Point>>& contours, const Point& at, FillRule rule) {
  int crossings = 0, winding = 0;
  for (auto& c : contours) {
    size_t n = c.size();
    if (n < 2) continue;
    for (size_t i = 0; i < n; ++i) {
      const Point& p = c[i];
      const Point& q = c[(i + 1) % n];
      if (p.y == q.y) continue;
      bool down = p.y < q.y;
      double ya = down ? p.y : q.y, yb = down ? q.y : p.y;
      // Half-open in y, so a vertex shared by two edges counts once for a line passing through it;
      // horizontal edges were skipped above.
      if (at.y < ya || at.y >= yb) continue;
      double x = p.x + (at.y - p.y) * (q.x - p.x) / (q.y - p.y);
      // Counts only edges at or left of the point. For a box from (0,0) to (10,10), (5,5) crosses
      // the left edge alone and is inside; at x = 10 both edges count, making 2 and winding 0, so
      // it is outside.
      if (x > at.x) continue;
      ++crossings;
      winding += down ? 1 : -1;
    }
  }
  return rule == FillRule::EVEN_ODD ? (crossings & 1) != 0 : winding != 0;
}

}  // namespace

// p is in the same local coordinates as the drawing calls. No matrix is involved, so stroke widths
// are in local units whatever the scale mode. The search stops at the first command that covers
// the point.
bool Graphics::hitTest(const Point& p) const {
  auto strokeHit = [&](const StrokeCmd& st) {
    double hw = std::max(st.style.thickness, 1.0) / 2;
    return insideContours(strokeOutline(st.points, hw, st.style.caps, st.style.joints, st.style.miterLimit), p,
                          FillRule::NON_ZERO);
  };
  for (const Command& c : commands_) {
    if (auto* f = std::get_if<FillCmd>(&c)) {
      if (insideContours(f->contours, p, FillRule::EVEN_ODD)) return true;
    } else if (auto* st = std::get_if<StrokeCmd>(&c)) {
      if (strokeHit(*st)) return true;
    } else if (auto* tr = std::get_if<TrianglesCmd>(&c)) {
      if (!tr->textured && !(tr->paint.alpha > 0)) continue;  // drawn without a fill: nothing shows
      size_t nv = tr->vertices.size() / 2;
      size_t ntri = tr->indices.empty() ? nv / 3 : tr->indices.size() / 3;
      for (size_t t = 0; t < ntri; ++t) {
        std::vector<Point> tri;
        for (int j = 0; j < 3; ++j) {
          long id = tr->indices.empty() ? long(t * 3 + j) : tr->indices[t * 3 + j];
          // A bad index leaves the triangle with fewer than three points, which the size test
          // below rejects, matching renderTriangles.
          if (id < 0 || size_t(id) >= nv) break;
          tri.emplace_back(tr->vertices[size_t(id) * 2], tr->vertices[size_t(id) * 2 + 1]);
        }
        if (tri.size() == 3 && insideContours({tri}, p, FillRule::EVEN_ODD)) return true;
      }
    } else if (std::get_if<TilesCmd>(&c)) {
      auto* tl = std::get_if<TilesCmd>(&c);
      bool in = false;
      // The corners arrive row by row, so the last two are swapped to walk round the outline; in
      // their given order the shape would cross itself.
      forEachTileQuad(*tl->sheet, tl->data, tl->flags, [&](const Point (&q)[4]) {
        in = in || insideContours({{q[0], q[1], q[3], q[2]}}, p, FillRule::EVEN_ODD);
      });
      if (in) return true;
    }
  }
  if (filling_ && insideContours(contours_, p, FillRule::EVEN_ODD)) return true;
  for (auto& s : pendingStrokes_)
    if (strokeHit(s)) return true;
  return stroke_.points.size() >= 2 && strokeHit(stroke_);
}

// Box in local coordinates, stroke widths, joints and caps included. Returns false and leaves out
// untouched when there is nothing to measure.
bool Graphics::bounds(Rectangle& out) const {
  bool any = false;
  double l = 0, t = 0, r = 0, b = 0;
  auto add = [&](const Point& p) {
    // The first point sets all four sides, so the initial zeros never pull the box towards the
    // origin.
    if (!any) l = r = p.x, t = b = p.y, any = true;
    l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
  };
  auto addContours = [&](const std::vector<std::vector<Point>>& cs) {
    for (auto& c : cs)
      for (auto& p : c) add(p);
  };
  auto addStroke = [&](const StrokeCmd& st) {
    double hw = std::max(st.style.thickness, 1.0) / 2;
    addContours(strokeOutline(st.points, hw, st.style.caps, st.style.joints, st.style.miterLimit));
  };
  for (const Command& c : commands_) {
    if (auto* f = std::get_if<FillCmd>(&c)) {
      addContours(f->contours);
    } else if (auto* st = std::get_if<StrokeCmd>(&c)) {
      addStroke(*st);
    } else if (auto* tr = std::get_if<TrianglesCmd>(&c)) {
      // Takes in the whole vertex list, including vertices that no index uses.
      for (size_t i = 0; i + 1 < tr->vertices.size(); i += 2) add(Point(tr->vertices[i], tr->vertices[i + 1]));
    } else if (auto* tl = std::get_if<TilesCmd>(&c)) {
      forEachTileQuad(*tl->sheet, tl->data, tl->flags, [&](const Point (&q)[4]) {
        for (const Point& p : q) add(p);
      });
    }
  }
  addContours(contours_);
  for (auto& s : pendingStrokes_) addStroke(s);
  if (stroke_.points.size() >= 2) addStroke(stroke_);
  if (any) out = Rectangle(l, t, r - l, b - t);
  return any;
}

}  // namespace platform
