/*
 * Turns a motion element of a stage into a running motion object. A table maps each type name to a
 * maker that reads the attributes and constructs the motion; it starts with the built-in types,
 * and registerMotion adds more. parseMotion looks the type up there, runs the maker and then
 * applies the element's active attribute, so makers need not handle it.
 */
#include "game/glurbLevel/GlurbMotions.h"

#include <cmath>

#include "core/Error.h"
#include "game/glurbLevel/CircleMotion.h"
#include "game/glurbLevel/DisappearMotion.h"
#include "game/glurbLevel/FidgetMotion.h"
#include "game/glurbLevel/GravityMotion.h"
#include "game/glurbLevel/GravityVelocityMotion.h"
#include "game/glurbLevel/LevelUtil.h"
#include "game/glurbLevel/LevelXml.h"
#include "game/glurbLevel/OneShotMotion.h"
#include "game/glurbLevel/TrackMotion.h"
#include "pebblemint/tweens/PmTween.h"

using platform::XmlNode;

namespace {

double num(const XmlNode& e, const std::string& name) { return LevelUtil::parseFloatOrNaN(LevelXml::att(e, name)); }

// Only an absent attribute becomes 0; one that is present, even empty, goes through the parser.
double optNum(const XmlNode& e, const std::string& name) {
  auto v = e.get(name);
  return v ? LevelUtil::parseFloatOrNaN(*v) : 0;
}

pm::Ref<GlurbMotion> makeTrack(const XmlNode& e) {
  double runLength = 5;
  bool isDuration = true;
  // A duration wins over a speed when both are given; with neither, the run length is a duration
  // of 5.
  if (auto d = e.get("duration")) {
    runLength = LevelUtil::parseFloatOrNaN(*d);
  } else if (auto s = e.get("speed")) {
    runLength = LevelUtil::parseFloatOrNaN(*s);
    isDuration = false;
  }
  std::string loop = LevelXml::att(e, "loop");
  int32_t type = PmTween::ONESHOT;
  // Three words select LOOPING, but "repeat" also makes the last constructor argument false below.
  // An unrecognised word stays ONESHOT.
  if (loop == "loop" || loop == "repeat" || loop == "true") type = PmTween::LOOPING;
  else if (loop == "persist") type = PmTween::PERSIST;
  else if (loop == "pingpong") type = PmTween::PINGPONG;
  std::vector<std::pair<double, double>> points;
  for (const auto& t : e.elements("track")) points.push_back({num(*t, "x"), num(*t, "y")});
  return pm::make<TrackMotion>(points, runLength, isDuration, type, loop != "repeat");
}

std::map<std::string, GlurbMotions::Maker> builtInMotions() {
  std::map<std::string, GlurbMotions::Maker> m;
  m["circle"] = [](const XmlNode& e) -> pm::Ref<GlurbMotion> {
    // Reading into locals fixes the order of the reads, which would be unspecified among the
    // arguments of one call.
    double radius = num(e, "radius");
    double speed = num(e, "speed");
    double start = num(e, "start");
    return pm::make<CircleMotion>(radius, speed, start);
  };
  m["disappear"] = [](const XmlNode&) -> pm::Ref<GlurbMotion> { return pm::make<DisappearMotion>(); };
  m["fidget"] = [](const XmlNode& e) -> pm::Ref<GlurbMotion> {
    int32_t shakeX = LevelUtil::tryParseInt(LevelXml::att(e, "shakeX"));
    int32_t shakeY = LevelUtil::tryParseInt(LevelXml::att(e, "shakeY"));
    double chance = num(e, "shakeChance");
    return pm::make<FidgetMotion>(shakeX, shakeY, chance);
  };
  m["gravity"] = [](const XmlNode& e) -> pm::Ref<GlurbMotion> { return pm::make<GravityMotion>(num(e, "gravity")); };
  m["gravityVelocity"] = [](const XmlNode& e) -> pm::Ref<GlurbMotion> {
    double xv = optNum(e, "xVelocity");
    double yv = optNum(e, "yVelocity");
    double xr = optNum(e, "xRandom");
    double yr = optNum(e, "yRandom");
    double g = num(e, "gravity");
    return pm::make<GravityVelocityMotion>(g, xv, yv, xr, yr);
  };
  m["oneShot"] = [](const XmlNode& e) -> pm::Ref<GlurbMotion> {
    double xv = num(e, "xVelocity");
    double yv = num(e, "yVelocity");
    double d = num(e, "duration");
    return pm::make<OneShotMotion>(xv, yv, d);
  };
  m["track"] = makeTrack;
  return m;
}

}  // namespace

std::map<std::string, GlurbMotions::Maker>& GlurbMotions::registry() {
  // Filled on first use, so a registration made during static initialisation already finds the
  // built-in types.
  static std::map<std::string, Maker> r = builtInMotions();
  return r;
}

void GlurbMotions::registerMotion(const std::string& type, Maker maker) {
  // Built-in names count as taken too, and the throw comes before the table changes.
  if (registry().count(type)) throw pm::Error("A stage motion type is registered twice: " + type);
  registry()[type] = std::move(maker);
}

bool GlurbMotions::hasMotion(const std::string& type) { return registry().count(type) > 0; }

// Returns null for an unknown type or when the maker makes nothing, so callers must test the
// result.
pm::Ref<GlurbMotion> GlurbMotions::parseMotion(const XmlNode& element) {
  std::string type = LevelXml::att(element, "type");
  auto it = registry().find(type);
  if (it == registry().end()) return nullptr;
  pm::Ref<GlurbMotion> motion = it->second(element);
  if (!motion) return nullptr;
  auto active = element.get("active");
  // Motions run from construction, so an absent attribute leaves this one running. The match is
  // exact: "false", "TRUE" and an empty value all stop it.
  if (active && *active != "true") motion->stop();
  return motion;
}
