#pragma once
// LevelDataMap: the stage list. At start-up loadLevelData lists the folders of "assets/levels/"
// (in one order on every machine, sortFolderNames), reads each folder's level.xml, or else its packed
// level.vpx, into a stage record, and checks every record by building its stage and each of its
// prefab templates offline. A folder that is not a stage, or whose files are faulty in any way, is
// skipped with the trace line "<name> is not a valid level" and the reason. Each record keeps the
// digest of its stage file, read once here. The list keeps what
// listing needs (names, flavour texts, music), not the stage texts, and lives for the whole run.
#include <optional>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/glurbLevel/LevelData.h"
#include "game/networking/StageFolders.h"
#include "platform/xml/XmlNode.h"

class LevelDataMap {
 public:
  static constexpr const char* LEVELS = "assets/levels/";

  static std::optional<std::vector<pm::Ref<LevelData>>> _array;
  static bool _loading;

  static void loadLevelData();
  // The stage list's order of folder names: by their lower-cased names (ASCII letters), names equal
  // so by their bytes ("Dup" before "dup"). One order whatever order the file system lists them in,
  // so machines with the same folders hold the same list.
  static void sortFolderNames(std::vector<std::string>& names);
  // The stage list (loaded on first use).
  static const std::vector<pm::Ref<LevelData>>& get_array();
  // The stage list as machines that play online together compare it: each stage's folder name and
  // its file's digest, in the list's order (loaded on first use).
  static StageFolders stageFolders();
  // The record of a folder read from level.xml / level.vpx; raises pm::Error when it is faulty.
  // `level`, when given, receives the file's `level` element (the record does not keep it).
  static pm::Ref<LevelData> loadData(const std::string& name, pm::Ref<platform::XmlNode>* level = nullptr);
  static pm::Ref<LevelData> loadPackedData(const std::string& name, pm::Ref<platform::XmlNode>* level = nullptr);
  static pm::Ref<LevelData> loadLevelXml(const std::string& folder, const pm::Ref<platform::XmlNode>& document,
                                         bool packed);
  // Forgets the list (tests).
  static void reset();
};
