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
};
