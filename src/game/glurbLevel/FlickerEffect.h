#pragma once
// FlickerEffect: the object's opacity makes a random walk between 0 and 1, changing by up to
// flickerAmount per second.
#include "game/glurbLevel/GlurbEffect.h"

class FlickerEffect : public pm::Object, public GlurbEffect {
  PM_CLASS(FlickerEffect)
 public:
  double flickerAmount = 0;
  bool active = true;

  void construct(double amount = 0);
  void start() override { active = true; }
  void stop() override { active = false; }
  void update(PmSprite* sprite, double elapsed) override;
  void reverse() override {}
  void destroy() override {}
};
