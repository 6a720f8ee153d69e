#pragma once
// HazardType: the kind of a stage hazard with its arguments: Stun; Knockback (speed in pixels per
// second, away from the hazard's centre); Launcher (a fixed velocity); Respawn (points, the
// nearest wins); RandomRespawn (a respawn hazard without points).
#include <utility>
#include <vector>

struct HazardType {
  enum Kind { Stun = 0, Knockback = 1, Launcher = 2, Respawn = 3, RandomRespawn = 4 };
  Kind kind = Stun;
  double speed = 0;       // Knockback
  double vx = 0, vy = 0;  // Launcher
  std::vector<std::pair<double, double>> points;  // Respawn
};
