#pragma once
// ColorTween: blends two ARGB colours channel by channel (alpha, red, green, blue, each
// truncated and clamped to 0..255) and gives the blend to a sprite: its `color`, and its `alpha`
// as the alpha channel / 255 (a tween between two opaque colours keeps the sprite opaque).
#include "pebblemint/PmSprite.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/util/PmColor.h"

class ColorTween : public PmTween {
  PM_CLASS(ColorTween)
 public:
  PmColor color;
  PmColor startColor;
  PmColor endColor;
  pm::Ref<PmSprite> sprite;

  void construct(const PmTweenOptions& options = {}, PmTweenManager* manager = nullptr) {
    PmTween::construct(options, manager);
  }

  // Sets the course (duration first) and starts the tween; the sprite is not touched here.
  ColorTween* tween(double duration, PmColor fromColor, PmColor toColor, PmSprite* sprite = nullptr);
  void update(double elapsed) override;
  void destroy() override;

  // The colours by name, as ARGB integers.
  int32_t get_color() const { return color.value; }
  int32_t set_color(int32_t value) { return (color = PmColor(value)).value; }
  int32_t get_startColor() const { return startColor.value; }
  int32_t set_startColor(int32_t value) { return (startColor = PmColor(value)).value; }
  int32_t get_endColor() const { return endColor.value; }
  int32_t set_endColor(int32_t value) { return (endColor = PmColor(value)).value; }
};
