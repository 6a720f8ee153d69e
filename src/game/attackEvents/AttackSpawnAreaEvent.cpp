/*
 * Spawns a batch of attacks in one trigger, shifting each from where Attack::spawn put it, first
 * by the fixed offset and then by a random one. The random offsets are remembered for that trigger
 * only and steer the later draws.
 */
#include "game/attackEvents/AttackSpawnAreaEvent.h"

#include <cmath>

#include "game/Attack.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(AttackSpawnAreaEvent, AttackEvent, "attackEvents.AttackSpawnAreaEvent")

void AttackSpawnAreaEvent::construct(AttackData* data, int32_t n, double px, double py, double rx, double ry) {
  AttackEvent::construct();
  spawnAtk = data;
  atkCount = n;
  xPos = px;
  yPos = py;
  xRand = rx;
  yRand = ry;
}

double AttackSpawnAreaEvent::nearestDistance(double px, double py,
                                             const std::vector<std::pair<double, double>>& points) {
  double nearest = 9999999;
  for (const auto& p : points) {
    double dx = p.first - px;
    double dy = p.second - py;
    double d = std::sqrt(dx * dx + dy * dy);
    if (d < nearest) nearest = d;
  }
  return nearest;
}

void AttackSpawnAreaEvent::trigger(GlurbCharacter* character, Attack* attack, GlurbCharacter*) {
  if (atkCount < 1 || !spawnAtk) return;
  // Holds only the random offsets; the fixed offset is the same for the whole batch, so leaving it
  // out does not change the distances.
  std::vector<std::pair<double, double>> placed;
  auto draw = [this] {
    double px = PmG::random->float_(-xRand, xRand);
    double py = PmG::random->float_(-yRand, yRand);
    return std::make_pair(px, py);
  };
  for (int32_t i = 0; i < atkCount; ++i) {
    Attack* a = Attack::spawn(character, attack, spawnAtk);
    a->set_x(attack->flipX ? a->x - xPos : a->x + xPos);
    a->set_y(a->y + yPos);
    std::pair<double, double> p;
    if (placed.empty()) {
      p = draw();
    } else {
      auto p1 = draw();
      double d1 = nearestDistance(p1.first, p1.second, placed);
      auto p2 = draw();
      double d2 = nearestDistance(p2.first, p2.second, placed);
      // With (0, 0) placed, candidates (3, 4) and (6, 8) lie 5 and 10 away, so the second wins; a
      // tie keeps the first.
      p = d2 > d1 ? p2 : p1;
    }
    a->set_x(a->x + p.first);
    a->set_y(a->y + p.second);
    placed.push_back(p);
  }
}
