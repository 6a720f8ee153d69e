#pragma once
// DisappearMotion: while active, puts its object 5000 pixels below its place, out of view; a
// stopped one lets the object reappear. reset() makes it active again.
#include "game/glurbLevel/GlurbMotion.h"

class DisappearMotion : public pm::Object, public GlurbMotion {
  PM_CLASS(DisappearMotion)
 public:
  static constexpr double DROP = 5000;
  bool active = true;

  void construct() { pm::Object::construct(); }
  void start() override { active = true; }
  void stop() override { active = false; }
  platform::Matrix& update(platform::Matrix& transform, double elapsed) override;
  void reverse() override {}
  void destroy() override {}
  void reset() override { active = true; }
};
