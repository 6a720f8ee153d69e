#pragma once
// AttackDataMap: the table of attack definitions by name, read once per run, on first use, from
// the attack file "assets/attacks/attacks.xml" of the asset library, then kept.
//
// The file's root `attacks` holds one `attack` element per definition; its attributes are the
// definition's single values (name and spriteSheet required, the rest with defaults), its `frame`
// children the animation, its `grab` children the grab path, and its `startEvents`, `tickEvents`,
// `collideEvents`, `deathEvents` and `expireEvents` children the event lists. Numbers are read
// leniently as in the roster ("22p" is 22, "=80" is 0, "0x" hex); booleans must be exactly "true"
// or "false". Events are read in a second pass, so an event may name any definition of the file.
//
// Beyond the file's own rules, the loader refuses at load what would otherwise only fail in a
// match: an event that names an attack the file does not define, and a particle size outside 0-4.
// A failed load raises pm::Error and leaves no table.
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "core/Object.h"
#include "core/Ref.h"
#include "game/AttackData.h"

namespace platform {
class XmlNode;
}

class AttackDataMap : public pm::Object {
  PM_CLASS(AttackDataMap)
 public:
  static const char* const FILE;
  // The most attacks or particles one event may make at once (the shipped ones make at most 20): a
  // larger count is refused when the file is read, since it would stall the match when it fires.
  static constexpr int32_t MAX_COUNT = 1000;

  std::map<std::string, pm::Ref<AttackData>> map;

  // Builds the table from the given XML text, or from the attack file of the asset library.
  void construct(const std::optional<std::string>& xml = std::nullopt);

  // The table, loaded on first use.
  static AttackDataMap* get_Instance();
  // A table read from XML text (tests and tools); raises as loading does.
  static pm::Ref<AttackDataMap> fromXml(std::string_view xml);
  // Replaces the shared table (null: the next request loads the file again).
  static void setInstance(const pm::Ref<AttackDataMap>& table);

  // The definition of that name, or null.
  AttackData* get(const std::string& name) const;

  // "true" or "false" exactly; anything else raises "invalid boolean".
  static bool stringToBool(const std::string& text);
  // Builds the event of one event element and appends it to the list; nothing for an element of
  // another name. Raises for a name that matches no definition and for a bad particle size.
  void parseEvent(const platform::XmlNode& element, AttackData::EventList& list);

 private:
  static pm::Ref<AttackDataMap> _instance;
  void loadData(const std::optional<std::string>& text);
  // The definition an event names (which must exist).
  AttackData* target(const platform::XmlNode& element);
};
