#include "platform/display/Graphics.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"
#include "platform/display/Raster.h"
#include "platform/display/RenderContext.h"

namespace platform {

namespace {

constexpr double kPi = 3.14159265358979323846;

BlendMode blendOfFlags(int flags) {
  if (flags & Tilesheet::TILE_BLEND_ADD) return BlendMode::ADD;
  if (flags & Tilesheet::TILE_BLEND_MULTIPLY) return BlendMode::MULTIPLY;
  if (flags & Tilesheet::TILE_BLEND_SCREEN) return BlendMode::SCREEN;
  if (flags & Tilesheet::TILE_BLEND_SUBTRACT) return BlendMode::SUBTRACT;
  return BlendMode::NORMAL;
}

// Points on an elliptic arc from angle a0 to a1 (radians, clockwise on screen).
void arc(std::vector<Point>& out, double cx, double cy, double rx, double ry, double a0, double a1, int steps) {
  for (int i = 0; i <= steps; ++i) {
    double a = a0 + (a1 - a0) * i / steps;
    out.emplace_back(cx + rx * std::cos(a), cy + ry * std::sin(a));
  }
}

int arcSteps(double rx, double ry) {
  double r = std::max(std::fabs(rx), std::fabs(ry));
  return std::clamp(static_cast<int>(r * 0.75) + 8, 8, 64);
}

}  // namespace

void Graphics::clear() {
  commands_.clear();
  contours_.clear();
  pendingStrokes_.clear();
  filling_ = false;
  stroking_ = false;
  paint_ = Paint();
  pen_ = Point();
}

void Graphics::closeFill() {
  if (filling_) {
    bool any = false;
    for (auto& c : contours_) any = any || c.size() >= 3;
    if (any) commands_.push_back(FillCmd{paint_, std::move(contours_)});
  }
  contours_.clear();
  for (auto& s : pendingStrokes_) commands_.push_back(std::move(s));
  pendingStrokes_.clear();
  filling_ = false;
}

void Graphics::beginFill(uint32_t rgb, double alpha) {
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
  if (m) paint_.matrix = *m;
  paint_.repeat = repeat;
  paint_.smooth = smooth;
}

void Graphics::endFill() { closeFill(); }

void Graphics::lineStyle(double thickness, uint32_t rgb, double alpha, bool, LineScaleMode, CapsStyle, JointStyle,
                         double) {
  stroking_ = !std::isnan(thickness);
  lineThickness_ = std::max(thickness, 0.0);
  lineRgb_ = rgb & 0xFFFFFF;
  lineAlpha_ = alpha;
}

void Graphics::moveTo(double x, double y) {
  pen_ = Point(x, y);
  if (filling_) contours_.push_back(std::vector<Point>{pen_});
}

void Graphics::addPoint(const Point& p) {
  if (filling_) {
    if (contours_.empty()) contours_.push_back(std::vector<Point>{pen_});
    contours_.back().push_back(p);
  }
  if (stroking_) strokeSegment(pen_, p);
  pen_ = p;
}

void Graphics::lineTo(double x, double y) { addPoint(Point(x, y)); }

void Graphics::curveTo(double cx, double cy, double ax, double ay) {
  Point p0 = pen_;
  const int steps = 16;
  for (int i = 1; i <= steps; ++i) {
    double t = double(i) / steps, u = 1 - t;
    addPoint(Point(u * u * p0.x + 2 * u * t * cx + t * t * ax, u * u * p0.y + 2 * u * t * cy + t * t * ay));
  }
}

void Graphics::strokeSegment(const Point& a, const Point& b) {
  double dx = b.x - a.x, dy = b.y - a.y;
  double len = std::sqrt(dx * dx + dy * dy);
  if (len == 0) return;
  double hw = std::max(lineThickness_, 1.0) / 2;
  double nx = -dy / len * hw, ny = dx / len * hw;
  // Square ends, half a width past each point, so joints leave no gaps.
  double ex = dx / len * hw, ey = dy / len * hw;
  FillCmd cmd;
  cmd.paint.rgb = lineRgb_;
  cmd.paint.alpha = lineAlpha_;
  cmd.contours.push_back({Point(a.x - ex + nx, a.y - ey + ny), Point(b.x + ex + nx, b.y + ey + ny),
                          Point(b.x + ex - nx, b.y + ey - ny), Point(a.x - ex - nx, a.y - ey - ny)});
  if (filling_) pendingStrokes_.push_back(std::move(cmd));
  else commands_.push_back(std::move(cmd));
}

void Graphics::drawRect(double x, double y, double w, double h) {
  moveTo(x, y);
  lineTo(x + w, y);
  lineTo(x + w, y + h);
  lineTo(x, y + h);
  lineTo(x, y);
}

void Graphics::drawRoundRect(double x, double y, double w, double h, double ew, double eh) {
  if (eh < 0) eh = ew;
  double rx = std::min(std::fabs(ew) / 2, std::fabs(w) / 2), ry = std::min(std::fabs(eh) / 2, std::fabs(h) / 2);
  if (rx <= 0 || ry <= 0) return drawRect(x, y, w, h);
  std::vector<Point> pts;
  int n = arcSteps(rx, ry) / 4 + 2;
  arc(pts, x + w - rx, y + ry, rx, ry, -kPi / 2, 0, n);
  arc(pts, x + w - rx, y + h - ry, rx, ry, 0, kPi / 2, n);
  arc(pts, x + rx, y + h - ry, rx, ry, kPi / 2, kPi, n);
  arc(pts, x + rx, y + ry, rx, ry, kPi, 1.5 * kPi, n);
  moveTo(pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) lineTo(pts[i].x, pts[i].y);
  lineTo(pts[0].x, pts[0].y);
}

void Graphics::drawEllipse(double x, double y, double w, double h) {
  std::vector<Point> pts;
  double rx = w / 2, ry = h / 2;
  arc(pts, x + rx, y + ry, rx, ry, 0, 2 * kPi, arcSteps(rx, ry));
  moveTo(pts[0].x, pts[0].y);
  for (size_t i = 1; i < pts.size(); ++i) lineTo(pts[i].x, pts[i].y);
}

void Graphics::drawCircle(double x, double y, double r) { drawEllipse(x - r, y - r, 2 * r, 2 * r); }

void Graphics::drawTiles(Tilesheet& sheet, const std::vector<double>& data, bool smooth, int flags, int count) {
  closeFill();
  size_t n = count < 0 ? data.size() : std::min(data.size(), size_t(count));
  TilesCmd cmd{pm::Ref<Tilesheet>(&sheet), std::vector<double>(data.begin(), data.begin() + long(n)), smooth, flags};
  commands_.push_back(std::move(cmd));
}

void Graphics::drawTriangles(const std::vector<double>& vertices, const std::vector<int>* indices,
                             const std::vector<double>* uvtData, TriangleCulling culling,
                             const std::vector<int>* colorsARGB, int blendFlag) {
  TrianglesCmd cmd;
  cmd.paint = paint_;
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
  size_t len = 2 + (rect ? 4 : 1) + (rect && origin ? 2 : 0) + (trans ? 4 : (scale ? 1 : 0) + (rot ? 1 : 0)) +
               (rgb ? 3 : 0) + (alpha ? 1 : 0);
  BlendMode mode = blendOfFlags(flags);
  RenderContext tctx = ctx;
  if (mode != BlendMode::NORMAL) tctx.blend = mode;
  const int bw = bd->width(), bh = bd->height();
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
      a = s * std::cos(r), b = s * std::sin(r), c = -s * std::sin(r), dd = s * std::cos(r);
    }
    ColorTransform tint;
    if (rgb) tint.redMultiplier = d[k], tint.greenMultiplier = d[k + 1], tint.blueMultiplier = d[k + 2], k += 3;
    if (alpha) tint.alphaMultiplier = d[k++];
    // Integer source rectangle (truncated), clipped to the bitmap, keeping its placement.
    int sx = pm::toInt32(src.x), sy = pm::toInt32(src.y);
    int64_t ex = int64_t(sx) + pm::toInt32(src.width), ey = int64_t(sy) + pm::toInt32(src.height);
    int x0 = std::max(sx, 0), y0 = std::max(sy, 0);
    int x1 = int(std::min<int64_t>(ex, bw)), y1 = int(std::min<int64_t>(ey, bh));
    if (x1 <= x0 || y1 <= y0) continue;
    double ox = x0 - sx - centre.x, oy = y0 - sy - centre.y;
    Matrix m(a, b, c, dd, ((a * ox) + (c * oy)) + tx, ((b * ox) + (dd * oy)) + ty);
    m.concat(ctx.matrix);
    ColorTransform ct = ctx.color.after(tint);
    RasterImage img{bd->pixels() + size_t(y0) * bw + x0, bw, x1 - x0, y1 - y0};
    raster::drawImage(tctx.target, tctx.clip, img, m, &ct, tctx.blend, smooth || ctx.smoothing);
  }
}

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
      if (id < 0 || size_t(id) >= nv) ok = false;
      vi[j] = ok ? size_t(id) : 0;
    }
    if (!ok) continue;
    Point p[3], dev[3];
    for (int j = 0; j < 3; ++j) {
      p[j] = Point(v[vi[j] * 2], v[vi[j] * 2 + 1]);
      dev[j] = ctx.matrix.transformPoint(p[j]);
    }
    double cross = (dev[1].x - dev[0].x) * (dev[2].y - dev[0].y) - (dev[1].y - dev[0].y) * (dev[2].x - dev[0].x);
    if (culling == TriangleCulling::POSITIVE && cross > 0) continue;
    if (culling == TriangleCulling::NEGATIVE && cross < 0) continue;
    ColorTransform tint;
    if (!colors.empty() && vi[0] < colors.size()) {
      uint32_t c = uint32_t(colors[vi[0]]);
      tint = ColorTransform(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0, (c >> 24) / 255.0);
    }
    std::vector<std::vector<Point>> contour{{dev[0], dev[1], dev[2]}};
    ColorTransform ct = ctx.color.after(tint);
    if (textured && bd && bd->width() > 0 && bd->height() > 0 && uvt.size() >= nv * uvStride) {
      // Affine map from texel space to device space through the three vertices.
      double W = bd->width(), H = bd->height();
      Point uv[3];
      for (int j = 0; j < 3; ++j) uv[j] = Point(uvt[vi[j] * uvStride] * W, uvt[vi[j] * uvStride + 1] * H);
      double du1 = uv[1].x - uv[0].x, dv1 = uv[1].y - uv[0].y, du2 = uv[2].x - uv[0].x, dv2 = uv[2].y - uv[0].y;
      double det = du1 * dv2 - du2 * dv1;
      if (det == 0) continue;
      double dx1 = dev[1].x - dev[0].x, dy1 = dev[1].y - dev[0].y, dx2 = dev[2].x - dev[0].x, dy2 = dev[2].y - dev[0].y;
      double a = (dx1 * dv2 - dx2 * dv1) / det, c = (dx2 * du1 - dx1 * du2) / det;
      double b = (dy1 * dv2 - dy2 * dv1) / det, d = (dy2 * du1 - dy1 * du2) / det;
      Matrix m(a, b, c, d, dev[0].x - a * uv[0].x - c * uv[0].y, dev[0].y - b * uv[0].x - d * uv[0].y);
      RasterImage img{bd->pixels(), bd->width(), bd->width(), bd->height()};
      raster::fillContoursWithImage(tctx.target, tctx.clip, contour, img, m, &ct, tctx.blend,
                                    smooth || ctx.smoothing, true);
    } else if (!textured && alpha > 0) {
      ColorTransform withAlpha = ct.after(ColorTransform(1, 1, 1, std::clamp(alpha, 0.0, 1.0)));
      raster::fillContours(tctx.target, tctx.clip, contour, raster::transformColor(0xFF000000u | rgb, withAlpha),
                           tctx.blend);
    }
  }
}

}  // namespace

void Graphics::render(const RenderContext& ctx) const {
  auto drawFill = [&](const Paint& paint, const std::vector<std::vector<Point>>& contours) {
    if (paint.bitmap) {
      const BitmapData& bd = *paint.bitmap;
      if (bd.width() == 0 || bd.height() == 0) return;
      std::vector<std::vector<Point>> device(contours.size());
      for (size_t i = 0; i < contours.size(); ++i)
        for (const Point& p : contours[i]) device[i].push_back(ctx.matrix.transformPoint(p));
      Matrix m = paint.matrix;
      m.concat(ctx.matrix);
      RasterImage img{bd.pixels(), bd.width(), bd.width(), bd.height()};
      raster::fillContoursWithImage(ctx.target, ctx.clip, device, img, m, &ctx.color, ctx.blend,
                                    paint.smooth || ctx.smoothing, paint.repeat);
    } else {
      ctx.fillContours(contours, paint.rgb, paint.alpha);
    }
  };
  for (const Command& c : commands_) {
    if (auto* f = std::get_if<FillCmd>(&c)) {
      drawFill(f->paint, f->contours);
    } else if (auto* t = std::get_if<TilesCmd>(&c)) {
      renderTiles(ctx, *t->sheet, t->data, t->smooth, t->flags);
    } else if (auto* tr = std::get_if<TrianglesCmd>(&c)) {
      renderTriangles(ctx, *this, tr->vertices, tr->indices, tr->uvt, tr->colors, tr->culling, tr->blendFlag,
                      tr->textured, tr->paint.bitmap.get(), tr->paint.rgb, tr->paint.alpha, tr->paint.smooth);
    }
  }
  // A fill not yet ended draws as if it were.
  if (filling_ && !contours_.empty()) drawFill(paint_, contours_);
  for (auto& s : pendingStrokes_) drawFill(s.paint, s.contours);
}

bool Graphics::bounds(Rectangle& out) const {
  bool any = false;
  double l = 0, t = 0, r = 0, b = 0;
  auto add = [&](const Point& p) {
    if (!any) l = r = p.x, t = b = p.y, any = true;
    l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
  };
  auto addContours = [&](const std::vector<std::vector<Point>>& cs) {
    for (auto& c : cs)
      for (auto& p : c) add(p);
  };
  for (const Command& c : commands_) {
    if (auto* f = std::get_if<FillCmd>(&c)) {
      addContours(f->contours);
    } else if (auto* tr = std::get_if<TrianglesCmd>(&c)) {
      for (size_t i = 0; i + 1 < tr->vertices.size(); i += 2) add(Point(tr->vertices[i], tr->vertices[i + 1]));
    } else if (auto* tl = std::get_if<TilesCmd>(&c)) {
      // Tile bounds: each record's transformed source rectangle (layout as in renderTiles).
      int flags = tl->flags;
      bool rect = flags & Tilesheet::TILE_RECT, origin = flags & Tilesheet::TILE_ORIGIN;
      bool trans = flags & Tilesheet::TILE_TRANS_2x2;
      size_t len = 2 + (rect ? 4 : 1) + (rect && origin ? 2 : 0) +
                   (trans ? 4 : ((flags & Tilesheet::TILE_SCALE) ? 1 : 0) + ((flags & Tilesheet::TILE_ROTATION) ? 1 : 0)) +
                   ((flags & Tilesheet::TILE_RGB) ? 3 : 0) + ((flags & Tilesheet::TILE_ALPHA) ? 1 : 0);
      for (size_t i = 0; i + len <= tl->data.size(); i += len) {
        double w = 0, h = 0;
        if (rect) w = tl->data[i + 4], h = tl->data[i + 5];
        else if (auto* tile = tl->sheet->tile(pm::toInt32(tl->data[i + 2]))) w = tile->rect.width, h = tile->rect.height;
        size_t k = i + 2 + (rect ? 4 : 1) + (rect && origin ? 2 : 0);
        Matrix m(1, 0, 0, 1, tl->data[i], tl->data[i + 1]);
        if (trans) m = Matrix(tl->data[k], tl->data[k + 1], tl->data[k + 2], tl->data[k + 3], tl->data[i], tl->data[i + 1]);
        add(m.transformPoint(Point(0, 0)));
        add(m.transformPoint(Point(w, 0)));
        add(m.transformPoint(Point(0, h)));
        add(m.transformPoint(Point(w, h)));
      }
    }
  }
  addContours(contours_);
  for (auto& s : pendingStrokes_) addContours(s.contours);
  if (any) out = Rectangle(l, t, r - l, b - t);
  return any;
}

}  // namespace platform
