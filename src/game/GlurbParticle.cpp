/*
 * Sets a sprite up for one short flight and counts down its time. construct gives starting
 * timings, set replaces them along with the look and motion, and update runs both timers until the
 * particle is killed.
 */
#include "game/GlurbParticle.h"

#include <algorithm>

#include "core/Error.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(GlurbParticle, PmSprite, "GlurbParticle")

const std::string GlurbParticle::sprite1x = "assets/misc/1particle.png";
const std::string GlurbParticle::sprite2x = "assets/misc/2particle.png";
const std::string GlurbParticle::sprite3x = "assets/misc/3particle.png";
const std::string GlurbParticle::sprite4x = "assets/misc/4particle.png";

void GlurbParticle::construct() {
  PmSprite::construct(0, 0);
  lifetime = 1.0;
  justSpawned = 0.1;
}

void GlurbParticle::set(double life, int32_t color, int32_t size, double px, double py, double velocityX,
                        double velocityY, double gravity) {
  lifetime = life;
  set_x(px);
  set_y(py);
  velocity->set(velocityX, velocityY);
  // Must come before the switch, where 0 would fall into the default case and raise.
  if (size == 0) size = PmG::random->int_(1, 4);
  const std::string* image = nullptr;
  switch (size) {
    case 1: image = &sprite1x; break;
    case 2: image = &sprite2x; break;
    case 3: image = &sprite3x; break;
    case 4: image = &sprite4x; break;
    default: throw pm::Error("only particle sizes 1-4 are valid");
  }
  loadGraphic(pm::Dynamic(*image));
  if (color != -1) {
    set_color(PmColor(color));
  } else {
    int32_t hue = PmG::random->int_(0, 359);
    // Saturation and brightness are fixed at full, so only the hue varies between specks.
    set_color(PmColor::fromHSB(hue, 1, 1));
  }
  elasticity = 0.5;
  acceleration->set_y(gravity);
  drag->set_x(10);
  justSpawned = 0.05;
}

void GlurbParticle::update(double elapsed) {
  lifetime -= elapsed;
  // Stops at 0: 0.05 left and a step of 0.08 give 0, not -0.03.
  justSpawned = std::max(justSpawned - elapsed, 0.0);
  if (lifetime <= 0) kill();
  PmSprite::update(elapsed);
}
