// The stage list: listing and ordering, plain and packed records, faulty folders skipped with a
// trace, the linter that checks every stage folder present, and the check's pictures read for
// their size only, within the bounds of a picture and of a stage.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include "StageTestSupport.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbLevel/LevelXml.h"
#include "game/glurbLevel/StageBudget.h"
#include "game/glurbLevel/StageLimits.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/PmSizesOnlyScope.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/PngHeader.h"
#include "platform/fs/FileSystem.h"

using stagetest::StageTest;
using coretest::TraceCapture;

namespace {

// The PNG checksum (CRC-32) of bytes.
uint32_t stagePictureCrc(const uint8_t* p, size_t n) {
  uint32_t c = 0xFFFFFFFFu;
  for (size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return c ^ 0xFFFFFFFFu;
}

// A picture's bytes with a header that claims width x height, its checksum right.
std::vector<uint8_t> stagePictureClaiming(std::vector<uint8_t> png, uint32_t width, uint32_t height) {
  auto putBig = [&](size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) png[at + size_t(i)] = uint8_t(v >> (24 - 8 * i));
  };
  putBig(16, width);
  putBig(20, height);
  putBig(29, stagePictureCrc(&png[12], 17));
  return png;
}

// Writes a file of head, then `hole` bytes of zeros the file system keeps as a hole (no disk
// space), then tail: a file of any size from a few bytes.
void writeWithHole(const std::string& path, const std::vector<uint8_t>& head, uint64_t hole,
                   const std::vector<uint8_t>& tail = {}) {
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(head.data()), std::streamsize(head.size()));
  }
  std::filesystem::resize_file(path, head.size() + hole);
  std::ofstream out(path, std::ios::binary | std::ios::app);
  out.write(reinterpret_cast<const char*>(tail.data()), std::streamsize(tail.size()));
}

// A file of exactly `size` bytes that begins with head (the rest a hole).
void writeSized(const std::string& path, const std::string& head, uint64_t size) {
  writeWithHole(path, std::vector<uint8_t>(head.begin(), head.end()), size - head.size());
}

const char* MINIMAL = R"(<localizations><tl language="English" name="N" flavor="F"/></localizations>
<music file="m.ogg"/><level><spawn x="0" y="100" width="320"/></level>)";

}  // namespace

class StageList : public StageTest {
 protected:
  // The list is loaded once for the process: an earlier test may have loaded the shipped one.
  void SetUp() override {
    StageTest::SetUp();
    LevelDataMap::reset();
  }
  void TearDown() override {
    LevelDataMap::reset();
    StageTest::TearDown();
  }
  std::vector<std::string> folders() {
    std::vector<std::string> out;
    for (const auto& r : LevelDataMap::get_array()) out.push_back(r->folder);
    return out;
  }
  void writeBytes(const std::string& name, const std::vector<uint8_t>& bytes) {
    std::filesystem::create_directories(root + "/assets/levels/" + name);
    platform::FileSystem::writeAllBytes(root + "/assets/levels/" + name + "/level.vpx", bytes);
  }
};

TEST_F(StageList, ReadsEveryFixtureStage) {
  installFixture("meadow");
  installFixture("casino");
  installFixture("factory");
  TraceCapture t;
  LevelDataMap::loadLevelData();
  EXPECT_FALSE(LevelDataMap::_loading);
  ASSERT_EQ(folders(), (std::vector<std::string>{"assets/levels/casino/", "assets/levels/factory/", "assets/levels/meadow/"}))
      << ::testing::PrintToString(t.lines());
  const auto& list = LevelDataMap::get_array();
  LevelData* meadow = list[2].get();
  EXPECT_EQ(meadow->names.at("German"), "Wiese");
  EXPECT_EQ(meadow->flavors.at("English"), "Sunny, with a chance of glurbs.");
  EXPECT_EQ(meadow->music.fileName, "meadow.ogg");
  EXPECT_EQ(meadow->music.loopPoint, 2.5);
  EXPECT_FALSE(meadow->packed);
  EXPECT_EQ(meadow->getIconPath(), "assets/levels/meadow/icon.png");
  LevelData* factory = list[1].get();
  EXPECT_TRUE(factory->packed);
  EXPECT_EQ(factory->music.loopPoint, 1);
  EXPECT_EQ(list[0]->music.loopPoint, 0);
  EXPECT_EQ(t.count("finished loading levels"), 1);
  EXPECT_EQ(t.count("loading level from packed file: factory"), 1);
  // Every record builds a stage.
  for (const auto& r : list) {
    auto level = r->makeLevel();
    EXPECT_GT(level->get_length(), 0);
    level->destroy();
  }
}

TEST_F(StageList, OrderAndFaultyFolders) {
  for (const char* n : {"b", "A", "c", "Deep", "clock", "factory"}) writeStage(n, MINIMAL);
  platform::FileSystem::writeAllText(root + "/assets/levels/notes.txt", "not a stage");
  std::filesystem::create_directories(root + "/assets/levels/empty");
  writeStage("noLocal", "<level/><music file=\"x.ogg\"/>");
  writeStage("badXml", "<level><box></level>");
  writeStage("noMusic", "<localizations/><level/>");
  writeStage("missingAttr", R"(<localizations/><music file="m.ogg"/><level><box width="3"/></level>)");
  writeStage("slotless", R"(<localizations/><music file="m.ogg"/><level><sprite><event id="e"><slotspin/></event></sprite></level>)");
  writeStage("badPrefab", R"(<localizations/><music file="m.ogg"/><level><prefabs><box prefabid="p" width="2"/></prefabs></level>)");
  writeStage("track", R"(<localizations/><music file="m.ogg"/><level><sprite><motion type="track" loop="false"><track x="0" y="0"/></motion></sprite></level>)");
  writeStage(
      "selfDestroy",
      R"(<localizations/><music file="m.ogg"/><level><event id="e" instant="true"><destroy/></event></level>)");
  // A sprite destroyed by its own instant event is a valid stage.
  writeStage(
      "gone",
      R"(<localizations/><music file="m.ogg"/><level><group><sprite><event id="e" instant="true"><destroy/></event></sprite></group></level>)");
  TraceCapture t;
  auto names = folders();
  EXPECT_EQ(names, (std::vector<std::string>{"assets/levels/A/", "assets/levels/b/", "assets/levels/c/",
                                             "assets/levels/clock/", "assets/levels/Deep/",
                                             "assets/levels/factory/", "assets/levels/gone/"}));
  EXPECT_EQ(t.count("selfDestroy is not a valid level: the stage destroys itself while it is read"), 1);
  EXPECT_EQ(t.count("notes.txt is not a valid level"), 1);
  EXPECT_EQ(t.count("empty is not a valid level"), 1);
  EXPECT_EQ(t.count("noLocal is not a valid level: no localizations xml node in level: assets/levels/noLocal/"), 1);
  EXPECT_EQ(t.count("badXml is not a valid level"), 1);
  EXPECT_EQ(t.count("noMusic is not a valid level: level is missing attribute music"), 1);
  EXPECT_EQ(t.count("missingAttr is not a valid level: box is missing attribute height"), 1);
  EXPECT_EQ(t.count("slotless is not a valid level: Tried to trigger a slot action"), 1);
  EXPECT_EQ(t.count("badPrefab is not a valid level: box is missing attribute height"), 1);
  EXPECT_EQ(t.count("track is not a valid level: A LinearPath must have at least 2 points to operate."), 1);
  EXPECT_FALSE(LevelDataMap::_loading);
}

// Folder names equal but for their capitals take one order whatever order the file system lists
// them in (the machines that play together compare their lists in order): by their lower-cased
// names, then by their bytes. The shipped folders keep their order.
TEST_F(StageList, NamesEqualButForCapitalsTakeOneOrderOnEveryMachine) {
  const std::vector<std::string> ordered{"arena", "b", "DUP", "Dup", "dUp", "dup", "dup2", "Zeta", "ärena"};
  std::vector<std::string> dups{"DUP", "Dup", "dUp", "dup"};
  do {  // the four "dup"s listed in every order, among the others
    std::vector<std::string> names{"dup2", "ärena"};
    names.insert(names.begin() + 1, dups.begin(), dups.end());
    names.insert(names.end(), {"Zeta", "b", "arena"});
    LevelDataMap::sortFolderNames(names);
    ASSERT_EQ(names, ordered) << ::testing::PrintToString(dups);
  } while (std::next_permutation(dups.begin(), dups.end()));
  std::vector<std::string> shipped{"worm", "throne", "theater", "sweets", "station", "seige",
                                   "jungle", "factory", "deep", "clock", "casino", "arena"};
  LevelDataMap::sortFolderNames(shipped);
  EXPECT_EQ(shipped, (std::vector<std::string>{"arena", "casino", "clock", "deep", "factory", "jungle", "seige",
                                               "station", "sweets", "theater", "throne", "worm"}));
  // The list read from disk, and the stage list online, in that order.
  for (const char* n : {"dup", "Dup", "aDup"}) writeStage(n, MINIMAL);
  EXPECT_EQ(folders(), (std::vector<std::string>{"assets/levels/aDup/", "assets/levels/Dup/", "assets/levels/dup/"}));
  const StageFolders online = LevelDataMap::stageFolders();
  ASSERT_EQ(online.folders.size(), 3u);
  EXPECT_EQ(online.folders[1].name, "Dup");
  EXPECT_EQ(online.folders[2].name, "dup");
}

TEST_F(StageList, PackedFilesWithBadLengthsAreSkipped) {
  std::string text = MINIMAL;
  std::vector<uint8_t> audio{1, 2, 3};
  auto good = LevelData::writePacked(text, audio);
  writeBytes("good", good);
  auto shortText = good;
  shortText.resize(10);
  writeBytes("shortText", shortText);
  auto negative = good;
  negative[3] = 0x80;  // N < 0
  writeBytes("negative", negative);
  auto longAudio = good;
  longAudio[4 + text.size()] = 200;  // M past the end
  writeBytes("longAudio", longAudio);
  writeBytes("tiny", {1, 0});
  // A stage text longer than a stage's text file may be, though the file holds it all.
  std::string longText = MINIMAL;
  longText.resize(StageLimits::kMaxTextBytes + 1, ' ');
  writeBytes("longText", LevelData::writePacked(longText, audio));
  // Both files: the plain one is read.
  writeStage("both", MINIMAL);
  writeBytes("both", {0xff, 0xff, 0xff, 0xff});
  TraceCapture t;
  auto names = folders();
  EXPECT_EQ(names, (std::vector<std::string>{"assets/levels/both/", "assets/levels/good/"}));
  EXPECT_FALSE(LevelDataMap::get_array()[0]->packed);
  EXPECT_TRUE(LevelDataMap::get_array()[1]->packed);
  for (const char* n : {"shortText", "negative", "longAudio", "tiny"})
    EXPECT_EQ(t.count(std::string(n) + " is not a valid level: "), 1) << n;
  EXPECT_EQ(t.count("longText is not a valid level: level.vpx has a stage text of 1048577 bytes, more than a "
                    "stage's text file may have (1048576)"),
            1);
  auto blocks = LevelData::readPacked(good);
  EXPECT_EQ(blocks.text, text);
  EXPECT_EQ(blocks.audio, audio);
}

TEST_F(StageList, LocalizationsAndMusicVariants) {
  auto doc = platform::Xml::parse(R"(<level music="fromLevel.ogg"/><localizations/>)");
  auto r = LevelDataMap::loadLevelXml("assets/levels/x/", doc, false);
  EXPECT_TRUE(r->names.empty());
  EXPECT_EQ(r->music.fileName, "fromLevel.ogg");
  EXPECT_EQ(r->music.loopPoint, 0);
  auto later = platform::Xml::parse(R"(<localizations><x language="L" name="1" flavor="a"/><y language="L" name="2" flavor="b"/></localizations>
      <level music="ignored.ogg"/><music file="real.ogg" loop="nan"/>)");
  auto r2 = LevelDataMap::loadLevelXml("assets/levels/x/", later, false);
  EXPECT_EQ(r2->names.at("L"), "2");
  EXPECT_EQ(r2->music.fileName, "real.ogg");
  EXPECT_EQ(r2->music.loopPoint, 0);
  EXPECT_THROW(LevelDataMap::loadLevelXml("assets/levels/x/", nullptr, false), pm::Error);
  try {
    LevelDataMap::loadLevelXml("assets/levels/x/", platform::Xml::parse("<localizations/>"), false);
  } catch (const pm::Error& e) {
    EXPECT_EQ(std::string(e.what()), "no level xml node in level: assets/levels/x/");
  }
}

// The linter: every stage folder the game ships (under the generated asset tree) passes the
// start-up checks; a folder that does not is named with its fault.
TEST_F(StageList, EveryShippedStageFolderIsValid) {
  platform::Assets::setRoot(stagetest::sourceDir());
  std::string levels = stagetest::sourceDir() + "/assets/levels";
  std::vector<std::string> present;
  if (std::filesystem::is_directory(levels))
    for (const auto& e : std::filesystem::directory_iterator(levels)) present.push_back(e.path().filename().string());
  TraceCapture t;
  LevelDataMap::loadLevelData();
  std::vector<std::string> faults;
  for (const auto& l : t.lines())
    if (l.find(" is not a valid level") != std::string::npos) faults.push_back(l);
  EXPECT_TRUE(faults.empty()) << ::testing::PrintToString(faults);
  EXPECT_EQ(LevelDataMap::get_array().size(), present.size());
}

TEST_F(StageList, PackedMusicIsDecodedAndTheOldOneDestroyed) {
  installFixture("factory");
  PmG::sound = pm::make<SoundFrontEnd>();
  LevelDataMap::loadLevelData();
  ASSERT_EQ(LevelDataMap::get_array().size(), 1u);
  LevelData* factory = LevelDataMap::get_array()[0].get();
  auto first = factory->playMusic();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->loopTime, 1000);
  EXPECT_TRUE(first->exists);
  int pooled = PmG::sound->list->length;
  // Each play decodes again; the previous packed music is destroyed, so the pool reuses it.
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(factory->playMusic());
  EXPECT_EQ(PmG::sound->list->length, pooled);
}

// A packed stage whose music cannot be played: the stage plays on without it, each time it is
// played, and whatever the decoder opened for the attempt is closed (the sanitizer build checks
// that nothing is left): no Ogg at all, only the first header page, a broken setup header in whole
// pages of one stream (it reaches the streaming path's stream open), a broken second header.
TEST_F(StageList, PackedMusicThatCannotBeOpenedPlaysNothingAndLeavesNothingOpen) {
  auto readBytes = [](const std::string& path) { return platform::FileSystem::readAllBytes(stagetest::sourceDir() + "/" + path); };
  const auto good = readBytes("tests/platform/sound/fixtures/tone-half-44100-stereo.ogg");
  ASSERT_GT(good.size(), 58u);
  struct Case {
    const char* name;
    std::vector<uint8_t> audio;
  };
  std::vector<Case> cases = {
      {"notAudio", {1, 2, 3}},
      {"headerOnly", std::vector<uint8_t>(good.begin(), good.begin() + 58)},
      {"brokenSetup", readBytes("fuzz/corpus/sound/music-broken-setup-header.ogg")},
      {"secondHeaderBroken", readBytes("fuzz/crashes/sound/ogg-second-header-broken.ogg")},
  };
  for (const auto& c : cases) writeBytes(c.name, LevelData::writePacked(MINIMAL, c.audio));
  PmG::sound = pm::make<SoundFrontEnd>();
  TraceCapture t;
  LevelDataMap::loadLevelData();
  ASSERT_EQ(LevelDataMap::get_array().size(), cases.size());
  for (const auto& level : LevelDataMap::get_array()) {
    ASSERT_TRUE(level->packed) << level->folder;
    for (int i = 0; i < 2; ++i) level->playMusic();
  }
  for (const auto& c : cases)
    EXPECT_EQ(t.count(std::string("Stage music of assets/levels/") + c.name + "/ cannot be decoded"), 2) << c.name;
}

namespace {

// What the graphics cache holds for pictures of a stage folder: per asset id, the picture's size
// and the number of frames in each collection cut from it.
std::map<std::string, std::vector<int32_t>> cachedPictures(const std::string& folder) {
  std::map<std::string, std::vector<int32_t>> out;
  for (const auto& [key, graphic] : PmG::bitmap->_cache) {
    if (key.rfind(folder, 0) != 0 || !graphic) continue;
    std::vector<int32_t>& entry = out[key];
    entry = {graphic->width, graphic->height};
    if (graphic->frameCollections)
      for (const auto& [type, list] : *graphic->frameCollections)
        for (const auto& collection : list) entry.push_back(collection ? collection->get_numFrames() : -1);
  }
  return out;
}

}  // namespace

// The check at start-up reads pictures for their size only: building a shipped stage with sizes
// only caches every picture at the size and with the frames a real build gives it, and the blank
// pictures leave the cache when the check ends, so a match afterwards draws the real ones.
TEST_F(StageList, TheCheckSeesEveryPictureAtItsRealSizeAndLeavesNoBlankBehind) {
  platform::Assets::setRoot(stagetest::sourceDir());
  LevelDataMap::loadLevelData();
  ASSERT_FALSE(LevelDataMap::get_array().empty());
  for (const auto& record : LevelDataMap::get_array()) {
    EXPECT_TRUE(cachedPictures(record->folder).empty()) << record->folder;
    std::map<std::string, std::vector<int32_t>> blank, real;
    {
      PmSizesOnlyScope sizesOnly;
      auto level = record->makeLevel();
      blank = cachedPictures(record->folder);
      for (const auto& [key, graphic] : PmG::bitmap->_cache) {
        if (key.rfind(record->folder, 0) == 0 && graphic->bitmap && graphic->bitmap->width() > 0) {
          EXPECT_EQ(graphic->bitmap->getPixel32(0, 0), 0u) << key;
        }
      }
      level->destroy();
    }
    EXPECT_TRUE(cachedPictures(record->folder).empty()) << record->folder;
    auto level = record->makeLevel();
    real = cachedPictures(record->folder);
    EXPECT_FALSE(real.empty()) << record->folder;
    EXPECT_EQ(blank, real) << record->folder;
    // Real pixels: the backdrop is not blank.
    auto bg = PmG::bitmap->get(record->folder + "bg.png");
    ASSERT_TRUE(bg && bg->bitmap) << record->folder;
    bool painted = false;
    for (int y = 0; y < bg->bitmap->height() && !painted; y += 7)
      for (int x = 0; x < bg->bitmap->width() && !painted; x += 7) painted = bg->bitmap->getPixel32(x, y) != 0;
    EXPECT_TRUE(painted) << record->folder;
    level->destroy();
  }
}

// A picture that cannot be read is found by the check as by a match: the same error lines, and
// the stage is kept (a missing picture leaves its sprite without frames). A damaged checksum, a
// cut file, bytes that are no PNG: each is decoded for its error; a good picture is not.
TEST_F(StageList, PicturesThatCannotBeReadGetTheErrorsOfADecode) {
  installFixture("meadow");
  const std::string dir = root + "/assets/levels/meadow/";
  auto good = platform::FileSystem::readAllBytes(dir + "sun.png");
  ASSERT_GT(good.size(), 60u);
  auto flipped = good;
  flipped[good.size() / 2] ^= 0x10;
  platform::FileSystem::writeAllBytes(dir + "sun.png", flipped);
  platform::FileSystem::writeAllBytes(dir + "cloud.png", std::vector<uint8_t>(good.begin(), good.begin() + 50));
  platform::FileSystem::writeAllText(dir + "lamp.png", "not a picture");
  auto decodeErrors = [](const TraceCapture& t) {
    std::vector<std::string> out;
    for (const auto& l : t.lines())
      if (l.find("Cannot decode") != std::string::npos || l.find("No image asset") != std::string::npos) out.push_back(l);
    std::sort(out.begin(), out.end());
    return out;
  };
  std::vector<std::string> atCheck, atBuild;
  {
    TraceCapture t;
    LevelDataMap::loadLevelData();
    atCheck = decodeErrors(t);
  }
  ASSERT_EQ(folders(), (std::vector<std::string>{"assets/levels/meadow/"}));
  EXPECT_FALSE(atCheck.empty());
  // The same stage built as a match builds it, the failures forgotten first.
  platform::Assets::cache.failed.clear();
  {
    TraceCapture t;
    auto level = LevelDataMap::get_array()[0]->makeLevel();
    atBuild = decodeErrors(t);
    level->destroy();
  }
  EXPECT_EQ(atCheck, atBuild);
  for (const char* name : {"sun.png", "cloud.png", "lamp.png"})
    EXPECT_TRUE(std::any_of(atCheck.begin(), atCheck.end(),
                            [&](const std::string& l) { return l.find(std::string("meadow/") + name) != std::string::npos; }))
        << name;
}

// Pictures larger than any the game needs are refused by their header, at the check as a damaged
// one is (one line naming the picture, the stage kept without it), and never decoded in a match;
// a stage whose pictures together are too large is not listed. Reading sizes keeps no pixels.
TEST_F(StageList, PicturesLargerThanTheGameNeedsAreRefusedByTheirHeader) {
  using platform::Assets;
  const auto sun = platform::FileSystem::readAllBytes(stagetest::fixtureDir() + "/meadow/sun.png");
  ASSERT_EQ(sun.size(), 589u);
  const auto side = static_cast<uint32_t>(Assets::kMaxPictureSide);
  struct Case {
    const char* folder;
    const char* picture;
    uint32_t width, height;
    const char* line;  // the one line naming the picture, or the stage's refusal
  } cases[] = {
      {"longside", "sun.png", side + 1, 16, "Assets: assets/levels/longside/sun.png is not read: it claims 16385x16"},
      {"huge", "sun.png", 8192, 8192, "Assets: assets/levels/huge/sun.png is not read: it claims 8192x8192"},
      {"crowded", "sky.png", 3000, 3000,
       "crowded is not a valid level: its pictures have 9000000 pixels together with "
       "assets/levels/crowded/sky.png, "
       "more than a stage may have (8388608)"},
      {"roomy", "sky.png", 2000, 2000, nullptr},
  };
  for (const Case& c : cases) {
    installFixture("meadow", c.folder);
    platform::FileSystem::writeAllBytes(root + "/assets/levels/" + c.folder + "/" + c.picture,
                                        stagePictureClaiming(sun, c.width, c.height));
  }
  TraceCapture t;
  LevelDataMap::loadLevelData();
  EXPECT_EQ(folders(), (std::vector<std::string>{"assets/levels/huge/", "assets/levels/longside/", "assets/levels/roomy/"}));
  for (const Case& c : cases) {
    const std::string id = std::string("assets/levels/") + c.folder + "/" + c.picture;
    int naming = 0;
    for (const auto& l : t.lines()) naming += l.find(id) != std::string::npos;
    if (c.line) {
      EXPECT_EQ(t.count(c.line), 1) << c.folder << ::testing::PrintToString(t.lines());
    }
    EXPECT_EQ(naming, c.line ? 1 : 0) << c.folder << ::testing::PrintToString(t.lines());
  }
  // In a match, with the check's failures forgotten: refused again by the header, never decoded.
  Assets::cache.failed.clear();
  for (const char* folder : {"huge", "longside"}) {
    TraceCapture match;
    auto level = LevelDataMap::get_array()[folder == std::string("huge") ? 0 : 1]->makeLevel();
    int naming = 0;
    for (const auto& l : match.lines()) naming += l.find("/sun.png") != std::string::npos;
    EXPECT_EQ(naming, 1) << ::testing::PrintToString(match.lines());
    EXPECT_EQ(match.count(std::string("Assets: assets/levels/") + folder + "/sun.png is not read"), 1);
    level->destroy();
  }
  // Read for its size only, a picture keeps no pixels: 2000 x 2000 stays unstored.
  {
    PmSizesOnlyScope sizesOnly;
    auto level = LevelDataMap::get_array()[2]->makeLevel();
    auto sky = PmG::bitmap->get("assets/levels/roomy/sky.png");
    ASSERT_TRUE(sky && sky->bitmap);
    EXPECT_EQ(sky->bitmap->width(), 2000);
    EXPECT_FALSE(sky->bitmap->pixelsStored());
    EXPECT_GT(sizesOnly.picturePixels(), int64_t(2000) * 2000);
    level->destroy();
  }
}

// Every file a stage folder holds is looked at for its size before it is read: a stage text, a
// packed stage, a picture (the stage's own, its icon), a sound (the music, a sound action's, the
// slot machine's) over the bound of its kind leaves its stage out with one line naming the file,
// and is never read (the files are holes of up to a GiB: reading one would show in time and
// memory). A match that meets such a file (it changed since start-up) leaves only it out.
TEST_F(StageList, StageFilesOverTheirBoundsAreNotReadAndTheirStageIsLeftOut) {
  using Kind = StageLimits::FileKind;
  const auto sun = platform::FileSystem::readAllBytes(stagetest::fixtureDir() + "/meadow/sun.png");
  installFixture("meadow");
  // A 16 x 16 picture whose ancillary chunk holds a GiB: its signature and header, the chunk.
  auto hugeChunkPicture = [&](const std::string& path) {
    std::vector<uint8_t> head(sun.begin(), sun.begin() + 33);
    for (uint8_t b : std::vector<uint8_t>{0x40, 0, 0, 0, 't', 'E', 'X', 't'}) head.push_back(b);
    std::vector<uint8_t> tail{0, 0, 0, 0};
    tail.insert(tail.end(), sun.begin() + 33, sun.end());
    writeWithHole(path, head, uint64_t(1) << 30, tail);
  };
  struct Case {
    const char* folder;
    const char* file;
    Kind kind;
    const char* kindName;
  } cases[] = {
      {"bigtext", "level.xml", Kind::Text, "text"},        {"bigpacked", "level.vpx", Kind::Packed, "packed"},
      {"bigpicture", "sun.png", Kind::Picture, "picture"}, {"bigicon", "icon.png", Kind::Picture, "picture"},
      {"bigmusic", "meadow.ogg", Kind::Sound, "sound"},    {"bigsound", "boom.ogg", Kind::Sound, "sound"},
      {"bigclick", "click.ogg", Kind::Sound, "sound"},
  };
  for (const Case& c : cases) {
    const std::string dir = root + "/assets/levels/" + c.folder + "/";
    const std::string path = dir + c.file;
    const uint64_t over = StageLimits::maxBytes(c.kind) + 1;
    const std::string folder = c.folder;
    if (folder == "bigtext") {
      writeStage(c.folder, "");
      writeSized(path, MINIMAL, over);
    } else if (folder == "bigpacked") {
      std::filesystem::create_directories(dir);
      auto packed = LevelData::writePacked(MINIMAL, {});
      writeWithHole(path, packed, over - packed.size());
    } else if (folder == "bigsound") {
      writeStage(c.folder, std::string(MINIMAL).replace(
                               std::string(MINIMAL).find("<spawn"), 0,
                               R"(<sprite><event id="e"><sound src="boom.ogg"/></event></sprite>)"));
      writeSized(path, "OggS", over);
    } else if (folder == "bigclick") {
      installFixture("casino", c.folder);
      writeSized(path, "OggS", over);
    } else {
      installFixture("meadow", c.folder);
      if (folder == "bigpicture")
        hugeChunkPicture(path);
      else
        writeSized(path, folder == "bigicon" ? "\x89PNG" : "OggS", over);
    }
  }
  TraceCapture t;
  LevelDataMap::loadLevelData();
  EXPECT_EQ(folders(), (std::vector<std::string>{"assets/levels/meadow/"}))
      << ::testing::PrintToString(t.lines());
  for (const Case& c : cases) {
    const std::string id = std::string("assets/levels/") + c.folder + "/" + c.file;
    const auto size = std::filesystem::file_size(root + "/" + id);
    EXPECT_EQ(t.count(std::string(c.folder) + " is not a valid level: " + id + " has " +
                      std::to_string(size) + " bytes, more than a stage's " + c.kindName +
                      " file may have (" + std::to_string(StageLimits::maxBytes(c.kind)) + ")"),
              1)
        << c.folder << ::testing::PrintToString(t.lines());
    EXPECT_EQ(t.matching(id).size(), 1u) << c.folder;
  }

  // In a match, with the files grown after start-up: only they are left out, each with one line.
  hugeChunkPicture(root + "/assets/levels/meadow/sun.png");
  writeSized(root + "/assets/levels/meadow/meadow.ogg", "OggS", StageLimits::kMaxSoundBytes + 1);
  PmG::sound = pm::make<SoundFrontEnd>();
  TraceCapture match;
  LevelData* meadow = LevelDataMap::get_array()[0].get();
  auto level = meadow->makeLevel();
  ASSERT_TRUE(level->named.count("sun") && level->named.count("cloud"));
  EXPECT_FALSE(level->named["sun"]->graphic);
  EXPECT_TRUE(level->named["cloud"]->graphic);
  EXPECT_FALSE(meadow->playMusic());
  EXPECT_EQ(match.count("Stage file left out: assets/levels/meadow/sun.png has "), 1)
      << ::testing::PrintToString(match.lines());
  EXPECT_EQ(match.count("Stage file left out: assets/levels/meadow/meadow.ogg has "), 1);
  EXPECT_EQ(match.matching("left out").size(), 2u) << ::testing::PrintToString(match.lines());
  level->destroy();
}

// The frames a picture is cut into are counted before any is made: a picture cut into more frames
// than a picture may have, or pictures whose cuts together make more than a stage may have, leave
// their stage out with one line naming the picture. A cut the picture's graphic already holds
// (sprites and particles sharing one sheet) makes no frames and counts once. In a match, a cut
// over the bound leaves only its sprite without a picture.
TEST_F(StageList, FramesAreCountedBeforeAnyIsMade) {
  using platform::BitmapData;
  auto picture = [&](const std::string& folder, const std::string& name, int side) {
    std::filesystem::create_directories(root + "/assets/levels/" + folder);
    BitmapData::create(side, side, true, 0)->savePng(root + "/assets/levels/" + folder + "/" + name);
  };
  auto stageOf = [](const std::string& objects) {
    return std::string(MINIMAL).replace(std::string(MINIMAL).find("<spawn"), 0, objects);
  };
  auto cutOneByOne = [](const std::string& file) {
    return R"(<sprite><graphic src=")" + file + R"(" width="1" height="1"/></sprite>)";
  };
  ASSERT_EQ(64 * 64, StageLimits::kMaxPictureFrames);
  ASSERT_EQ(4 * 64 * 64, StageLimits::kMaxStageFrames);
  // 1024 x 1024 cut into 1 x 1 frames: a million frames from a file of a few KB.
  picture("fine", "dots.png", 1024);
  writeStage("fine", stageOf(cutOneByOne("dots.png")));
  // Four sheets cut to the bound of a picture, the stage's bound together; a fifth passes it.
  std::string four, five;
  for (int i = 0; i < 5; ++i) {
    const std::string name = "p" + std::to_string(i) + ".png";
    picture("edge", name, 64);
    picture("many", name, 64);
    if (i < 4) four += cutOneByOne(name);
    five += cutOneByOne(name);
  }
  writeStage("edge", stageOf(four));
  writeStage("many", stageOf(five));
  // One sheet shared by sprites, particles and a slot machine's reels: one cut.
  picture("shared", "p0.png", 64);
  writeStage(
      "shared",
      stageOf(
          cutOneByOne("p0.png") + cutOneByOne("p0.png") +
          R"(<ambientParticles count="300" sprite="p0.png" variants="2" frames="0" spriteWidth="1" spriteHeight="1"
                          frameRate="1" boundsX="0" boundsY="0" boundsWidth="9" boundsHeight="9" acceleration="1"
                          maxVelocity="1"/>
                        <slotMachine reels="3" reelSpacing="6" iconSpacing="2" height="23" icons="9" spritesheet="p0.png"
                          iconWidth="1" iconHeight="1" reelPattern="0-8" matchChance="0" iconChances="1,1,1,1,1,1,1,1,1"
                          clickSound="c.ogg" stopSound="s.ogg" prizes=""/>)"));
  TraceCapture t;
  LevelDataMap::loadLevelData();
  EXPECT_EQ(folders(), (std::vector<std::string>{"assets/levels/edge/", "assets/levels/shared/"}))
      << ::testing::PrintToString(t.lines());
  EXPECT_EQ(
      t.count(
          "fine is not a valid level: assets/levels/fine/dots.png would be cut into 1048576 frames of 1x1, "
          "more than a stage's picture may have (4096)"),
      1)
      << ::testing::PrintToString(t.lines());
  EXPECT_EQ(t.count("many is not a valid level: its pictures would be cut into 20480 frames together with "
                    "assets/levels/many/p4.png (4096 frames of 1x1), more than a stage may have (16384)"),
            1);
  for (const char* named : {"fine/dots.png", "many/p4.png"}) EXPECT_EQ(t.matching(named).size(), 1u) << named;

  // A match building the stage (as if the picture had changed since start-up): that sprite only
  // is left without its picture, with one line.
  TraceCapture match;
  auto level = build(R"(<level><sprite id="cut"><graphic src="dots.png" width="1" height="1"/></sprite>
                             <sprite id="kept"><graphic src="dots.png" width="256"/></sprite></level>)",
                     "fine");
  EXPECT_EQ(match.count("Stage file left out: assets/levels/fine/dots.png would be cut into 1048576 frames"),
            1);
  EXPECT_EQ(match.lines().size(), 1u) << ::testing::PrintToString(match.lines());
  ASSERT_TRUE(level->named.count("cut") && level->named.count("kept"));
  EXPECT_FALSE(level->named["cut"]->graphic);
  EXPECT_EQ(level->named["kept"]->numFrames, 16);
}

// A picture whose header cannot give its size (bytes after its end, a damaged chunk, a cut file) is
// counted by the size its header claims before it is decoded: the picture that brings the stage
// over its pixels is refused before its decode, with one line naming it. One that decodes keeps
// no pixels while the check runs: it becomes a blank picture of its size.
TEST_F(StageList, PicturesTheHeaderCannotSizeAreCountedByTheirClaimBeforeTheirDecode) {
  const auto sun = platform::FileSystem::readAllBytes(stagetest::fixtureDir() + "/meadow/sun.png");
  const auto sunSize = platform::PngHeader::size(sun);
  ASSERT_TRUE(sunSize);
  auto withByteAfterItsEnd = [](std::vector<uint8_t> png) {
    png.push_back(0);
    return png;
  };
  std::string sprites;
  std::filesystem::create_directories(root + "/assets/levels/claims");
  for (const char* name : {"p1.png", "p2.png", "p3.png"}) {
    platform::FileSystem::writeAllBytes(root + "/assets/levels/claims/" + name,
                                        withByteAfterItsEnd(stagePictureClaiming(sun, 2000, 2000)));
    sprites += std::string(R"(<sprite image=")") + name + R"("/>)";
  }
  writeStage("claims", std::string(MINIMAL).replace(std::string(MINIMAL).find("<spawn"), 0, sprites));
  installFixture("meadow", "trailing");
  platform::FileSystem::writeAllBytes(root + "/assets/levels/trailing/sun.png", withByteAfterItsEnd(sun));
  TraceCapture t;
  LevelDataMap::loadLevelData();
  EXPECT_EQ(folders(), (std::vector<std::string>{"assets/levels/trailing/"}))
      << ::testing::PrintToString(t.lines());
  EXPECT_EQ(t.count("claims is not a valid level: its pictures have 12000000 pixels together with "
                    "assets/levels/claims/p3.png, more than a stage may have (8388608)"),
            1)
      << ::testing::PrintToString(t.lines());
  // The first two were decoded (and failed: their data is a 16-pixel picture's); the third never.
  EXPECT_EQ(t.matching("claims/p3.png").size(), 1u) << ::testing::PrintToString(t.lines());
  for (const char* name : {"claims/p1.png", "claims/p2.png"})
    EXPECT_EQ(t.matching(std::string("Cannot decode assets/levels/") + name).size(), 1u) << name;
  // Decoded at the check, the picture with a byte after its end is kept as a blank of its size.
  PmSizesOnlyScope sizesOnly;
  auto level = LevelDataMap::get_array()[0]->makeLevel();
  auto graphic = PmG::bitmap->get("assets/levels/trailing/sun.png");
  ASSERT_TRUE(graphic && graphic->bitmap);
  EXPECT_EQ(graphic->bitmap->width(), sunSize->first);
  EXPECT_EQ(graphic->bitmap->height(), sunSize->second);
  EXPECT_FALSE(graphic->bitmap->pixelsStored());
  level->destroy();
}

// An area without a picture (a box, platform, spawn, trigger or hazard) has a clear graphic of its
// size: at the check it keeps no pixels, counts toward the stage's pixels as a picture does (areas
// of one size once) and leaves the graphics cache with the check.
TEST_F(StageList, AreasCountAsPicturesAndKeepNoPixelsAtTheCheck) {
  auto boxes = [](std::initializer_list<std::pair<int, int>> sizes) {
    std::string out;
    for (auto [w, h] : sizes)
      out += R"(<box x="0" y="900" width=")" + std::to_string(w) + R"(" height=")" + std::to_string(h) + R"("/>)";
    return std::string(MINIMAL).replace(std::string(MINIMAL).find("<spawn"), 0, out);
  };
  writeStage("fields", boxes({{3000, 2000}, {2999, 2000}}));
  writeStage("rows", boxes({{2000, 2000}, {2000, 2000}, {2000, 2000}}));
  TraceCapture t;
  LevelDataMap::loadLevelData();
  EXPECT_EQ(folders(), (std::vector<std::string>{"assets/levels/rows/"})) << ::testing::PrintToString(t.lines());
  EXPECT_EQ(t.count("fields is not a valid level: its pictures have 11998000 pixels together with an area of "
                    "2999x2000, more than a stage may have (8388608)"),
            1)
      << ::testing::PrintToString(t.lines());
  for (const char* key : {"2000x2000:0", "3000x2000:0", "320x1:0"}) EXPECT_FALSE(PmG::bitmap->get(key)) << key;
  // A match makes the real graphic.
  auto level = LevelDataMap::get_array()[0]->makeLevel();
  auto area = PmG::bitmap->get("2000x2000:0");
  ASSERT_TRUE(area && area->bitmap);
  EXPECT_EQ(area->bitmap->width(), 2000);
  level->destroy();
}

// What a stage builds is counted as it is built, whatever its text says: stage texts of a few KB
// that unfold into millions of frame-list entries, reel sprites, template instances, sprites or
// drawn pixels are refused by their counts, with one line naming what brought them over, before
// what passes the bound is made; the same things within the bounds are listed.
TEST_F(StageList, WhatAStageBuildsIsCountedAsItIsBuilt) {
  auto stageText = [](const std::string& level) {
    return std::string(R"(<localizations><tl language="English" name="N" flavor="F"/></localizations>)"
                       R"(<music file="m.ogg"/><level><spawn x="0" y="100" width="320"/>)") +
           level + "</level>";
  };
  auto repeat = [](const std::string& piece, int n, const std::string& between = "") {
    std::string out;
    for (int i = 0; i < n; ++i) out += (i ? between : "") + piece;
    return out;
  };
  auto slotMachine = [](const std::string& reels, const std::string& pattern) {
    return R"(<slotMachine x="0" y="0" reels=")" + reels +
           R"(" reelSpacing="1" iconSpacing="1" height="10" icons="3" spritesheet="sun.png" iconWidth="8" )"
           R"(iconHeight="8" reelPattern=")" +
           pattern + R"(" matchChance="0.5" iconChances="1,1,1" clickSound="c.ogg" stopSound="s.ogg" prizes="a"/>)";
  };
  // Templates holding `wide` of the next, `deep` deep, the last a sprite; the stage spawns the first.
  auto templates = [&](int wide, int deep) {
    std::string t = "<prefabs>";
    for (int k = 0; k < deep; ++k)
      t += "<group prefabid=\"t" + std::to_string(k) + "\">" +
           repeat("<prefab id=\"t" + std::to_string(k + 1) + "\" x=\"1\" y=\"0\"/>", wide) + "</group>";
    t += "<sprite prefabid=\"t" + std::to_string(deep) + "\" image=\"dot.png\"/></prefabs>";
    return t + "<prefab id=\"t0\" x=\"0\" y=\"0\"/>";
  };
  const std::string animation = R"(<sprite><graphic src="sun.png" width="8" height="8"><animation name="a" frames=")";
  const auto sun = platform::FileSystem::readAllBytes(stagetest::fixtureDir() + "/meadow/sun.png");
  struct Case {
    const char* folder;
    std::string level;
    const char* fault;  // the start of the refusal after "<folder> is not a valid level: "; null: listed
    int64_t bound;
  };
  const Case cases[] = {
      {"frameRuns", animation + repeat("0*65535", 3000, ",") + "\"/></graphic></sprite>",
       "its frame lists would have 196605000 entries with animation a", StageLimits::kMaxFrameEntries},
      {"framesWithin", animation + repeat("0*999", 200, ",") + "\"/></graphic></sprite>", nullptr, 0},
      {"longReels", slotMachine("3", "0*65535"), "it would make 196607 objects with the slot machine's 3 reels",
       StageLimits::kMaxStageObjects},
      {"manyReels", slotMachine("20000", "0,1,2"), "it would make 60002 objects with the slot machine's 20000 reels",
       StageLimits::kMaxStageObjects},
      {"reelsWithin", slotMachine("60", "0*50"), nullptr, 0},
      {"particleRuns", R"(<ambientParticles count="4096" sprite="sun.png" variants="2" frames="0*65000" )"
                       R"(spriteWidth="8" spriteHeight="8" frameRate="8" boundsX="0" boundsY="0" boundsWidth="10" )"
                       R"(boundsHeight="10" acceleration="1" maxVelocity="1"/>)",
       "its frame lists would have 266244096 entries with 4096 ambient particles", StageLimits::kMaxFrameEntries},
      {"nestedTemplates", templates(4, 9), "it would make 4097 objects with", StageLimits::kMaxStageObjects},
      {"templatesWithin", templates(2, 8), nullptr, 0},
      {"manySprites", repeat(R"(<sprite x="1" y="2" image="dot.png"/>)", 25500),
       "it would make 4097 objects with a sprite element", StageLimits::kMaxStageObjects},
      {"spritesWithin", repeat(R"(<sprite x="1" y="2" image="cloud.png"/>)", 1500), nullptr, 0},
      {"drawnSprites", repeat(R"(<sprite x="1" y="2" image="cloud.png"/>)", 1700),
       "it would draw 1048960 pixels a frame with a sprite of assets/levels/drawnSprites/cloud.png",
       StageLimits::kMaxDrawnPixels},
      // A picture of 500 x 500 (its header's claim) costs each sprite that shows it the view's
      // 340 x 200 pixels: 16 such sprites draw 1.09 million pixels a frame.
      {"drawnOften", repeat(R"(<sprite image="big.png"/>)", 16),
       "it would draw 1088000 pixels a frame with a sprite of assets/levels/drawnOften/big.png",
       StageLimits::kMaxDrawnPixels},
      {"drawnWithin", repeat(R"(<sprite image="big.png"/>)", 15), nullptr, 0},
  };
  for (const Case& c : cases) {
    installFixture("meadow", c.folder);
    writeStage(c.folder, stageText(c.level));
    platform::FileSystem::writeAllBytes(root + "/assets/levels/" + c.folder + "/big.png",
                                        stagePictureClaiming(sun, 500, 500));
    platform::FileSystem::writeAllBytes(root + "/assets/levels/" + c.folder + "/dot.png",
                                        stagePictureClaiming(sun, 2, 2));
  }
  TraceCapture t;
  LevelDataMap::loadLevelData();
  std::vector<std::string> listed;
  for (const Case& c : cases) {
    const std::string refused = std::string(c.folder) + " is not a valid level: ";
    if (!c.fault) {
      listed.push_back(std::string("assets/levels/") + c.folder + "/");
      EXPECT_EQ(t.count(refused), 0) << c.folder << ::testing::PrintToString(t.matching(refused));
      continue;
    }
    const auto lines = t.matching(refused);
    ASSERT_EQ(lines.size(), 1u) << c.folder << ::testing::PrintToString(t.lines());
    EXPECT_EQ(lines[0].rfind(refused + c.fault, 0), 0u) << lines[0];
    const std::string bound = ", more than a stage may have (" + std::to_string(c.bound) + ")";
    EXPECT_EQ(lines[0].substr(lines[0].size() - std::min(lines[0].size(), bound.size())), bound) << lines[0];
  }
  LevelDataMap::sortFolderNames(listed);
  EXPECT_EQ(folders(), listed);
  // What the listed ones built, within the bounds: the check's figures.
  for (const auto& record : LevelDataMap::get_array()) {
    const StageBudget built = GlurbLevel::check(record->folder, *record->readLevel());
    for (auto kind : {StageBudget::Kind::FrameEntries, StageBudget::Kind::Objects, StageBudget::Kind::DrawnPixels})
      EXPECT_LE(built.spent(kind), StageBudget::bound(kind)) << record->folder;
    EXPECT_GT(built.spent(StageBudget::Kind::Objects), 0) << record->folder;
  }
}

// The list keeps no stage text: a match reads the stage again and checks it again, so a stage
// changed after listing builds as it now is, and one that no longer passes (its pictures replaced
// by larger ones) is refused with one error naming it, before any picture of it is decoded; the
// shared generator is left as the check found it.
TEST_F(StageList, AMatchReadsAndChecksTheStageAgain) {
  installFixture("meadow");
  installFixture("meadow", "grown");
  TraceCapture t;
  LevelDataMap::loadLevelData();
  ASSERT_EQ(folders(), (std::vector<std::string>{"assets/levels/grown/", "assets/levels/meadow/"}));
  const auto& list = LevelDataMap::get_array();
  // Changed text: built as it now is.
  const std::string text = platform::FileSystem::readAllText(root + "/assets/levels/meadow/level.xml");
  const std::string marker = "<level>";
  const size_t at = text.find(marker);
  ASSERT_NE(at, std::string::npos);
  writeStage("meadow", text.substr(0, at + marker.size()) + R"(<sprite id="added" x="7" y="9" image="cloud.png"/>)" +
                           text.substr(at + marker.size()));
  const int32_t seedBefore = PmG::random->get_currentSeed();
  auto level = list[1]->makeLevel();
  EXPECT_EQ(level->named.count("added"), 1u);
  level->destroy();
  // Each of eight pictures replaced by one of 4096 x 4096: refused by the stage's pixels, at the
  // first whose header brings it over, and nothing is decoded.
  const auto sun = platform::FileSystem::readAllBytes(stagetest::fixtureDir() + "/meadow/sun.png");
  for (const char* picture : {"sky.png", "sun.png", "cloud.png", "ground.png", "plank.png", "tufts.png", "lamp.png", "mover.png"})
    platform::FileSystem::writeAllBytes(root + "/assets/levels/grown/" + picture, stagePictureClaiming(sun, 4096, 4096));
  PmG::random->set_currentSeed(seedBefore);
  try {
    list[0]->makeLevel();
    ADD_FAILURE() << "a stage over its bounds was built";
  } catch (const pm::Error& e) {
    const std::string what = e.what();
    EXPECT_EQ(what.rfind("assets/levels/grown/ cannot be played: its pictures have ", 0), 0u) << what;
    EXPECT_NE(what.find("more than a stage may have (8388608)"), std::string::npos) << what;
  }
  EXPECT_EQ(PmG::random->get_currentSeed(), seedBefore);
  for (const char* picture : {"sky.png", "sun.png"}) {
    auto g = PmG::bitmap->get(std::string("assets/levels/grown/") + picture);
    EXPECT_TRUE(!g || !g->bitmap || !g->bitmap->pixelsStored()) << picture;
  }
  // A stage whose text is gone cannot be played either.
  std::filesystem::remove(root + "/assets/levels/grown/level.xml");
  EXPECT_THROW(list[0]->makeLevel(), pm::Error);
}
