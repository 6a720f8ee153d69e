/*
 * Builds the stage list by reading the stage file of each folder into a LevelData record and
 * keeping the records that pass GlurbLevel::check. loadLevelData drives the load: loadData or
 * loadPackedData reads and digests the file, and both go through loadLevelXml, which fills names,
 * texts and music. The `level` element travels beside the record through an out parameter, just
 * long enough for the check. The finished list sits in the static _array; get_array loads it on
 * first use and later calls return what is there until reset.
 */
#include "game/glurbLevel/LevelDataMap.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "core/Error.h"
#include "core/Trace.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/LevelUtil.h"
#include "game/glurbLevel/LevelXml.h"
#include "game/glurbLevel/StageLimits.h"
#include "platform/assets/Assets.h"
#include "platform/crypto/Digest.h"
#include "platform/fs/FileSystem.h"
#include "platform/xml/Xml.h"

using platform::Assets;
using platform::XmlNode;

// An empty optional means not loaded yet; an empty vector inside it means loading ran and found no
// playable stage, so get_array does not scan again.
std::optional<std::vector<pm::Ref<LevelData>>> LevelDataMap::_array;
bool LevelDataMap::_loading = false;

namespace {

// Clears the loading flag however loading ends.
struct LoadingFlag {
  LoadingFlag() { LevelDataMap::_loading = true; }
  ~LoadingFlag() { LevelDataMap::_loading = false; }
};

// The stage folder as the file system needs it, with the asset root in front: a root of "data"
// gives "data/assets/levels/", an empty root leaves the path relative. Asset ids are built from
// LEVELS without the root.
std::string levelsPath() {
  std::string root = Assets::root();
  if (!root.empty() && root.back() != '/') root += '/';
  return root + LevelDataMap::LEVELS;
}

}  // namespace

void LevelDataMap::reset() {
  _array.reset();
  _loading = false;
}

void LevelDataMap::loadLevelData() {
  LoadingFlag flag;
  // Replaces an earlier list, so references from get_array end here. If listing the directory
  // raises, `names` stays empty and so does the new list.
  _array.emplace();
  std::vector<std::string> names;
  try {
    names = platform::FileSystem::listDirectory(levelsPath());
  } catch (const std::exception& e) {
    PM_TRACE(std::string("no stages: ") + e.what());
  }
  sortFolderNames(names);
  for (const auto& name : names) {
    std::string id = std::string(LEVELS) + name;
    if (!platform::FileSystem::isDirectory(levelsPath() + name)) {
      PM_TRACE(name + " is not a valid level");
      continue;
    }
    // One try per folder: a fault drops that stage alone and the scan goes on.
    try {
      pm::Ref<LevelData> record;
      pm::Ref<XmlNode> level;  // checked, then let go: a match reads the stage again
      // level.xml wins when a folder holds both files; with neither, `record` stays null and the
      // folder is skipped below.
      if (Assets::exists(id + "/level.xml")) record = loadData(name, &level);
      else if (Assets::exists(id + "/level.vpx")) record = loadPackedData(name, &level);
      if (!record) {
        PM_TRACE(name + " is not a valid level");
        continue;
      }
      // The files the record reads itself (the stage select's icon, the music of a plain stage) are
      // looked at for their size only; the stage's own pictures and sounds by the check.
      StageLimits::requireFile(record->getIconPath(), StageLimits::FileKind::Picture);
      // A packed stage carries its music inside level.vpx, whose size loadPackedData has already
      // bounded.
      if (!record->packed)
        StageLimits::requireFile(record->folder + record->music.fileName, StageLimits::FileKind::Sound);
      // The record is added only after the check returns, so a raise here leaves nothing of the
      // stage in the list.
      GlurbLevel::check(record->folder, *level);
      _array->push_back(record);
    } catch (const std::exception& e) {
      PM_TRACE(name + " is not a valid level: " + e.what());
    }
  }
  PM_TRACE("finished loading levels");
}

void LevelDataMap::sortFolderNames(std::vector<std::string>& names) {
  // "beta", "alpha", "Alpha" sort to "Alpha", "alpha", "beta". Only identical names tie, so the
  // result does not depend on the input order.
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    const std::string la = LevelXml::lower(a), lb = LevelXml::lower(b);
    return la != lb ? la < lb : a < b;
  });
}

const std::vector<pm::Ref<LevelData>>& LevelDataMap::get_array() {
  if (!_array) loadLevelData();
  while (_loading) {
    PM_TRACE("still loading");
    std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  return *_array;
}

StageFolders LevelDataMap::stageFolders() {
  std::vector<StageFolders::Folder> folders;
  for (const auto& record : get_array()) folders.push_back({record->folderName(), record->fileDigest});
  return StageFolders::of(std::move(folders));
}

pm::Ref<LevelData> LevelDataMap::loadData(const std::string& name, pm::Ref<XmlNode>* level) {
  PM_TRACE("loading level from xml: " + name);
  std::string folder = std::string(LEVELS) + name + "/";
  StageLimits::requireFile(folder + "level.xml", StageLimits::FileKind::Text);
  auto text = Assets::getText(folder + "level.xml", StageLimits::kMaxTextBytes);
  if (!text) throw pm::Error("cannot read " + folder + "level.xml");
  auto document = platform::Xml::parse(*text);
  auto record = loadLevelXml(folder, document, false);
  // Taken over the text as read, not the parsed document, so a change in white space alone gives
  // another digest.
  record->fileDigest = platform::Digest::sha256Hex(*text, LevelData::kFileDigestDigits);
  if (level) *level = document->firstElement("level");
  return record;
}

pm::Ref<LevelData> LevelDataMap::loadPackedData(const std::string& name, pm::Ref<XmlNode>* level) {
  PM_TRACE("loading level from packed file: " + name);
  std::string folder = std::string(LEVELS) + name + "/";
  StageLimits::requireFile(folder + "level.vpx", StageLimits::FileKind::Packed);
  auto bytes = Assets::getBytes(folder + "level.vpx", StageLimits::kMaxPackedBytes);
  if (!bytes) throw pm::Error("cannot read " + folder + "level.vpx");
  LevelData::PackedBlocks blocks = LevelData::readPacked(*bytes);
  auto document = platform::Xml::parse(blocks.text);
  auto record = loadLevelXml(folder, document, true);
  // Covers the whole packed file, audio included: the same stage text with other music gives
  // another digest.
  record->fileDigest = platform::Digest::sha256Hex(
      std::string_view(reinterpret_cast<const char*>(bytes->data()), bytes->size()), LevelData::kFileDigestDigits);
  if (level) *level = document->firstElement("level");
  return record;
}

pm::Ref<LevelData> LevelDataMap::loadLevelXml(const std::string& folder, const pm::Ref<XmlNode>& document,
                                              bool packed) {
  if (!document) throw pm::Error("level xml is null in: " + folder);
  auto record = pm::make<LevelData>(folder, packed);
  // `level`, `localizations` and the optional `music` are siblings at the top of the document, not
  // nested in each other.
  auto level = document->firstElement("level");
  if (!level) throw pm::Error("no level xml node in level: " + folder);
  auto localizations = document->firstElement("localizations");
  if (!localizations) throw pm::Error("no localizations xml node in level: " + folder);
  for (const auto& tl : localizations->elements()) {
    std::string language = LevelXml::att(*tl, "language");
    std::string name = LevelXml::att(*tl, "name");
    std::string flavor = LevelXml::att(*tl, "flavor");
    // A language listed twice keeps its last entry, name and flavour text together.
    record->names[language] = name;
    record->flavors[language] = flavor;
  }
  if (auto music = document->firstElement("music")) {
    record->music.fileName = LevelXml::att(*music, "file");
    if (auto loop = music->get("loop")) {
      // A loop point that is not a number loops from the start.
      double v = LevelUtil::tryParseFloat(*loop);
      record->music.loopPoint = std::isfinite(v) ? v : 0;
    }
  } else {
    // Without a `music` element the file name comes from the `level` element, and the loop point
    // keeps its default of 0.
    record->music.fileName = LevelXml::att(*level, "music");
  }
  return record;
}
