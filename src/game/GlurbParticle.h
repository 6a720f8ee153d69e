#pragma once
// GlurbParticle: one square speck of dust or debris (1 to 4 pixels) thrown out by glurbs and
// attacks. Each is set up by `set` (lifetime, tint, size, position, velocity, gravity), flies,
// bounces at half its speed off what the match lets it touch once its first 0.05 s have passed,
// and kills itself when its lifetime runs out, after which its group hands it out again.
#include <cstdint>
#include <string>

#include "pebblemint/PmSprite.h"

class GlurbParticle : public PmSprite {
  PM_CLASS(GlurbParticle)
 public:
  static const std::string sprite1x;
  static const std::string sprite2x;
  static const std::string sprite3x;
  static const std::string sprite4x;

  // Seconds left before the particle kills itself.
  double lifetime = 1.0;
  // While above 0 the particle passes through the stage.
  double justSpawned = 0.1;

  void construct();
  // Size 0 draws a size from 1 to 4; any size outside 0..4 raises "only particle sizes 1-4 are
  // valid". Colour -1 tints the particle with a hue drawn from 0 to 359 (a rainbow speck).
  void set(double lifetime, int32_t color, int32_t size, double x, double y, double velocityX, double velocityY,
           double gravity);
  void update(double elapsed) override;
};
