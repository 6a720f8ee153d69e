/*
 * Turns the roster XML into CharacterData entries and answers queries on them. The constructor
 * passes the given text or the file's text to loadData, which makes one entry per element through
 * loadCharacter; that in turn reads typed arguments with loadArgs and ends with checkScripts. An
 * error raised on the way abandons the whole load, so no half-read roster is kept. get_Instance
 * adds the attack check and only then shares the result; get_Count and GetCharArray go through it,
 * so either can trigger the first load.
 */
#include "game/CharacterDataMap.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <set>

#include "core/Error.h"
#include "game/AttackDataMap.h"
#include "game/AttackFunctions.h"
#include "game/glurbLevel/LevelUtil.h"
#include "platform/assets/Assets.h"
#include "platform/xml/Xml.h"
#include "platform/xml/XmlNode.h"

PM_CLASS_DEF(CharacterDataMap, pm::Object, "CharacterDataMap")

const char* const CharacterDataMap::FILE = "assets/characters/characters.xml";
// Null until get_Instance has loaded and checked a roster or setInstance has stored one; while it
// is null, the next request loads the file.
pm::Ref<CharacterDataMap> CharacterDataMap::_instance;

namespace {

const std::string kSoundDir = "assets/Sound/wav/";

std::string soundPath(const std::string& name) { return kSoundDir + name + ".wav"; }

// A required attribute: its absence fails as the XML accessor does.
std::string att(const platform::XmlNode& node, const std::string& attr) {
  auto v = node.get(attr);
  if (!v) throw pm::Error(node.name() + " is missing attribute " + attr);
  return *v;
}


}  // namespace

int32_t CharacterDataMap::readInt(std::string_view t) { return LevelUtil::tryParseInt(std::string(t)); }

double CharacterDataMap::readFloat(std::string_view t) { return LevelUtil::parseActionDecimal(std::string(t)); }

// With text given, a fault is raised as it is; only the path through the file adds the file's
// location to the message.
void CharacterDataMap::construct(const std::optional<std::string>& xml) {
  if (xml) {
    loadData(xml);
    return;
  }
  // Read from the data folder: a fault names the file and where it was looked for.
  const std::string where = platform::Assets::root() + "/" + FILE;
  auto text = platform::Assets::getText(FILE);
  if (!text) throw pm::Error(std::string("The roster file is missing or cannot be read: ") + where);
  try {
    loadData(text);
  } catch (const pm::Error& e) {
    throw pm::Error("The roster file " + where + " is damaged: " + e.what());
  }
}

CharacterDataMap* CharacterDataMap::get_Instance() {
  if (!_instance) {
    // Stored only once the load has succeeded, and the attack scripts the entries name have found
    // their arguments and attack definitions (what a match would otherwise meet at a first attack).
    auto roster = pm::make<CharacterDataMap>();
    AttackFunctions::checkRoster(*roster, *AttackDataMap::get_Instance());
    _instance = roster;
  }
  return _instance.get();
}

int32_t CharacterDataMap::get_Count() { return static_cast<int32_t>(get_Instance()->array.size()); }

std::shared_ptr<std::vector<int32_t>> CharacterDataMap::GetCharArray(const GlurbSubset& subset) {
  return get_Instance()->subset(subset);
}

// Stores the roster as it is, without the attack check of get_Instance. Pointers got from the
// former roster last only as long as another reference keeps it alive.
void CharacterDataMap::setInstance(const pm::Ref<CharacterDataMap>& roster) { _instance = roster; }

pm::Ref<CharacterDataMap> CharacterDataMap::fromXml(std::string_view xml) {
  return pm::make<CharacterDataMap>(std::optional<std::string>(std::string(xml)));
}

CharacterData* CharacterDataMap::at(int32_t index) const {
  if (index < 0 || static_cast<size_t>(index) >= array.size()) return nullptr;
  return array[static_cast<size_t>(index)].get();
}

std::shared_ptr<std::vector<int32_t>> CharacterDataMap::subset(const GlurbSubset& s) const {
  if (s.kind == GlurbSubsetKind::Custom)
    return std::make_shared<std::vector<int32_t>>(s.customIndices.begin(), s.customIndices.end());
  auto out = std::make_shared<std::vector<int32_t>>();
  // Null means no filter: kinds without a case below take the whole roster. With the families
  // basic, hat, basic in file order, Small gives 0 and 2.
  const char* family = nullptr;
  switch (s.kind) {
    case GlurbSubsetKind::Small: family = "basic"; break;
    case GlurbSubsetKind::Big: family = "king size"; break;
    case GlurbSubsetKind::Hat: family = "hat"; break;
    case GlurbSubsetKind::Wing: family = "winged"; break;
    default: break;
  }
  for (size_t i = 0; i < array.size(); ++i)
    if (!family || array[i]->family == family) out->push_back(static_cast<int32_t>(i));
  return out;
}

void CharacterDataMap::loadData(const std::optional<std::string>& text) {
  if (!text) throw pm::Error("characters xml is null");
  pm::Ref<platform::XmlNode> doc = platform::Xml::parse(*text);
  pm::Ref<platform::XmlNode> root = doc->firstElement("characters");
  if (!root) throw pm::Error("no characters xml node");
  for (const auto& el : root->elements("character")) {
    pm::Ref<CharacterData> data = loadCharacter(*el);
    // A repeated name replaces the earlier entry here, but the array keeps both, each with its own
    // index.
    map[data->name] = data;
    // Set before the push, while the size still equals the position the entry is about to take:
    // the first gets 0.
    data->index = static_cast<int32_t>(array.size());
    array.push_back(data);
  }
}

// Name, icon, sprite sheet and at least one animation must be given; other attributes of the
// element that are absent leave the default set in CharacterData. The name is read first because
// later messages quote it.
pm::Ref<CharacterData> CharacterDataMap::loadCharacter(const platform::XmlNode& node) {
  auto d = pm::make<CharacterData>();
  auto name = node.get("name");
  if (!name) throw pm::Error("no name in character XML!");
  d->name = *name;
  auto icon = node.get("icon");
  if (!icon) throw pm::Error("character " + d->name + " has no icon!");
  d->icon = readInt(*icon);

  // These helpers touch the field only when the attribute exists. One that exists without a
  // leading number still overwrites the default, with 0 for an integer and not-a-number for a
  // decimal.
  auto intAttr = [&](const char* a, int32_t& field) {
    if (auto v = node.get(a)) field = readInt(*v);
  };
  auto floatAttr = [&](const char* a, double& field) {
    if (auto v = node.get(a)) field = readFloat(*v);
  };
  auto stringAttr = [&](const char* a, std::string& field) {
    if (auto v = node.get(a)) field = *v;
  };
  auto soundAttr = [&](const char* a, std::string& field) {
    if (auto v = node.get(a)) field = soundPath(*v);
  };

  intAttr("particleColor", d->particleColor);
  stringAttr("family", d->family);
  stringAttr("attackType", d->attackType);
  intAttr("range", d->range);
  intAttr("cooldown", d->cooldown);
  stringAttr("nature", d->nature);
  intAttr("spriteWidth", d->spriteWidth);
  intAttr("spriteHeight", d->spriteHeight);
  auto sheet = node.get("spriteSheetName");
  if (!sheet) throw pm::Error("character " + d->name + " is missing a spritesheet name.");
  d->spriteSheetName = *sheet;

  intAttr("width", d->width);
  intAttr("height", d->height);
  intAttr("offsetX", d->offsetX);
  intAttr("offsetY", d->offsetY);
  stringAttr("ghostPng", d->ghostPng);
  intAttr("ghostWidth", d->ghostWidth);
  intAttr("gravity", d->gravity);
  intAttr("walkAccel", d->walkAccel);
  intAttr("walkSpeed", d->walkSpeed);
  intAttr("jumpPower", d->jumpPower);
  floatAttr("airControlMultiplier", d->airControlMultiplier);
  intAttr("jumpBoostPower", d->jumpBoostPower);
  floatAttr("jumpBoostTime", d->jumpBoostTime);
  intAttr("airFriction", d->airFriction);
  intAttr("groundFriction", d->groundFriction);
  intAttr("maxSpeed", d->maxSpeed);
  floatAttr("bounceVelocity", d->bounceVelocity);
  floatAttr("bounciness", d->bounciness);
  intAttr("freefallVelocity", d->freefallVelocity);
  floatAttr("attackDuration", d->attackDuration);
  floatAttr("preAttackDuration", d->preDuration);
  floatAttr("stunAttackDuration", d->stunAttackDuration);
  floatAttr("turnStunAttackDuration", d->turnStunAttackDuration);
  floatAttr("cooldownDuration", d->cooldownDuration);
  stringAttr("attackFunction", d->attackFunction);
  stringAttr("jumpFunction", d->jumpFunction);
  soundAttr("jumpSound", d->jumpSound);
  soundAttr("jumpSecondSound", d->jumpSecondSound);
  soundAttr("landSound", d->landSound);
  soundAttr("skidSound", d->skidSound);

  for (const auto& s : node.elements("sound")) d->attackSounds[att(*s, "key")] = soundPath(att(*s, "name"));

  auto atkArgs = node.elements("atkArg");
  if (!atkArgs.empty()) d->attackArgs = loadArgs(atkArgs, d->name);
  // Without such children the pointer stays null, which checkScripts tests before looking up a
  // key.
  auto jumpArgs = node.elements("jumpArg");
  if (!jumpArgs.empty()) d->jumpArgs = loadArgs(jumpArgs, d->name);

  // A set but empty list marks that no utility animation has been read; a read one is never empty,
  // since an animation without frames is refused. The other thirteen stay unset when absent.
  d->utilityAnim = std::vector<int32_t>{};
  auto animations = node.elements("animation");
  if (animations.empty()) throw pm::Error("no animations in character " + d->name);
  for (const auto& a : animations) {
    std::vector<int32_t> frames;
    for (const auto& f : a->elements("frame")) frames.push_back(readInt(att(*f, "id")));
    if (frames.empty()) throw pm::Error("no animation frames in " + d->name);
    // The pointers aim into the new entry, so the two assignments below fill its fields directly;
    // a second element with the same id overwrites the first.
    auto [list, speed] = d->animationPair(att(*a, "id"));
    if (!list) throw pm::Error("misnamed character animation in " + d->name);
    *list = std::move(frames);
    *speed = readInt(att(*a, "speed"));
  }
  // Still empty means the file gave no utility animation, so a single frame 0 stands in for it.
  if (d->utilityAnim->empty()) d->utilityAnim = std::vector<int32_t>{0};
  // Comes last, as it reads the dance, the jump script name and the jump arguments filled above.
  checkScripts(*d);
  return d;
}

// Builds a map by key, where a repeated key keeps its later value. The declared type decides how
// the text is read: value 5 with type float is stored as a float, and for jump arguments
// checkScripts later compares that kind exactly.
std::shared_ptr<GlurbArgMap> CharacterDataMap::loadArgs(const std::vector<pm::Ref<platform::XmlNode>>& elements,
                                                        const std::string& name) {
  auto out = std::make_shared<GlurbArgMap>();
  for (const auto& el : elements) {
    auto arg = pm::make<GlurbArg>();
    auto key = el->get("key");
    if (!key) throw pm::Error("null arg key in character: " + name);
    auto value = el->get("value");
    if (!value) throw pm::Error("null arg value in character: " + name + ", with key: " + *key);
    auto type = el->get("type");
    if (!type) throw pm::Error("null arg type in character: " + name + ", with key: " + *key);
    if (*type == "float") arg->setFloat(readFloat(*value));
    else if (*type == "int") arg->setInt(readInt(*value));
    else if (*type == "string") arg->setString(*value);
    else throw pm::Error("unsupported attack arg type in character: " + name + ", with key: " + *key);
    // Repetition counts of the attack scripts: an attack makes that many attacks at once.
    static const std::set<std::string> repetitions = {"amount", "beamcount", "sparkamount", "stockmax"};
    // A count equal to the limit passes. The kind is tested first, as int_ is filled from the
    // value only for an int argument.
    if (arg->argType == "int" && repetitions.count(*key) && arg->int_ > AttackDataMap::MAX_COUNT)
      throw pm::Error("attack arg in character: " + name + ", with key: " + *key + " is " +
                      std::to_string(arg->int_) + ", more than " + std::to_string(AttackDataMap::MAX_COUNT));
    (*out)[*key] = arg;
  }
  return out;
}

void CharacterDataMap::checkScripts(const CharacterData& d) {
  // A dance is played for frames / speed seconds: without a positive speed it would never end.
  if (d.danceAnim && d.danceAnimSpeed <= 0)
    throw pm::Error("dance animation of character " + d.name + " needs a speed above 0");
  // The jump scripts read their arguments without defaults.
  struct Key {
    const char* key;
    const char* type;
  };
  // Keys and kinds for each checked jump script; a script that starts reading another argument
  // needs it added here, or its absence goes unnoticed at load.
  static const std::map<std::string, std::vector<Key>> jumpKeys = {
      {"jump", {{"jumpPower", "float"}, {"extraJumps", "int"}, {"boostTime", "float"}}},
      {"bounce", {{"jumpPower", "float"}, {"bouncePower", "float"}, {"bounceMinTime", "float"}}},
      {"flutter",
       {{"jumpPower", "float"}, {"boostTime", "float"}, {"flutterStart", "float"}, {"flutterEnd", "float"},
        {"flutterPower", "float"}}},
      {"hover", {{"jumpPower", "float"}, {"boostTime", "float"}, {"hoverStart", "float"}, {"hoverEnd", "float"}}},
  };
  auto it = jumpKeys.find(d.jumpFunction);
  // A name outside the table passes unchecked, such as the default "glurb".
  if (it == jumpKeys.end()) return;
  for (const Key& k : it->second) {
    // Stays null both when the entry has no jump arguments at all and when this key is lacking, so
    // one test covers both.
    const GlurbArg* arg = nullptr;
    if (d.jumpArgs) {
      auto a = d.jumpArgs->find(k.key);
      if (a != d.jumpArgs->end()) arg = a->second.get();
    }
    if (!arg)
      throw pm::Error("missing jump arg in character: " + d.name + ", with key: " + k.key + " (the " +
                      d.jumpFunction + " jump reads it)");
    // No conversion is made: jumpPower declared as int is refused for the jump script, even though
    // 100 would read as a float.
    if (arg->argType != k.type)
      throw pm::Error("jump arg of the wrong type in character: " + d.name + ", with key: " + k.key +
                      " (needs " + k.type + ")");
  }
}
