/*
 * Turns the attack XML into a table of AttackData keyed by name, and serves one shared table that
 * is loaded on first use. Loading makes two passes over the same elements: the first creates the
 * definitions with their plain values, and the second parses their event lists, so an event can
 * name an attack that stands later in the text, or its own. An error in either pass empties the
 * table and is thrown on, so a partly read table is never left behind.
 */
#include "game/AttackDataMap.h"

#include "core/Error.h"
#include "game/CharacterDataMap.h"
#include "game/MoveCommand.h"
#include "game/attackEvents/AttackLifetimeRandomnessEvent.h"
#include "game/attackEvents/AttackParticleEvent.h"
#include "game/attackEvents/AttackScreenshakeEvent.h"
#include "game/attackEvents/AttackSoundEvent.h"
#include "game/attackEvents/AttackSpawnAreaEvent.h"
#include "game/attackEvents/AttackSpawnEvent.h"
#include "game/attackEvents/AttackSpawnLineEvent.h"
#include "game/attackEvents/AttackSpawnPosEvent.h"
#include "game/attackEvents/AttackSpawnRandomEvent.h"
#include "game/attackEvents/AttackTeleportEvent.h"
#include "game/attackEvents/AttackVelocityChangeEvent.h"
#include "game/glurbLevel/LevelXml.h"
#include "platform/assets/Assets.h"
#include "platform/xml/Xml.h"
#include "platform/xml/XmlNode.h"

PM_CLASS_DEF(AttackDataMap, pm::Object, "AttackDataMap")

const char* const AttackDataMap::FILE = "assets/attacks/attacks.xml";
// Null until get_Instance() or setInstance() stores a table.
pm::Ref<AttackDataMap> AttackDataMap::_instance;

namespace {

// These three helpers have no fallback value: what LevelXml::att returns goes straight to the
// reader. Event and grab attributes use them, while an attack's own attributes go through the
// lambdas in loadData, which supply defaults.
int32_t intOf(const platform::XmlNode& e, const std::string& attr) {
  return CharacterDataMap::readInt(LevelXml::att(e, attr));
}
double floatOf(const platform::XmlNode& e, const std::string& attr) {
  return CharacterDataMap::readFloat(LevelXml::att(e, attr));
}
bool boolOf(const platform::XmlNode& e, const std::string& attr) {
  return AttackDataMap::stringToBool(LevelXml::att(e, attr));
}
// A count of things an event makes each time it fires.
int32_t countOf(const platform::XmlNode& e, const std::string& attr) {
  int32_t n = intOf(e, attr);
  // A count equal to MAX_COUNT passes and one more throws, which bounds the work a single event
  // can ask for each time it fires.
  if (n > AttackDataMap::MAX_COUNT)
    throw pm::Error(e.name() + " " + attr + " " + std::to_string(n) + " is more than " +
                    std::to_string(AttackDataMap::MAX_COUNT));
  return n;
}

}  // namespace

void AttackDataMap::construct(const std::optional<std::string>& xml) {
  // Text handed in is loaded directly, and its errors pass through as they are; only the branch
  // below adds the file's location to them.
  if (xml) {
    loadData(xml);
    return;
  }
  // Read from the data folder: a fault names the file and where it was looked for.
  const std::string where = platform::Assets::root() + "/" + FILE;
  auto text = platform::Assets::getText(FILE);
  if (!text) throw pm::Error(std::string("The attack file is missing or cannot be read: ") + where);
  try {
    loadData(text);
  } catch (const pm::Error& e) {
    // The inner message is kept at the end, so an error in an event reads as the file, then the
    // reason, then the attack's name.
    throw pm::Error("The attack file " + where + " is damaged: " + e.what());
  }
}

// If the load throws, _instance stays null and the next call tries again. The returned pointer
// does not own the table, so it should not be kept across a setInstance() that may release the
// table.
AttackDataMap* AttackDataMap::get_Instance() {
  if (!_instance) {
    auto table = pm::make<AttackDataMap>();  // stored only once the load has succeeded
    _instance = table;
  }
  return _instance.get();
}

// Builds a separate table and leaves the shared one alone; the caller's reference keeps it alive.
// It becomes the shared table only through setInstance().
pm::Ref<AttackDataMap> AttackDataMap::fromXml(std::string_view xml) {
  return pm::make<AttackDataMap>(std::optional<std::string>(std::string(xml)));
}

// A null reference makes the next get_Instance() load from the file again.
void AttackDataMap::setInstance(const pm::Ref<AttackDataMap>& table) { _instance = table; }

AttackData* AttackDataMap::get(const std::string& name) const {
  // Uses find rather than operator[], so asking for an unknown name returns null without adding an
  // empty entry to the table.
  auto it = map.find(name);
  return it == map.end() ? nullptr : it->second.get();
}

// The match is exact and case-sensitive: "True", "1" or an empty text throws instead of counting
// as a value.
bool AttackDataMap::stringToBool(const std::string& text) {
  if (text == "true") return true;
  if (text == "false") return false;
  throw pm::Error("invalid boolean");
}

void AttackDataMap::loadData(const std::optional<std::string>& text) {
  if (!text) throw pm::Error("attacks xml is null");
  pm::Ref<platform::XmlNode> doc = platform::Xml::parse(*text);
  pm::Ref<platform::XmlNode> root = doc->firstElement("attacks");
  if (!root) throw pm::Error("no attacks xml node");
  std::vector<pm::Ref<platform::XmlNode>> attacks = root->elements("attack");
  // One try block spans both passes, because a failure in the second would otherwise leave
  // definitions in the table without all their events.
  try {
    for (const auto& e : attacks) {
      auto d = pm::make<AttackData>();
      auto nameAttr = e->get("name");
      if (!nameAttr) throw pm::Error("attack has no name!");
      d->name = *nameAttr;
      auto sheet = e->get("spriteSheet");
      if (!sheet) throw pm::Error("attack " + d->name + " is missing a spritesheet");
      d->spriteSheet = *sheet;
      // The fallback applies only when the attribute is absent. One that is present goes to its
      // reader, so a misspelt boolean is an error and does not quietly become the default.
      auto readInt = [&](const char* attr, int32_t& field, int32_t fallback) {
        auto v = e->get(attr);
        field = v ? CharacterDataMap::readInt(*v) : fallback;
      };
      auto readFloat = [&](const char* attr, double& field, double fallback) {
        auto v = e->get(attr);
        field = v ? CharacterDataMap::readFloat(*v) : fallback;
      };
      auto readBool = [&](const char* attr, bool& field, bool fallback) {
        auto v = e->get(attr);
        field = v ? stringToBool(*v) : fallback;
      };
      // An attack that gives only its name and sprite sheet ends up with sprite width 8, the
      // single frame 0, a 6 by 6 hit box offset by 1 and 1, and lifeTime 1. It is lethal and has
      // every other flag off.
      readInt("spriteWidth", d->spriteWidth, 8);
      for (const auto& f : e->elements("frame")) d->animFrames.push_back(intOf(*f, "id"));
      // The frame list is never left empty, so code that uses it can count on a first frame.
      if (d->animFrames.empty()) d->animFrames.push_back(0);
      readInt("animSpeed", d->animSpeed, 1);
      readInt("width", d->width, 6);
      readInt("height", d->height, 6);
      readInt("offsetX", d->offsetX, 1);
      readInt("offsetY", d->offsetY, 1);
      readBool("isLethal", d->isLethal, true);
      readBool("isAttachedToParent", d->isAttachedToParent, false);
      readBool("characterIsParent", d->characterIsParent, false);
      readBool("inheritsVelocity", d->inheritsVelocity, false);
      readBool("collides", d->collides, false);
      readBool("slides", d->slides, false);
      readBool("dies", d->dies, false);
      readFloat("friction", d->friction, 0);
      readFloat("elasticity", d->elasticity, 0);
      readInt("characterOffsetX", d->characterOffsetX, 0);
      readInt("characterOffsetY", d->characterOffsetY, 0);
      readFloat("lifeTime", d->lifeTime, 1);
      readFloat("knockBackX", d->knockBackX, 0);
      readFloat("knockBackY", d->knockBackY, 0);
      readFloat("knockBackCooldown", d->knockBackCooldown, 0);
      readBool("knockBackSelf", d->knockBackSelf, false);
      readFloat("stunTime", d->stunTime, 0);
      readFloat("interruptTime", d->interruptTime, 0);
      readInt("gravity", d->gravity, 0);
      readInt("velocityX", d->velocityX, 0);
      readInt("velocityY", d->velocityY, 0);
      readBool("offsetEnemyOnHit", d->offsetEnemyOnHit, false);
      readFloat("offsetEnemyX", d->offsetEnemyX, 0);
      readFloat("offsetEnemyY", d->offsetEnemyY, 0);
      readBool("isSolid", d->isSolid, false);
      readBool("immovable", d->immovable, false);

      auto commands = std::make_shared<std::vector<pm::Ref<MoveCommand>>>();
      for (const auto& g : e->elements("grab")) {
        // Each value is read into a local first, which fixes the reading order. The order in which
        // C++ evaluates call arguments is unspecified, so with several bad attributes the one
        // reported could otherwise vary. The event branches with several attributes do the same.
        double xSpeed = floatOf(*g, "xSpeed");
        double ySpeed = floatOf(*g, "ySpeed");
        double time = floatOf(*g, "time");
        double xAccel = floatOf(*g, "xAccel");
        double yAccel = floatOf(*g, "yAccel");
        int32_t xMode = intOf(*g, "xMode");
        int32_t yMode = intOf(*g, "yMode");
        // Unlike stringToBool, this comparison does not throw: any text other than exactly "true"
        // means false.
        bool flips = LevelXml::att(*g, "flips") == "true";
        commands->push_back(pm::make<MoveCommand>(0, xSpeed, ySpeed, time, xAccel, yAccel, xMode, yMode, flips));
      }
      if (!commands->empty()) d->grabEnemy = commands;
      // A later attack of the same name replaces the earlier one. No event exists yet at this
      // point, so none can be left pointing at the replaced definition.
      map[d->name] = d;
    }

    // From here on the table gains no entries and replaces none, so the plain pointers that events
    // take from it stay valid for as long as the table holds the definitions.
    for (const auto& e : attacks) {
      AttackData* d = get(*e->get("name"));
      // Pairs each holder element's name with the list it fills, so one loop serves all five. The
      // references point into d and live only for this turn of the loop.
      struct ListOf {
        const char* element;
        AttackData::EventList& list;
      } lists[] = {{"startEvents", d->startEvents},
                   {"tickEvents", d->tickEvents},
                   {"collideEvents", d->collideEvents},
                   {"deathEvents", d->deathEvents},
                   {"expireEvents", d->expireEvents}};
      for (ListOf& l : lists) {
        // When two elements share a name, both turns fetch the same surviving definition. Clearing
        // first means the later element's events replace the earlier one's instead of being added
        // to them, in line with its plain values.
        l.list.clear();
        auto holder = e->firstElement(l.element);
        if (!holder) continue;
        for (const auto& ev : holder->elements()) {
          try {
            parseEvent(*ev, l.list);
          } catch (const pm::Error& err) {
            // parseEvent does not know which attack it is working for, so the name is added here,
            // as in "attackEvent names an attack that does not exist: spark (in attack bolt)".
            throw pm::Error(std::string(err.what()) + " (in attack " + d->name + ")");
          }
        }
      }
    }
  } catch (...) {
    // Drops the definitions that were read well along with the bad one, then passes the same
    // exception on to the caller.
    map.clear();
    throw;
  }
}

// Works only once the first pass has filled the table. It throws on an unknown name, so the
// spawning events below are never built with a null definition.
AttackData* AttackDataMap::target(const platform::XmlNode& e) {
  std::string name = LevelXml::att(e, "attack");
  AttackData* d = get(name);
  if (!d) throw pm::Error(e.name() + " names an attack that does not exist: " + name);
  return d;
}

// The element's name picks the event class, and the event is appended, so a list keeps the order
// of the XML. A new kind of event needs a branch here.
void AttackDataMap::parseEvent(const platform::XmlNode& e, AttackData::EventList& list) {
  const std::string& kind = e.name();
  pm::Ref<AttackEvent> event;
  if (kind == "attackEvent") {
    AttackData* d = target(e);
    event = pm::make<AttackSpawnEvent>(d);
  } else if (kind == "attackPosEvent") {
    AttackData* d = target(e);
    double xOffset = floatOf(e, "xOffset");
    double yOffset = floatOf(e, "yOffset");
    event = pm::make<AttackSpawnPosEvent>(d, xOffset, yOffset);
  } else if (kind == "attackRandomEvent") {
    AttackData* d = target(e);
    double xOffset = floatOf(e, "xOffset");
    double yOffset = floatOf(e, "yOffset");
    double xRandomness = floatOf(e, "xRandomness");
    double yRandomness = floatOf(e, "yRandomness");
    event = pm::make<AttackSpawnRandomEvent>(d, xOffset, yOffset, xRandomness, yRandomness);
  } else if (kind == "attackLineEvent") {
    AttackData* d = target(e);
    // Goes through countOf, not intOf, because it sets how many attacks one firing makes; the area
    // event's count and the particle event's number have the same ceiling.
    int32_t count = countOf(e, "count");
    double xStart = floatOf(e, "xStart");
    double yStart = floatOf(e, "yStart");
    double xLine = floatOf(e, "xLine");
    double yLine = floatOf(e, "yLine");
    // This must be spelled "true" or "false", as boolOf throws on other text.
    bool useVelocity = boolOf(e, "useVelocity");
    event = pm::make<AttackSpawnLineEvent>(d, count, xStart, yStart, xLine, yLine, useVelocity);
  } else if (kind == "attackAreaEvent") {
    AttackData* d = target(e);
    int32_t count = countOf(e, "count");
    double xOffset = floatOf(e, "xOffset");
    double yOffset = floatOf(e, "yOffset");
    double xRandomness = floatOf(e, "xRandomness");
    double yRandomness = floatOf(e, "yRandomness");
    event = pm::make<AttackSpawnAreaEvent>(d, count, xOffset, yOffset, xRandomness, yRandomness);
  } else if (kind == "attackVelChangeEvent") {
    double xVelocity = floatOf(e, "xVelocity");
    double yVelocity = floatOf(e, "yVelocity");
    double xRandomness = floatOf(e, "xRandomness");
    double yRandomness = floatOf(e, "yRandomness");
    event = pm::make<AttackVelocityChangeEvent>(xVelocity, yVelocity, xRandomness, yRandomness);
  } else if (kind == "teleportEvent") {
    double stun = floatOf(e, "stun");
    double turnStun = floatOf(e, "turnStun");
    double offsetX = floatOf(e, "offsetX");
    double offsetY = floatOf(e, "offsetY");
    event = pm::make<AttackTeleportEvent>(stun, turnStun, offsetX, offsetY);
  } else if (kind == "attackLifeRandom") {
    event = pm::make<AttackLifetimeRandomnessEvent>(floatOf(e, "randomness"));
  } else if (kind == "particleEvent") {
    int32_t number = countOf(e, "number");
    double lifetime = floatOf(e, "lifetime");
    int32_t color = intOf(e, "color");
    int32_t size = intOf(e, "size");
    int32_t xMode = intOf(e, "xMode");
    int32_t yMode = intOf(e, "yMode");
    bool xInherit = boolOf(e, "xInherit");
    bool yInherit = boolOf(e, "yInherit");
    double xRandomness = floatOf(e, "xRandomness");
    double yRandomness = floatOf(e, "yRandomness");
    double xVelocity = floatOf(e, "xVelocity");
    double yVelocity = floatOf(e, "yVelocity");
    double gravity = floatOf(e, "gravity");
    // A particle takes sizes 1 to 4 (0 for a random one); anything else would fail in the match.
    if (size < 0 || size > 4) throw pm::Error("only particle sizes 1-4 are valid (particleEvent size " +
                                              std::to_string(size) + ")");
    event = pm::make<AttackParticleEvent>(number, lifetime, color, size, xMode, yMode, xInherit, yInherit,
                                          xRandomness, yRandomness, xVelocity, yVelocity, gravity);
  } else if (kind == "screenshakeEvent") {
    double duration = floatOf(e, "duration");
    double intensity = floatOf(e, "intensity");
    event = pm::make<AttackScreenshakeEvent>(duration, intensity);
  } else if (kind == "soundEvent") {
    // The attribute holds a bare name without folder or extension: "hit" becomes
    // "assets/Sound/wav/hit.wav".
    event = pm::make<AttackSoundEvent>("assets/Sound/wav/" + LevelXml::att(e, "sound") + ".wav");
  }
  // An element whose name matches no branch leaves event null and adds nothing to the list.
  if (event) list.push_back(event);
}
