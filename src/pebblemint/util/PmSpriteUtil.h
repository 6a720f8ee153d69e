#pragma once
// PmSpriteUtil: static functions on sprites. Drawing: vector shapes (lines, curves, rectangles,
// rounded rectangles, circles, ellipses, triangles, polygons) are built in one shared off-screen
// platform sprite and drawn onto the bitmap of a target sprite's graphic (every sprite sharing that
// graphic shows the change); `fill` floods a whole bitmap. The rest: alpha masks, wrapping and
// clamping sprites to the screen, laying objects out in a row, alpha fades and the flicker effect.
//
// Optional records (line styles, draw options) are passed by pointer; missing fields are filled
// with their defaults in the caller's record, so a record passed once comes back completed.
// Not reentrant: one shape ends (`endDraw`) before the next begins. Main thread only.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Callback.h"
#include "core/Ref.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/effects/PmFlicker.h"
#include "pebblemint/system/PmAssets.h"
#include "platform/display/Graphics.h"
#include "platform/display/Sprite.h"
#include "platform/geom/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Rectangle.h"

class PmObject;
class PmPoint;
class PmTween;

// How shapes are outlined; an absent field is filled in by the function that reads it.
struct LineStyleOptions {
  std::optional<double> thickness;
  std::optional<uint32_t> color;
  std::optional<bool> pixelHinting;
  std::optional<platform::LineScaleMode> scaleMode;
  std::optional<platform::CapsStyle> capsStyle;
  std::optional<platform::JointStyle> jointStyle;
  std::optional<double> miterLimit;
};

// How the shared drawing lands on the target bitmap.
struct BitmapDrawOptions {
  std::optional<platform::Matrix> matrix;
  std::optional<platform::ColorTransform> colorTransform;
  std::optional<platform::BlendMode> blendMode;
  std::optional<platform::Rectangle> clipRect;
  std::optional<bool> smoothing;
};

// What an alpha mask is made from: a bitmap, an asset path or a bitmap class.
using PmMaskSource = PmGraphicSource;

class PmSpriteUtil {
 public:
  PmSpriteUtil() = delete;

  // The shared drawing sprite (never on the display list) and its graphics; a caller may replace
  // them with another sprite and its graphics.
  static pm::Ref<platform::Sprite>& displayGfxSprite();
  static platform::Graphics*& displayGfx();

  static PmSprite* drawLine(PmSprite* sprite, double startX, double startY, double endX, double endY,
                            LineStyleOptions* lineStyle = nullptr, BitmapDrawOptions* drawStyle = nullptr);
  static PmSprite* drawCurve(PmSprite* sprite, double startX, double startY, double controlX, double controlY,
                             double endX, double endY, uint32_t fillColor = 0x00000000,
                             LineStyleOptions* lineStyle = nullptr, BitmapDrawOptions* drawStyle = nullptr);
  static PmSprite* drawRect(PmSprite* sprite, double x, double y, double width, double height,
                            uint32_t fillColor = 0xFFFFFFFF, LineStyleOptions* lineStyle = nullptr,
                            BitmapDrawOptions* drawStyle = nullptr);
  static PmSprite* drawRoundRect(PmSprite* sprite, double x, double y, double width, double height,
                                 double ellipseWidth, double ellipseHeight, uint32_t fillColor = 0xFFFFFFFF,
                                 LineStyleOptions* lineStyle = nullptr, BitmapDrawOptions* drawStyle = nullptr);
  // A centre of -1 takes half the frame size on that axis; a radius below 1 takes half the smaller
  // frame side.
  static PmSprite* drawCircle(PmSprite* sprite, double x = -1, double y = -1, double radius = -1,
                              uint32_t fillColor = 0xFFFFFFFF, LineStyleOptions* lineStyle = nullptr,
                              BitmapDrawOptions* drawStyle = nullptr);
  static PmSprite* drawEllipse(PmSprite* sprite, double x, double y, double width, double height,
                               uint32_t fillColor = 0xFFFFFFFF, LineStyleOptions* lineStyle = nullptr,
                               BitmapDrawOptions* drawStyle = nullptr);
  // An isosceles triangle pointing up in the box (x, y, height, height).
  static PmSprite* drawTriangle(PmSprite* sprite, double x, double y, double height,
                                uint32_t fillColor = 0xFFFFFFFF, LineStyleOptions* lineStyle = nullptr,
                                BitmapDrawOptions* drawStyle = nullptr);
  // An open path through the vertices (a fill closes it); the list is unchanged afterwards.
  static PmSprite* drawPolygon(PmSprite* sprite, std::vector<PmPoint*>& vertices, uint32_t fillColor = 0xFFFFFFFF,
                               LineStyleOptions* lineStyle = nullptr, BitmapDrawOptions* drawStyle = nullptr);

  // The three-step protocol for custom shapes: beginDraw, build a path on displayGfx(), endDraw.
  static void beginDraw(uint32_t fillColor, LineStyleOptions* lineStyle = nullptr);
  static PmSprite* endDraw(PmSprite* sprite, BitmapDrawOptions* drawStyle = nullptr);
  // Draws the shared drawing onto the sprite's bitmap and marks the sprite dirty.
  static PmSprite* updateSpriteGraphic(PmSprite* sprite, BitmapDrawOptions* drawStyle = nullptr);
  static void setLineStyle(LineStyleOptions* lineStyle);
  // Completes the record (thickness 1, white); without one, returns `scratch` filled so.
  static LineStyleOptions* getDefaultLineStyle(LineStyleOptions* lineStyle, LineStyleOptions& scratch);
  // Replaces every pixel of the sprite's bitmap by the colour (no blending).
  static PmSprite* fill(PmSprite* sprite, uint32_t color);

  // The sprite's pixels become a copy of the source whose alpha channel is the mask's. Null, with
  // the sprite unchanged, when either image cannot be resolved.
  static PmSprite* alphaMask(PmSprite* sprite, const PmMaskSource& source, const PmMaskSource& mask);
  // The output sprite's pixels become a copy of the sprite's whose alpha, over the sprite's hit box
  // size, is the mask sprite's.
  static PmSprite* alphaMaskPmSprite(PmSprite* sprite, PmSprite* mask, PmSprite* output);
  static PmSprite* screenWrap(PmSprite* sprite, bool left = true, bool right = true, bool top = true,
                              bool bottom = true);
  // Keeps the frame inside the limits; a maximum of 0 or less means the screen's size.
  static PmSprite* bound(PmSprite* sprite, double minX = 0, double maxX = 0, double minY = 0, double maxY = 0);
  static void space(const std::vector<PmObject*>& objects, int32_t startX, int32_t startY, int32_t spaceX = 0,
                    int32_t spaceY = 0);
  static PmFlicker* flicker(PmObject* object, double duration = 1, double interval = 0.04, bool endVisibility = true,
                            bool forceRestart = true, const PmFlicker::Listener& completionCallback = nullptr,
                            const PmFlicker::Listener& progressCallback = nullptr);
  static bool isFlickering(PmObject* object);
  static PmObject* stopFlickering(PmObject* object);
  // Alpha tweens on the global tween manager; `resetAlpha` true starts a fade-in from 0.
  static PmSprite* fadeIn(PmSprite* sprite, double duration = 1, std::optional<bool> resetAlpha = std::nullopt,
                          const pm::Callback<void(PmTween*)>& onComplete = nullptr);
  static PmSprite* fadeOut(PmSprite* sprite, double duration = 1,
                           const pm::Callback<void(PmTween*)>& onComplete = nullptr);
  static void alphaTween(PmSprite* sprite, double value);
};
