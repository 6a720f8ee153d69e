#include "game/attackEvents/AttackSpawnLineEvent.h"

#include <cmath>

#include "game/Attack.h"
#include "pebblemint/math/PmPoint.h"

PM_CLASS_DEF(AttackSpawnLineEvent, AttackEvent, "attackEvents.AttackSpawnLineEvent")

void AttackSpawnLineEvent::construct(AttackData* data, int32_t n, double sx, double sy, double lx, double ly,
                                     bool velocity) {
  AttackEvent::construct();
  spawnAtk = data;
  count = n;
  x1 = sx;
  y1 = sy;
  x2 = lx;
  y2 = ly;
  useVelocity = velocity;
}

void AttackSpawnLineEvent::trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter*) {
  if (count < 1 || !spawnAtk) return;
  for (int32_t i = 0; i < count; ++i) {
    Attack* a = Attack::spawn(character, attack, spawnAtk);
    // A single attack stands at the line's start.
    double t = count > 1 ? static_cast<double>(i) / static_cast<double>(count - 1) : 0.0;
    if (a->flipX) a->set_x(a->x - (x1 + t * x2));
    else a->set_x(a->x + x1 + t * x2);
    a->set_y(a->y + y1 + t * y2);
    if (useVelocity) {
      // The definition's velocity (as seen facing right) turned to the line's direction, then
      // mirrored back for a left-facing attack.
      double s = a->flipX ? -1.0 : 1.0;
      double vx = s * a->velocity->x;
      double vy = a->velocity->y;
      double angle = std::atan2(y2, x2);
      double c = std::cos(angle);
      double sn = std::sin(angle);
      a->velocity->set(s * (vx * c - vy * sn), vx * sn + vy * c);
    }
  }
}
