#pragma once
// AngleTween: turns an angle (degrees) from a start to an end value and gives it to a sprite,
// reduced to one turn by the remainder that keeps the sign (370 -> 10, -370 -> -10); `angle`
// itself is not reduced.
#include "pebblemint/PmSprite.h"
#include "pebblemint/tweens/PmTween.h"

class AngleTween : public PmTween {
  PM_CLASS(AngleTween)
 public:
  double angle = 0;
  pm::Ref<PmSprite> sprite;
  double _start = 0;
  double _range = 0;

  void construct(const PmTweenOptions& options = {}, PmTweenManager* manager = nullptr) {
    PmTween::construct(options, manager);
  }

  // Sets the course, turns the sprite (if any) to the start angle at once and starts the tween.
  AngleTween* tween(double fromAngle, double toAngle, double duration, PmSprite* sprite = nullptr);
  void update(double elapsed) override;
  void destroy() override;
};
