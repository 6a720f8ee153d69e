#pragma once
// CharacterDataMap: the glurb roster. Read once per run, on first use, from the roster file
// "assets/characters/characters.xml" in the asset library; holds every entry in file order (the
// position is the roster index) and by name, counts them and answers the roster subsets.
//
// The loader checks at load what the glurbs would otherwise only find out in a match: a dance
// animation needs a speed above 0 (its length is frames / speed), and an entry whose jump script is
// one of the known scripts gives every argument that script reads, of the kind it reads. The shared
// roster (`get_Instance`) is also checked against the attack scripts and the attack file
// (`AttackFunctions::checkRoster`). A failed load raises pm::Error with the message and leaves no
// roster (the next request reads again).
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/Object.h"
#include "core/Ref.h"
#include "game/CharacterData.h"
#include "game/enums/GlurbSubset.h"

namespace platform {
class XmlNode;
}

class CharacterDataMap : public pm::Object {
  PM_CLASS(CharacterDataMap)
 public:
  static const char* const FILE;

  // Entries by name (of two with one name, the later) and in file order.
  std::map<std::string, pm::Ref<CharacterData>> map;
  std::vector<pm::Ref<CharacterData>> array;

  // Builds the roster from the given XML text, or from the roster file of the asset library.
  void construct(const std::optional<std::string>& xml = std::nullopt);

  // The roster, loaded on first use.
  static CharacterDataMap* get_Instance();
  static int32_t get_Count();
  // The roster indices a subset stands for, as a new list (Custom: its own indices, unchecked).
  static std::shared_ptr<std::vector<int32_t>> GetCharArray(const GlurbSubset& subset);

  // A roster read from XML text (tests and tools); raises as loading does.
  static pm::Ref<CharacterDataMap> fromXml(std::string_view xml);
  // Replaces the shared roster (null: the next request loads the file again).
  static void setInstance(const pm::Ref<CharacterDataMap>& roster);

  // The entry at a roster index, or null.
  CharacterData* at(int32_t index) const;
  std::shared_ptr<std::vector<int32_t>> subset(const GlurbSubset& subset) const;

  // Lenient number reading of the data files: an integer is "0x" + hex digits or the leading
  // decimal integer (optional blanks and sign), kept to 32 bits, 0 when there is none; a decimal
  // is the leading floating-point number, not-a-number when there is none (LevelUtil's tryParseInt
  // and parseActionDecimal: the stage files read numbers by the same rules).
  static int32_t readInt(std::string_view text);
  static double readFloat(std::string_view text);

 private:
  static pm::Ref<CharacterDataMap> _instance;
  void loadData(const std::optional<std::string>& text);
  pm::Ref<CharacterData> loadCharacter(const platform::XmlNode& node);
  static std::shared_ptr<GlurbArgMap> loadArgs(const std::vector<pm::Ref<platform::XmlNode>>& elements,
                                               const std::string& name);
  static void checkScripts(const CharacterData& data);
};
