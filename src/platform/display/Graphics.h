#pragma once
// Graphics: the retained, ordered drawing command list of a Sprite. It is replayed whenever the
// display list renders and whenever its sprite is drawn into a bitmap, until clear().
//
// - Fills: beginFill(rgb, alpha) (or beginBitmapFill), then paths (moveTo/lineTo/curveTo and the
//   shape calls drawRect, drawCircle, drawEllipse, drawRoundRect), closed and filled by endFill()
//   (or by the next beginFill). Paths of one fill are filled together with the even-odd rule.
//   Colours are 24-bit rgb plus an alpha of 0..1.
// - Lines: lineStyle(thickness, rgb, alpha, pixelHinting, scaleMode, caps, joints, miterLimit)
//   strokes every later segment; lineStyle() with NaN thickness or no call draws none. A stroke is
//   the run of connected segments from a moveTo (or a style change) to the next; it is filled as
//   one shape, so overlaps of a translucent line do not darken. Thickness below 1 draws 1 unit
//   wide. Caps end an open run: NONE stops at the end point, SQUARE goes half a thickness past
//   it, ROUND adds a half disc (a lone point with ROUND or SQUARE caps draws a dot). A run that
//   ends on its start point is closed and joins there instead. Joints: ROUND (disc), BEVEL
//   (the outer corners cut straight), MITER (the outer edges extended to their meeting point;
//   when that point lies farther than miterLimit × half the thickness from the joint, the miter is
//   cut square at that distance; miterLimit below 1 counts as 1). Scale mode: NORMAL scales the
//   thickness with the object's transform, NONE keeps it in target pixels, VERTICAL scales it with
//   the horizontal scale only, HORIZONTAL with the vertical scale only. Pixel hinting is ignored.
// - drawTiles: records of doubles, `count` of them read (values beyond are ignored); layout by
//   flags (Tilesheet::TILE_*): tx, ty, then the source rectangle x, y, w, h (TILE_RECT; else a
//   tile index), origin x, y (TILE_ORIGIN), scale (TILE_SCALE), rotation in radians clockwise
//   (TILE_ROTATION) or a, b, c, d (TILE_TRANS_2x2), red, green, blue multipliers (TILE_RGB), alpha
//   (TILE_ALPHA). A source pixel (u, v) from the rectangle's corner lands at
//   (a·u + c·v + tx, b·u + d·v + ty). One blend bit (TILE_BLEND_*) applies to the whole batch.
// - drawTriangles: textured (after beginBitmapFill) or solid triangles, uv in 0..1 of the bitmap.
//   Vertex colours (ARGB, one per vertex) multiply the fill: each pixel takes the three colours
//   mixed by its barycentric weights (one colour for the whole triangle when the three are equal).
#include <cstdint>
#include <variant>
#include <vector>

#include "core/Object.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Tilesheet.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

namespace platform {

class RenderContext;

enum class TriangleCulling { NONE, POSITIVE, NEGATIVE };
enum class LineScaleMode { NORMAL, NONE, VERTICAL, HORIZONTAL };
enum class CapsStyle { ROUND, NONE, SQUARE };
enum class JointStyle { ROUND, MITER, BEVEL };

class Graphics {
 public:
  void clear();
  void beginFill(uint32_t rgb, double alpha = 1.0);
  void beginBitmapFill(pm::Ref<BitmapData> bitmap, const Matrix* m = nullptr, bool repeat = true, bool smooth = false);
  void endFill();
  void lineStyle(double thickness = NAN_THICKNESS(), uint32_t rgb = 0, double alpha = 1.0, bool pixelHinting = false,
                 LineScaleMode scaleMode = LineScaleMode::NORMAL, CapsStyle caps = CapsStyle::ROUND,
                 JointStyle joints = JointStyle::ROUND, double miterLimit = 3);
  void moveTo(double x, double y);
  void lineTo(double x, double y);
  void curveTo(double controlX, double controlY, double anchorX, double anchorY);
  void drawRect(double x, double y, double w, double h);
  void drawRoundRect(double x, double y, double w, double h, double ellipseW, double ellipseH = -1);
  void drawCircle(double x, double y, double r);
  void drawEllipse(double x, double y, double w, double h);
  void drawTiles(Tilesheet& sheet, const std::vector<double>& data, bool smooth = false, int flags = 0,
                 int count = -1);
  void drawTriangles(const std::vector<double>& vertices, const std::vector<int>* indices = nullptr,
                     const std::vector<double>* uvtData = nullptr, TriangleCulling culling = TriangleCulling::NONE,
                     const std::vector<int>* colorsARGB = nullptr, int blendFlag = 0);
  // The same with indices and uv data given by reference (empty indices: consecutive vertices;
  // empty uv data: a solid fill).
  void drawTriangles(const std::vector<double>& vertices, const std::vector<int>& indices,
                     const std::vector<double>& uvtData, TriangleCulling culling = TriangleCulling::NONE,
                     const std::vector<int>* colorsARGB = nullptr, int blendFlag = 0) {
    drawTriangles(vertices, indices.empty() ? nullptr : &indices, uvtData.empty() ? nullptr : &uvtData, culling,
                  colorsARGB, blendFlag);
  }

  // Replays the commands (and a fill still open) into ctx, in local coordinates.
  void render(const RenderContext& ctx) const;
  // True when the local point lies on something the commands draw: inside a fill's shape (even-odd
  // rule), a stroke's outline (thickness as drawn at scale 1), a triangle, or a tile's rectangle.
  bool hitTest(const Point& p) const;
  // The local rectangle the commands cover; false when there are none.
  bool bounds(Rectangle& out) const;
  bool empty() const { return commands_.empty() && contours_.empty() && stroke_.points.size() < 2; }
  size_t commandCount() const { return commands_.size(); }

  static constexpr double NAN_THICKNESS() { return __builtin_nan(""); }

  // The outline of a run of segments drawn half-width `hw` on each side, as positively turning
  // polygons whose non-zero union is the stroke (caps, joints and miter limit as lineStyle).
  static std::vector<std::vector<Point>> strokeOutline(const std::vector<Point>& points, double hw, CapsStyle caps,
                                                       JointStyle joints, double miterLimit);

 private:
  struct Paint {
    uint32_t rgb = 0;
    double alpha = 1;
    pm::Ref<BitmapData> bitmap;  // a bitmap fill when set
    Matrix matrix;
    bool repeat = true;
    bool smooth = false;
  };
  struct FillCmd {
    Paint paint;
    std::vector<std::vector<Point>> contours;
  };
  struct TilesCmd {
    pm::Ref<Tilesheet> sheet;
    std::vector<double> data;
    bool smooth;
    int flags;
  };
  struct StrokeStyle {
    double thickness = 1;
    uint32_t rgb = 0;
    double alpha = 1;
    LineScaleMode scaleMode = LineScaleMode::NORMAL;
    CapsStyle caps = CapsStyle::ROUND;
    JointStyle joints = JointStyle::ROUND;
    double miterLimit = 3;
  };
  struct StrokeCmd {
    StrokeStyle style;
    std::vector<Point> points;
  };
  struct TrianglesCmd {
    Paint paint;
    bool textured;
    std::vector<double> vertices;
    std::vector<int> indices;
    std::vector<double> uvt;
    std::vector<int> colors;
    TriangleCulling culling;
    int blendFlag;
  };
  using Command = std::variant<FillCmd, TilesCmd, TrianglesCmd, StrokeCmd>;

  void closeFill();
  void flushStroke();
  void addPoint(const Point& p);

  std::vector<Command> commands_;
  // The fill being built.
  bool filling_ = false;
  Paint paint_;
  std::vector<std::vector<Point>> contours_;
  // Strokes wait for the end of the fill they belong to, so they draw above it.
  std::vector<StrokeCmd> pendingStrokes_;
  // The run of segments being drawn with the current line style.
  StrokeCmd stroke_;
  bool stroking_ = false;
  Point pen_;
};

}  // namespace platform
