#pragma once
// PmSprite: the engine's visible object, a PmObject drawn from a frame of a cached graphic with
// scale, rotation, flips, tint, opacity, blend mode and clipping.
//
// So far this holds what the engine foundations (groups, sprite groups, distances) use: the
// look fields and their setters, offset/origin/scale, facing flips, the clip rectangle, clone
// and destroy. Graphics, frames, animation and drawing come with the engine core and rendering.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/Dynamic.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"
#include "pebblemint/util/PmColor.h"
#include "platform/geom/BlendMode.h"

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

  bool dirty = true;
  double bakedRotationAngle = 0;
  double alpha = 1;
  int32_t facing = RIGHT;
  bool flipX = false;
  bool flipY = false;
  PmPoint* origin = nullptr;
  PmPoint* offset = nullptr;
  PmPoint* scale = nullptr;
  PmBlendMode blend;
  PmColor color = PmColor(0xffffff);
  bool useColorTransform = false;
  PmRect* clipRect = nullptr;
  int32_t _facingHorizontalMult = 1;
  int32_t _facingVerticalMult = 1;
  PmPoint* _halfSize = nullptr;
  std::map<int32_t, FacingFlip> _facingFlip;
  // Frames: the least the animation controller reads and sets (the sprite's graphics work
  // completes them).
  pm::Ref<PmFrame> frame;
  int32_t numFrames = 0;
  pm::Ref<PmFramesCollection> frames;
  virtual pm::Ref<PmFrame> set_frame(const pm::Ref<PmFrame>& value);

  void construct(double x = 0, double y = 0, const pm::Dynamic& simpleGraphic = nullptr);

  void initVars() override;
  void destroy() override;
  void update(double elapsed) override;
  void draw() override;

  virtual pm::Ref<PmSprite> clone();
  virtual PmSprite* loadGraphicFromSprite(PmSprite* sprite);
  virtual void resetHelpers();
  virtual PmPointList replaceColor(PmColor color, PmColor newColor, bool fetchPositions = false);
  virtual void updateColorTransform();
  virtual bool pixelsOverlapPoint(PmPoint* point, int32_t mask = 0xFF, PmCamera* camera = nullptr);
  virtual void calcFrame(bool runOnCpp = false);
  virtual int32_t set_facing(int32_t direction);
  virtual double set_alpha(double value);
  virtual PmColor set_color(PmColor value);
  virtual PmBlendMode set_blend(PmBlendMode value);
  virtual PmRect* set_clipRect(PmRect* rect);
  virtual bool set_flipX(bool value);
  virtual bool set_flipY(bool value);

  void setFacingFlip(int32_t direction, bool flipX, bool flipY);
  double get_alpha() const { return alpha; }
  int32_t get_facing() const { return facing; }
  bool get_flipX() const { return flipX; }
  bool get_flipY() const { return flipY; }
  PmColor get_color() const { return color; }
};
