#pragma once
// LevelHazardObject: a rectangular stage area that acts on every glurb touching it: it can block
// the glurb like a wall (`solid`), stun it (`stuntime`), cut off its attack (`interrupt`), and by
// kind push it away from its centre, launch it, or carry it back to the nearest respawn point.
// The match calls applyHazard for each glurb overlapping the hazard in a step; nothing is kept
// between contacts.
//
// applyHazard works on any glurb type that offers what the hazard uses: `isRespawning` (bool),
// `stunTimer`, `invincibilityTimer` (seconds), `stunEffect` (a sprite made visible on contact),
// position, size and `velocity` as a PmObject, `interrupt()` and `checkSquish(PmObject*)`.
#include <cmath>
#include <optional>

#include "game/glurbLevel/HazardType.h"
#include "game/glurbLevel/LevelMatchLink.h"
#include "game/glurbLevel/LevelObject.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/PmTweenManager.h"
#include "pebblemint/tweens/misc/VarTween.h"
#include "platform/xml/XmlNode.h"

class LevelHazardObject : public LevelObject {
  PM_CLASS(LevelHazardObject)
 public:
  static constexpr double RESPAWN_TIME = 0.8;
  static constexpr double RESPAWN_STUN = 0.8 + 0.05;

  std::optional<HazardType> _type;
  bool _separate = false;
  double _stunTime = 0;
  bool _interrupt = false;

  void construct(LevelObjectGroup* parent = nullptr, double x = 0, double y = 0) {
    LevelObject::construct(parent, x, y);
  }
  // Reads stuntime, solid, interrupt and type (with its amounts or points).
  void parseHazardType(const platform::XmlNode& element);

  template <class Glurb>
  void applyHazard(Glurb& glurb);
  template <class Glurb>
  void respawnGlurb(Glurb& glurb, double x, double y);

  // The knock-back velocity for speed A: away from the hazard's centre at A along the line of
  // centres, keeping the velocity across it. (0, 0) when the centres coincide.
  static void knockback(double gx, double gy, double hx, double hy, double& vx, double& vy, double speed);
};

template <class Glurb>
void LevelHazardObject::applyHazard(Glurb& glurb) {
  if (glurb.isRespawning) return;
  if (_separate) {
    double vx = glurb.velocity->x, vy = glurb.velocity->y;
    PmObject::separate(this, &glurb);
    glurb.checkSquish(this);
    glurb.velocity->set(vx, vy);
  }
  if (_interrupt || _stunTime > 0) glurb.interrupt();
  glurb.stunTimer = std::max(glurb.stunTimer, _stunTime);
  if (glurb.stunEffect) glurb.stunEffect->set_visible(true);
  if (!_type) return;
  switch (_type->kind) {
    case HazardType::Knockback: {
      double vx = glurb.velocity->x, vy = glurb.velocity->y;
      knockback(glurb.x + glurb.width / 2, glurb.y + glurb.height / 2, x + width / 2, y + height / 2, vx, vy,
                _type->speed);
      glurb.velocity->set(vx, vy);
      break;
    }
    case HazardType::Launcher:
      glurb.velocity->set(_type->vx, _type->vy);
      if (_type->vy < 0) glurb.set_y(glurb.y - 1);
      break;
    case HazardType::Respawn: {
      const std::pair<double, double>* best = nullptr;
      double bestD = 0;
      for (const auto& p : _type->points) {
        double d = std::hypot(p.first - glurb.x, p.second - glurb.y);
        if (!best || d < bestD) {
          best = &p;
          bestD = d;
        }
      }
      if (best) respawnGlurb(glurb, best->first, best->second);
      break;
    }
    default:
      break;
  }
}

template <class Glurb>
void LevelHazardObject::respawnGlurb(Glurb& glurb, double tx, double ty) {
  glurb.invincibilityTimer = RESPAWN_TIME;
  glurb.stunTimer = RESPAWN_STUN;
  // The match's tween manager (scaled match time); without a running match the global one.
  pm::Ref<PmTweenManager> manager = LevelMatchLink::tweenManager ? LevelMatchLink::tweenManager : PmTween::globalManager;
  if (!manager) return;
  pm::Ref<Glurb> g(&glurb);
  double stunAfter = _stunTime;
  PmTweenOptions options;
  options.onComplete = PmTweenCallback([g, stunAfter](PmTween*) {
    g->stunTimer = stunAfter;
    g->velocity->set(0, 0);
  });
  manager->tween(&glurb, VarTween::values({{"x", tx}, {"y", ty}}), RESPAWN_TIME, options);
}
