#pragma once
// Graphics: the retained, ordered drawing command list of a Sprite. It is replayed whenever the
// display list renders and whenever its sprite is drawn into a bitmap, until clear().
//
// - Fills: beginFill(rgb, alpha) (or beginBitmapFill), then paths (moveTo/lineTo/curveTo and the
//   shape calls drawRect, drawCircle, drawEllipse, drawRoundRect), closed and filled by endFill()
//   (or by the next beginFill). Paths of one fill are filled together with the even-odd rule.
//   Colours are 24-bit rgb plus an alpha of 0..1.
// - Lines: lineStyle(thickness, rgb, alpha) strokes every later segment (thickness below 1 draws
//   1 pixel wide at scale 1); lineStyle() with NaN thickness or no call draws none.
// - drawTiles: records of doubles, `count` of them read (values beyond are ignored); layout by
//   flags (Tilesheet::TILE_*): tx, ty, then the source rectangle x, y, w, h (TILE_RECT; else a
//   tile index), origin x, y (TILE_ORIGIN), scale (TILE_SCALE), rotation in radians clockwise
//   (TILE_ROTATION) or a, b, c, d (TILE_TRANS_2x2), red, green, blue multipliers (TILE_RGB), alpha
//   (TILE_ALPHA). A source pixel (u, v) from the rectangle's corner lands at
//   (a·u + c·v + tx, b·u + d·v + ty). One blend bit (TILE_BLEND_*) applies to the whole batch.
// - drawTriangles: textured (after beginBitmapFill) or solid triangles, uv in 0..1 of the bitmap.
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

  // Replays the commands (and a fill still open) into ctx, in local coordinates.
  void render(const RenderContext& ctx) const;
  // The local rectangle the commands cover; false when there are none.
  bool bounds(Rectangle& out) const;
  bool empty() const { return commands_.empty() && contours_.empty(); }
  size_t commandCount() const { return commands_.size(); }

  static constexpr double NAN_THICKNESS() { return __builtin_nan(""); }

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
  using Command = std::variant<FillCmd, TilesCmd, TrianglesCmd>;

  void closeFill();
  void strokeSegment(const Point& a, const Point& b);
  void addPoint(const Point& p);

  std::vector<Command> commands_;
  // The fill being built.
  bool filling_ = false;
  Paint paint_;
  std::vector<std::vector<Point>> contours_;
  // Strokes wait for the end of the fill they belong to, so they draw above it.
  std::vector<FillCmd> pendingStrokes_;
  bool stroking_ = false;
  double lineThickness_ = 1;
  uint32_t lineRgb_ = 0;
  double lineAlpha_ = 1;
  Point pen_;
};

}  // namespace platform
