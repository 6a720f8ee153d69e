#pragma once
// PmCamera: one view of the world on the screen.
//
// Display objects: `displaySprite` (in the game object, placed by the camera front end) holds
// `_scrollRect` (a clip of the camera's screen size centred on displaySprite's origin), which
// holds `canvas`, the surface every draw batch and fill of the camera goes into. The canvas carries
// the zoom (position and scale), the colour and the alpha; displaySprite carries the screen
// position, the angle and the shake.
//
// Geometry, with s = PmG::scaleMode->scale: the camera covers the window rectangle
// (x·s.x, y·s.y, width·initialZoom·s.x, height·initialZoom·s.y); a canvas point (px, py) is shown
// at s.x·(x + scaleX·px − ½·width·(scaleX − initialZoom)) (y alike). The view rectangle, in canvas
// units, runs from (viewOffsetX, viewOffsetY) to (viewOffsetWidth, viewOffsetHeight); at
// zoom = initialZoom it is (0, 0)–(width, height), a larger zoom shrinks it about its centre.
// An object's camera-space position is its world position minus scroll × its scroll factor.
//
// Drawing (once per draw, driven by the camera front end): clearDrawStack + background fill, then
// objects append quads through drawPixels / startQuadBatch, then render (one platform call per
// batch, in the order the batches were started) and drawFX (flash, then fade). Consecutive quads
// with the same graphic, colouring, colour-offset flag, blend, smoothing and shader share a batch.
// Batches are recycled through two pools shared by every camera.
//
// Each step (update): follow the target, keep scroll inside the scroll bounds, step flash and
// fade, put displaySprite back at rest, then shake it for this step.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Callback.h"
#include "core/Dynamic.h"
#include "pebblemint/PmBasic.h"
#include "pebblemint/PmCameraFollowStyle.h"
#include "pebblemint/math/PmMatrix.h"
#include "pebblemint/util/PmAxes.h"
#include "platform/display/Sprite.h"
#include "platform/geom/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

class PmPoint;
class PmRect;
class PmObject;
class PmFrame;
class PmGraphic;
class PmDrawBaseItem;
class PmDrawTilesItem;
class PmDrawTrianglesItem;
namespace platform {
class BitmapData;
class DisplayObject;
class Graphics;
}  // namespace platform

class PmCamera : public PmBasic {
  PM_CLASS(PmCamera)
 public:
  using Blend = std::optional<platform::BlendMode>;

  // The camera list of objects that have no list of their own (published by the camera front end).
  static PmCameraList defaultCameras;
  // Zoom of cameras made with a zoom of 0 (PmG::init sets it to the game's zoom).
  static double defaultZoom;
  // Free draw items, shared by all cameras: stacks chained through nextTyped.
  static PmDrawTilesItem* _storageTilesHead;
  static PmDrawTrianglesItem* _storageTrianglesHead;

  // Screen position in unscaled window units (set_x, set_y).
  double x = 0;
  double y = 0;
  // Zoom in effect on each axis (setScale), and with the scale mode's scale.
  double scaleX = 0;
  double scaleY = 0;
  double totalScaleX = 0;
  double totalScaleY = 0;
  // Following: on while target is set.
  std::optional<PmCameraFollowStyle> style;
  pm::Ref<PmObject> target;
  PmPoint* targetOffset = nullptr;
  double followLerp = 1;
  PmRect* deadzone = nullptr;
  // Scroll bounds in world units (none when empty).
  std::optional<double> minScrollX;
  std::optional<double> maxScrollX;
  std::optional<double> minScrollY;
  std::optional<double> maxScrollY;
  // World position shown at canvas (0, 0).
  PmPoint* scroll = nullptr;
  // 32-bit ARGB background filled behind everything the camera draws.
  uint32_t bgColor = 0xFF000000;
  bool useBgAlphaBlending = false;
  pm::Ref<platform::Sprite> displaySprite;
  // The default for objects whose own pixel-perfect choice is unset: they floor the translation of
  // their placement matrix.
  bool pixelPerfectRender = false;
  // Size in game pixels (set_width, set_height).
  int32_t width = 0;
  int32_t height = 0;
  double zoom = 0;
  // The view rectangle in canvas units (calcOffsetX, calcOffsetY).
  double viewOffsetX = 0;
  double viewOffsetY = 0;
  double viewOffsetWidth = 0;
  double viewOffsetHeight = 0;
  double viewWidth = 0;
  double viewHeight = 0;
  // Appearance (set_alpha, set_angle, set_color, set_antialiasing).
  double alpha = 1;
  double angle = 0;
  uint32_t color = 0xFFFFFFFF;
  // Smooths every batch of the camera.
  bool antialiasing = false;
  // How far ahead of a moving sprite target the camera leads, per axis.
  PmPoint* followLead = nullptr;
  bool filtersEnabled = true;
  // Offset of displaySprite from the camera position, in window pixels.
  PmPoint* _displayOffset = nullptr;
  // Effects (stepped by update, drawn by drawFX).
  uint32_t _fxFlashColor = 0;
  double _fxFlashDuration = 0;
  pm::Callback<void()> _fxFlashComplete;
  double _fxFlashAlpha = 0;
  uint32_t _fxFadeColor = 0;
  PmPoint* _lastTargetPosition = nullptr;
  PmPoint* _scrollTarget = nullptr;
  double _fxFadeDuration = 0;
  bool _fxFadeIn = false;
  pm::Callback<void()> _fxFadeComplete;
  bool _fxFadeCompleted = true;
  double _fxFadeAlpha = 0;
  double _fxShakeIntensity = 0;
  double _fxShakeDuration = 0;
  pm::Callback<void()> _fxShakeComplete;
  PmAxes _fxShakeAxes = PmAxes::XY;
  PmPoint* _point = nullptr;
  // Filters handed to displaySprite at each update (while filtersEnabled).
  std::vector<pm::Dynamic> _filters;
  // The zoom the camera was made with; never changes afterwards.
  double initialZoom = 1;
  pm::Ref<platform::Sprite> _scrollRect;
  // Scratch culling rectangle of drawTriangles.
  PmRect* _bounds = nullptr;
  pm::Ref<platform::Sprite> canvas;
  PmMatrix _helperMatrix;
  platform::Point _helperPoint;
  // The draw stack: first item, newest item, newest item of each kind.
  PmDrawBaseItem* _currentDrawItem = nullptr;
  PmDrawBaseItem* _headOfDrawStack = nullptr;
  PmDrawTilesItem* _headTiles = nullptr;
  PmDrawTrianglesItem* _headTriangles = nullptr;

  PmCamera();
  ~PmCamera() override;
  // A width or height of 0 or less is the game's; a zoom of 0 the default zoom.
  void construct(double x = 0, double y = 0, int32_t width = 0, int32_t height = 0, double zoom = 0);
  void destroy() override;
  void update(double elapsed) override;
  bool set_visible(bool value) override;

  // Drawing
  // The tiles item to append quads to: the current one when it is a tiles item with the same
  // graphic, colouring, colour-offset flag, blend, smoothing and shader, else a new one (from the
  // pool when it has one) appended to the draw stack.
  PmDrawTilesItem* startQuadBatch(PmGraphic* graphic, bool colored, bool hasColorOffsets = false, Blend blend = std::nullopt,
                                  bool smooth = false, const pm::Dynamic& shader = nullptr);
  PmDrawTrianglesItem* startTrianglesBatch(PmGraphic* graphic, bool smoothing = false, bool colored = false,
                                           Blend blend = std::nullopt);
  PmDrawTrianglesItem* getNewDrawTrianglesItem(PmGraphic* graphic, bool smoothing = false, bool colored = false,
                                               Blend blend = std::nullopt);
  // Returns every item of the draw stack to the pools and empties the stack.
  void clearDrawStack();
  // Renders every batch of the draw stack, in the order they were started.
  void render();
  // Appends one quad of the frame (of its graphic) placed by the matrix (source rectangle's local
  // space to canvas units). The batch is coloured only when the transform has red, green or blue
  // multipliers; its alpha multiplier travels with the quad. `pixels` is not read.
  void drawPixels(PmFrame* frame, platform::BitmapData* pixels, const PmMatrix& matrix,
                  const platform::ColorTransform* transform = nullptr, Blend blend = std::nullopt,
                  bool smoothing = false, const pm::Dynamic& shader = nullptr);
  // Appends one unscaled quad of the frame at the destination point (plus the frame's offset).
  // `pixels` and `sourceRect` are not read.
  void copyPixels(PmFrame* frame, platform::BitmapData* pixels, const platform::Rectangle* sourceRect,
                  const platform::Point& destPoint, const platform::ColorTransform* transform = nullptr,
                  Blend blend = std::nullopt, bool smoothing = false, const pm::Dynamic& shader = nullptr);
  void drawTriangles(PmGraphic* graphic, const std::vector<double>& vertices, const std::vector<int32_t>& indices,
                     const std::vector<double>& uvtData, const std::vector<int32_t>* colors = nullptr,
                     PmPoint* position = nullptr, Blend blend = std::nullopt, bool repeat = false,
                     bool smoothing = false);
  // Fills the view (one canvas unit larger on every side) with a 24-bit colour at `fxAlpha`
  // opacity into `graphics` (the canvas's when null); nothing at an alpha of 0.
  void fill(uint32_t color, bool blendAlpha = true, double fxAlpha = 1.0, platform::Graphics* graphics = nullptr);
  // Draws the flash and then the fade overlay.
  void drawFX();

  // View
  void setFilters(const std::vector<pm::Dynamic>& filters);
  void setScale(double x, double y);
  void calcOffsetX();
  void calcOffsetY();
  // The window or the game was resized: takes the scale mode's new scale.
  void onResize();
  void setSize(int32_t width, int32_t height);
  void setPosition(double x = 0, double y = 0);
  // True when the box at `point` (camera space) of the given size overlaps the view rectangle
  // (strictly: touching edges do not count). The point is not released.
  bool containsPoint(PmPoint* point, double width = 0, double height = 0);
  // With the tile renderer these need no change: they return their argument.
  PmRect* transformRect(PmRect* rect) { return rect; }
  PmPoint* transformPoint(PmPoint* point) { return point; }
  PmPoint* transformVector(PmPoint* vector) { return vector; }
  // Places a platform display object in the camera's view (scale, scroll and zoom offset).
  platform::DisplayObject* transformObject(platform::DisplayObject* object);
  double set_x(double value);
  double set_y(double value);
  int32_t set_width(int32_t value);
  int32_t set_height(int32_t value);
  double set_zoom(double value);
  uint32_t set_color(uint32_t value);
  double set_alpha(double value);
  double set_angle(double value);
  bool set_antialiasing(bool value);
  double get_x() const { return x; }
  double get_y() const { return y; }
  int32_t get_width() const { return width; }
  int32_t get_height() const { return height; }
  double get_zoom() const { return zoom; }
  uint32_t get_color() const { return color; }
  double get_alpha() const { return alpha; }
  double get_angle() const { return angle; }
  bool get_antialiasing() const { return antialiasing; }
  void updateDisplayOffset();
  void updateDisplaySpritePosition();
  void updateScrollRect();
  void updateInternalSpritePositions();

  // Scrolling, following and effects
  void follow(const pm::Ref<PmObject>& target, PmCameraFollowStyle style = PmCameraFollowStyle::LOCKON,
              std::optional<double> lerp = std::nullopt);
  void snapToTarget();
  // Centres the view on the point (a weak point goes back to its pool).
  void focusOn(PmPoint* point);
  void updateFollow();
  void updateScroll();
  void updateFlash(double elapsed);
  void updateFade(double elapsed);
  void updateShake(double elapsed);
  void completeFade();
  void flash(uint32_t color = 0xFFFFFFFF, double duration = 1, const pm::Callback<void()>& onComplete = nullptr,
             bool force = false);
  void fade(uint32_t color = 0xFF000000, double duration = 1, bool fadeIn = false,
            const pm::Callback<void()>& onComplete = nullptr, bool force = false);
  void shake(double intensity = 0.05, double duration = 0.5, const pm::Callback<void()>& onComplete = nullptr,
             bool force = true, std::optional<PmAxes> axes = std::nullopt);
  void stopFX();
  void setScrollBounds(std::optional<double> minX, std::optional<double> maxX, std::optional<double> minY,
                       std::optional<double> maxY);
  void setScrollBoundsRect(double x = 0, double y = 0, double width = 0, double height = 0,
                           bool updateWorldBounds = false);
  PmCamera* copyFrom(PmCamera* camera);
  double set_followLerp(double value);
  double get_followLerp() const { return followLerp; }

 private:
  void linkItem(PmDrawBaseItem* item);
  // The largest follow smoothing: 60 / updates per second.
  static double maxFollowLerp();
};
