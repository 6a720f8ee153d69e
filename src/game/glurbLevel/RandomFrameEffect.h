#pragma once
// RandomFrameEffect: shows a random frame of the object's image at its first update after being
// started (and stops the animation there when freezeFrame); while stopped, the object plays its
// "default" animation.
#include "game/glurbLevel/GlurbEffect.h"

class RandomFrameEffect : public pm::Object, public GlurbEffect {
  PM_CLASS(RandomFrameEffect)
 public:
  bool active = true;
  bool justActivated = true;
  bool freezeFrame = true;

  void construct(bool freeze = true);
  void start() override { active = true; }
  void stop() override { active = false; }
  void update(PmSprite* sprite, double elapsed) override;
  void reverse() override {}
  void destroy() override {}
};
