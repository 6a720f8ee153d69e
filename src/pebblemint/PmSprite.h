#pragma once
// PmSprite: the engine's visible object, a PmObject that shows one frame of a cached graphic, with
// an animation controller that changes the frame over time, and with scale, rotation, flips, tint,
// opacity, blend mode and clipping applied when it is drawn.
//
// Hit box and picture: the hit box is the object's rectangle (x, y, width, height); the picture is
// drawn at (x, y) - offset, so the two are sized and aligned independently. Each new frame
// collection resets the hit box to the unscaled frame size and centres the origin.
//
// Graphics: `graphic` is shared with the graphics cache (PmG::bitmap) and every other sprite that
// shows it; each sprite that holds a graphic counts once in the graphic's useCount, and a graphic
// whose count falls to 0 may be dropped by the cache. `frames` is a collection held by the graphic
// and `frame` one of its frames; `_frame` is the sprite's own copy of `frame` (clipped by
// `clipRect` when one is set), and it is what gets drawn.
//
// Drawing: every visible camera on which the sprite is on screen gets one quad of `_frame` with the
// matrix frame placement -> flips -> (-origin) -> scale -> rotation -> (+origin) -> screen position
// - offset, and the colour transform made from `color` and `alpha`.
//
// Subclasses (sprite groups, texts) override many of the virtual operations, and the sprite's own
// code always calls them through the virtual slot, so overrides take part in loading, releasing
// and drawing.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/Dynamic.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"
#include "pebblemint/math/PmMatrix.h"
#include "pebblemint/util/PmColor.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Point.h"
#include "platform/geom/Rectangle.h"

class PmPoint;
class PmRect;
class PmCamera;

// The platform's blend mode, or none.
using PmBlendMode = std::optional<platform::BlendMode>;
using PmPointList = std::shared_ptr<std::vector<PmPoint*>>;

class PmSprite : public PmObject {
  PM_CLASS(PmSprite)
 public:
  struct FacingFlip {
    bool x = false;
    bool y = false;
  };
  // The image a sprite shows when it is drawn without any frame.
  static const std::string DEFAULT_IMAGE;

  // Named frame animations; they change `frame` as they play (null in sprite groups).
  pm::Ref<PmAnimationController> animation;
  // The current frame painted into a bitmap of the sprite's own (made on request only).
  pm::Ref<platform::BitmapData> framePixels;
  // Draw the painted framePixels instead of the cached graphic (written through the setter).
  bool useFramePixels = true;
  // Smooth the picture when it is scaled or rotated.
  bool antialiasing = false;
  // The frame or its look changed since framePixels was last painted.
  bool dirty = true;
  // The current frame, one of `frames` (written through set_frame).
  pm::Ref<PmFrame> frame;
  // Size of the current frame's source box, in whole pixels.
  int32_t frameWidth = 0;
  int32_t frameHeight = 0;
  int32_t numFrames = 0;
  // The frames the sprite can show (written through set_frames).
  pm::Ref<PmFramesCollection> frames;
  // The cached graphic that `frames` cut (written through set_graphic, which keeps its use count).
  pm::Ref<PmGraphic> graphic;
  // Degrees between two rotations baked into the frames; 0 when the frames are not pre-rotated.
  double bakedRotationAngle = 0;
  double alpha = 1;
  int32_t facing = RIGHT;
  bool flipX = false;
  bool flipY = false;
  // Pooled points owned by the sprite: pivot of rotation and scale (pixels from the top-left of
  // the frame's source box), picture offset from the position, drawing scale.
  PmPoint* origin = nullptr;
  PmPoint* offset = nullptr;
  PmPoint* scale = nullptr;
  PmBlendMode blend;
  // Tint; the alpha byte takes no part in the multipliers.
  PmColor color = PmColor(0xffffff);
  // The tint and opacity as applied when drawing.
  platform::ColorTransform colorTransform;
  bool useColorTransform = false;
  // Part of the frame to show, in its source-box pixels; the caller's rectangle, kept by reference.
  PmRect* clipRect = nullptr;
  // Handed to the camera with every draw; nothing in the engine sets it.
  pm::Dynamic shader;
  // The sprite's own copy of `frame`, clipped by clipRect: what is drawn.
  pm::Ref<PmFrame> _frame;
  // Uncached graphic made from framePixels while useFramePixels is on.
  pm::Ref<PmGraphic> _frameGraphic;
  int32_t _facingHorizontalMult = 1;
  int32_t _facingVerticalMult = 1;
  // Scratch values (stamp, pixel tests, rotation sheets); _displayRect is (0, 0, frameWidth,
  // frameHeight) after every frame change, _flashRect2 the graphic's size after resetHelpers.
  platform::Point _displayPoint;
  platform::Rectangle _displayRect;
  platform::Rectangle _flashRect2;
  platform::Point _displayPointZero;
  PmMatrix _matrix;
  // (frameWidth / 2, frameHeight / 2) after every frame change (pooled, owned).
  PmPoint* _halfSize = nullptr;
  double _sinAngle = 0;
  double _cosAngle = 1;
  bool _angleChanged = true;
  std::map<int32_t, FacingFlip> _facingFlip;

  // A missing graphic (null) loads nothing.
  void construct(double x = 0, double y = 0, const pm::Dynamic& simpleGraphic = nullptr);

  void initVars() override;
  void destroy() override;
  void update(double elapsed) override;
  void draw() override;
  bool isOnScreen(PmCamera* camera = nullptr) override;
  double set_angle(double value) override;

  // A plain sprite at (0, 0) sharing this sprite's frames, animations and clipping.
  virtual pm::Ref<PmSprite> clone();
  virtual PmSprite* loadGraphicFromSprite(PmSprite* sprite);
  // Shows the whole image (an asset id, a bitmap or a PmGraphic), or cuts it into a grid of
  // frames when animated (square frames of the image's height by default). A source the cache
  // cannot resolve leaves the sprite unchanged.
  virtual PmSprite* loadGraphic(const pm::Dynamic& graphic, bool animated = false, int32_t frameWidth = 0,
                                int32_t frameHeight = 0, bool unique = false,
                                std::optional<std::string> key = std::nullopt);
  // The frame size loadGraphic uses for an image of imageWidth x imageHeight (a side given as 0
  // takes its default, kept within the image): what it cuts the image into when animated.
  static std::pair<int32_t, int32_t> frameSizeFor(int32_t imageWidth, int32_t imageHeight, bool animated,
                                                  int32_t frameWidth, int32_t frameHeight);
  // Shows a cached sheet of `rotations` turned copies of the image (or of one square frame of a
  // horizontal strip when frame >= 0), picking the frame from the angle.
  virtual PmSprite* loadRotatedGraphic(const pm::Dynamic& graphic, int32_t rotations = 16, int32_t frame = -1,
                                       bool antialiasing = false, bool autoBuffer = false,
                                       std::optional<std::string> key = std::nullopt);
  // Shows a cached solid rectangle.
  virtual PmSprite* makeGraphic(int32_t width, int32_t height, PmColor color = PmColor(0xFFFFFFFFu),
                                bool unique = false, std::optional<std::string> key = std::nullopt);
  // Hook after every new frame collection; does nothing here.
  virtual void graphicLoaded() {}
  virtual void resetHelpers();
  // Draws the brush's current frame (flips and colour included) into this sprite's graphic, so
  // every sprite showing that graphic shows it. Throws when either sprite has no graphic.
  virtual void stamp(PmSprite* brush, int32_t x = 0, int32_t y = 0);
  virtual void drawFrame(bool force = false);
  virtual PmPointList replaceColor(PmColor color, PmColor newColor, bool fetchPositions = false);
  virtual void updateColorTransform();
  // Whether a world point lies on a frame pixel whose alpha (times the sprite's) reaches `mask`.
  virtual bool pixelsOverlapPoint(PmPoint* point, int32_t mask = 0xFF, PmCamera* camera = nullptr);
  virtual void calcFrame(bool runAnyway = false);
  virtual pm::Ref<platform::BitmapData> get_pixels();
  virtual pm::Ref<platform::BitmapData> set_pixels(const pm::Ref<platform::BitmapData>& pixels);
  virtual pm::Ref<PmFrame> set_frame(const pm::Ref<PmFrame>& value);
  virtual int32_t set_facing(int32_t direction);
  virtual double set_alpha(double value);
  virtual PmColor set_color(PmColor value);
  virtual PmBlendMode set_blend(PmBlendMode value);
  virtual pm::Ref<PmGraphic> set_graphic(const pm::Ref<PmGraphic>& value);
  virtual PmRect* set_clipRect(PmRect* rect);
  virtual pm::Ref<PmFramesCollection> set_frames(const pm::Ref<PmFramesCollection>& collection);
  virtual bool set_flipX(bool value);
  virtual bool set_flipY(bool value);

  // The same for one frame of another graphic (its painted pixels cached under the graphic's key,
  // ":" and the frame's name or rectangle).
  PmSprite* loadRotatedFrame(PmFrame* frame, int32_t rotations = 16, bool antialiasing = false,
                             bool autoBuffer = false);
  // Changes the frames; keepAnimations keeps the animations and the playing animation.
  PmSprite* setFrames(const pm::Ref<PmFramesCollection>& collection, bool keepAnimations = true);
  bool set_useFramePixels(bool value);
  bool set_antialiasing(bool value) { return antialiasing = value; }
  // Loads the engine's default image when there is no frame to draw.
  void checkEmptyFrame();
  void updateAnimation(double elapsed);

  // Size and alignment.
  void resetSize();
  void resetFrameSize();
  void resetSizeFromFrame();
  void resetFrame();
  // Hit box = scaled frame size, centred on the picture; origin at the frame's centre.
  void updateHitbox();
  // Scale so that the frame is drawn at that size (a size of 0 or less keeps the aspect ratio).
  void setGraphicSize(int32_t width = 0, int32_t height = 0);
  void centerOffsets(bool adjustPosition = false);
  void centerOrigin();

  // Facing and flips.
  void setFacingFlip(int32_t direction, bool flipX, bool flipY);
  // Whether the drawn picture is mirrored against the frame's own orientation (frame, sprite and
  // current animation flips, exclusive or).
  bool checkFlipX();
  bool checkFlipY();

  // Drawing.
  void drawComplex(PmCamera* camera);
  bool isSimpleRender(PmCamera* camera = nullptr) { return false; }
  bool isSimpleRenderBlit(PmCamera* camera = nullptr);
  void updateTrig();
  pm::Ref<platform::BitmapData> updateFramePixels();
  // Tint, opacity, multipliers and offsets at once.
  void setColorTransform(double redMultiplier = 1.0, double greenMultiplier = 1.0, double blueMultiplier = 1.0,
                         double alphaMultiplier = 1.0, int32_t redOffset = 0, int32_t greenOffset = 0,
                         int32_t blueOffset = 0, int32_t alphaOffset = 0);
  // The centre of the frame box placed at the sprite's position (a new pooled point when none).
  PmPoint* getGraphicMidpoint(PmPoint* point = nullptr);

  double get_alpha() const { return alpha; }
  int32_t get_facing() const { return facing; }
  bool get_flipX() const { return flipX; }
  bool get_flipY() const { return flipY; }
  PmColor get_color() const { return color; }
  bool get_antialiasing() const { return antialiasing; }
  bool get_useFramePixels() const { return useFramePixels; }
  pm::Ref<PmFrame> get_frame() const { return frame; }
  pm::Ref<PmFramesCollection> get_frames() const { return frames; }
  pm::Ref<PmGraphic> get_graphic() const { return graphic; }
  PmRect* get_clipRect() const { return clipRect; }
  // The colour by name (numbers cross as signed 32-bit values).
  int32_t get_colorValue() const { return color.value; }
  int32_t set_colorValue(int32_t value) { return set_color(PmColor(value)).value; }

 private:
  // The animation controller's part of frame selection and flips.
  int32_t animationFrameIndex() const;
  bool animationFlipX() const;
  bool animationFlipY() const;
};
