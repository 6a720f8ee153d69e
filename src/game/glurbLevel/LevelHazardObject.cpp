#include "game/glurbLevel/LevelHazardObject.h"

#include <cmath>

#include "game/glurbLevel/LevelUtil.h"
#include "game/glurbLevel/LevelXml.h"

PM_CLASS_DEF(LevelHazardObject, LevelObject, "glurbLevel.LevelHazardObject")

namespace {
// An amount that is not a number pushes or launches at 0 (a NaN velocity would lose the glurb).
double amount(const platform::XmlNode& e, const std::string& name) {
  double v = LevelUtil::parseFloatOrNaN(LevelXml::att(e, name));
  return std::isnan(v) ? 0 : v;
}
}  // namespace

void LevelHazardObject::parseHazardType(const platform::XmlNode& e) {
  if (auto v = e.get("stuntime")) _stunTime = LevelUtil::tryParseFloat(*v);
  if (auto v = e.get("solid")) _separate = *v != "false";
  if (auto v = e.get("interrupt")) _interrupt = LevelXml::lower(*v) == "true";
  std::string type = LevelXml::att(e, "type");
  if (type == "knockback") {
    HazardType t;
    t.kind = HazardType::Knockback;
    t.speed = amount(e, "amount");
    _type = t;
  } else if (type == "launcher") {
    HazardType t;
    t.kind = HazardType::Launcher;
    t.vx = amount(e, "amountX");
    t.vy = amount(e, "amountY");
    _type = t;
  } else if (type == "respawn") {
    HazardType t;
    auto points = e.elements("point");
    t.kind = points.empty() ? HazardType::RandomRespawn : HazardType::Respawn;
    for (const auto& p : points) {
      PmPoint* pt = LevelUtil::getPoint(*p);
      t.points.push_back({pt->x, pt->y});
      pt->put();
    }
    _type = t;
  }
}

void LevelHazardObject::knockback(double gx, double gy, double hx, double hy, double& vx, double& vy, double speed) {
  double dx = gx - hx, dy = gy - hy;
  // P: D turned by a quarter turn, scaled to length 1.
  double px = dy, py = -dx;
  double len = std::sqrt(px * px + py * py);
  if (len != 0) {
    px = px * (1 / len);
    py = py * (1 / len);
  }
  double s = vx * px + vy * py;
  // P scaled to length s (a unit vector: multiply by s).
  double plen = std::sqrt(px * px + py * py);
  if (plen != 0) {
    px = px * (s / plen);
    py = py * (s / plen);
  }
  double dlen = std::sqrt(dx * dx + dy * dy);
  if (dlen != 0) {
    dx = dx * (speed / dlen);
    dy = dy * (speed / dlen);
  }
  vx = dx + px;
  vy = dy + py;
}
