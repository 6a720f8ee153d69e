// The twelve shipped stages: the folders the game names, their names in every language, the stage
// features they use between them, and a scripted fight of a minute with four glurbs on each, in
// which each stage's own machinery is seen working.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <functional>
#include <map>
#include <set>

#include "TestDirs.h"
#include "game/CharacterDataMap.h"
#include "game/StageFight.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/LevelSlotMachine.h"
#include "game/glurbLevel/StageBudget.h"
#include "game/glurbLevel/StageRunBudget.h"
#include "game/glurbLevel/StageTestSupport.h"
#include "platform/xml/XmlNode.h"

using coretest::TraceCapture;

namespace {

const char* const kFolders[] = {"arena", "casino", "clock",  "deep",    "factory", "jungle",
                                "seige", "station", "sweets", "theater", "throne",  "worm"};

// The shipped tree under a running engine (the game object stepped by a scripted clock).
class ShippedStages : public ::testing::Test {
 protected:
  pm::Ref<platform::Stage> stage;
  pm::Ref<PmGame> game;
  int32_t clock = 1000;
  std::string storeFolder;

  void SetUp() override {
    storeFolder = glurbTestOwnFolder("shipped_stage_store");
    platform::SharedObject::setStoreDirectory(storeFolder);
    platform::SharedObject::resetForTests();
    platform::Assets::setRoot(stagetest::sourceDir());
    stagetest::resetEngineGlobals();
    LevelMatchLink::clear();
    LevelObject::ClearRenderQueue();
  }

  void TearDown() override {
    LevelObject::ClearRenderQueue();
    stagetest::resetEngineGlobals();
    LevelMatchLink::clear();
    game = nullptr;
    stage = nullptr;
    CharacterDataMap::setInstance(nullptr);
    platform::Assets::setRoot("");
    platform::SharedObject::resetForTests();
    platform::SharedObject::setStoreDirectory("");
    std::error_code ignored;
    std::filesystem::remove_all(storeFolder, ignored);
  }

  // Starts the engine with `first` as its state.
  void start(const pm::ClassInfo* first) {
    stage = pm::make<platform::Stage>(960, 540);
    game = pm::make<PmGame>(320, 180, first, 3.0, 60, 60, true, false);
    game->getTimer = [this] { return clock; };
    stage->addChild(*game);
    frame();
  }

  void frame(int32_t ms = 17) {
    clock += ms;
    platform::Event e(platform::Event::ENTER_FRAME);
    game->onEnterFrame(e);
  }

  static const LevelData* record(const std::string& folder) {
    for (const auto& r : LevelDataMap::get_array())
      if (r->folder == std::string(LevelDataMap::LEVELS) + folder + "/") return r.get();
    return nullptr;
  }
};

// Every element of a tree, depth first.
void walk(const platform::XmlNode& n, const std::function<void(const platform::XmlNode&)>& f) {
  f(n);
  for (const auto& c : n.elements()) walk(*c, f);
}

}  // namespace

TEST_F(ShippedStages, TheTwelveFoldersLoadWithNamesInEveryLanguage) {
  TraceCapture t;
  LevelDataMap::loadLevelData();
  for (const auto& l : t.lines()) EXPECT_EQ(l.find("is not a valid level"), std::string::npos) << l;
  ASSERT_EQ(LevelDataMap::get_array().size(), 12u);
  const char* languages[] = {"English", "Japanese",        "Russian", "Spanish",     "Italian",
                             "French",  "Portuguese (BR)", "German",  "Chinese (T)", "Chinese (S)"};
  int credits = 0, packed = 0;
  for (size_t i = 0; i < 12; ++i) {
    const LevelData* r = LevelDataMap::get_array()[i].get();
    // Sorted by folder: the credits' vignettes rely on the order.
    EXPECT_EQ(r->folder, std::string("assets/levels/") + kFolders[i] + "/");
    for (const char* lang : languages) {
      EXPECT_FALSE(r->names.count(lang) == 0 || r->names.at(lang).empty()) << r->folder << " " << lang;
      EXPECT_FALSE(r->flavors.count(lang) == 0 || r->flavors.at(lang).empty()) << r->folder << " " << lang;
    }
    EXPECT_GT(r->music.loopPoint, 0) << r->folder;
    credits += r->names.at("English") == "Country Glurb Station";
    packed += r->packed;
  }
  EXPECT_EQ(credits, 1);
  EXPECT_EQ(record("station")->names.at("English"), "Country Glurb Station");
  EXPECT_EQ(packed, 1);
  EXPECT_TRUE(record("worm")->packed);
}

// The bounds of what a stage builds stand well above what the game's own stages build: each stage
// (with one of each of its templates) stays within a quarter of every bound. The figures are
// recorded for the stage authors' table (docs/STAGES.md).
TEST_F(ShippedStages, EachBuildsFarLessThanAStageMay) {
  LevelDataMap::loadLevelData();
  ASSERT_EQ(LevelDataMap::get_array().size(), 12u);
  for (const auto& r : LevelDataMap::get_array()) {
    const StageBudget built = GlurbLevel::check(r->folder, *r->readLevel());
    std::string figures;
    for (auto kind : {StageBudget::Kind::FrameEntries, StageBudget::Kind::Objects, StageBudget::Kind::DrawnPixels,
                      StageBudget::Kind::TextBytes}) {
      EXPECT_LE(built.spent(kind) * 4, StageBudget::bound(kind)) << r->folder << " kind " << int(kind);
      figures += (figures.empty() ? "" : " ") + std::to_string(built.spent(kind));
    }
    RecordProperty(r->folder, figures);
    std::printf("%s frame entries, objects, drawn pixels, text bytes: %s\n", r->folder.c_str(), figures.c_str());
  }
}

// The Japanese and Chinese fonts hold the characters of these files (the asset checker verifies
// it), so every stage text in those languages must be in them.
TEST_F(ShippedStages, TheFontsHoldTheStageTextsOfEveryScript) {
  LevelDataMap::loadLevelData();
  auto read = [](const std::string& rel) {
    std::ifstream in(stagetest::sourceDir() + "/" + rel);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  };
  const std::string japanese = read("content/texts/stages-japanese.txt");
  const std::string chinese = read("content/texts/stages-chinese.txt");
  for (const auto& r : LevelDataMap::get_array()) {
    for (const auto& [lang, text] : {std::pair<std::string, const std::string*>{"Japanese", &japanese},
                                     {"Chinese (T)", &chinese}, {"Chinese (S)", &chinese}})
      for (const auto* map : {&r->names, &r->flavors}) {
        ASSERT_TRUE(map->count(lang)) << r->folder << " " << lang;
        EXPECT_NE(text->find(map->at(lang) + "\n"), std::string::npos)
            << r->folder << ": \"" << map->at(lang) << "\" is not a line of the " << lang << " font texts";
      }
  }
}

TEST_F(ShippedStages, TogetherTheyUseEveryStageFeature) {
  LevelDataMap::loadLevelData();
  ASSERT_FALSE(LevelDataMap::get_array().empty());
  using Node = platform::XmlNode;
  auto isLauncher = [](const Node& n) { return n.name() == "hazard" && n.get("type") == std::string("launcher"); };
  struct Feature {
    const char* name;
    std::function<bool(const Node&)> present;
  } features[] = {
      {"a group on a track motion carrying a launcher hazard",
       [&](const Node& n) {
         if (n.name() != "group") return false;
         bool track = false, launcher = false;
         for (const auto& c : n.elements()) {
           track = track || (c->name() == "motion" && c->get("type") == std::string("track"));
           launcher = launcher || isLauncher(*c);
         }
         return track && launcher;
       }},
      {"a trigger", [](const Node& n) { return n.name() == "trigger"; }},
      {"a repeater", [](const Node& n) { return n.name() == "repeater"; }},
      {"a prefab spawn", [](const Node& n) { return n.name() == "spawnprefab" || n.name() == "prefab"; }},
      {"render offset 0", [](const Node& n) { return n.get("renderoffset") == std::string("0"); }},
      {"render offset 1", [](const Node& n) { return n.get("renderoffset") == std::string("1"); }},
      {"a slot machine", [](const Node& n) { return n.name() == "slotMachine"; }},
      {"the sun", [](const Node& n) { return n.name() == "glurbsun"; }},
      {"ambient particles", [](const Node& n) { return n.name() == "ambientParticles"; }},
      {"a flicker effect", [](const Node& n) { return n.name() == "effect" && n.get("type") == std::string("flicker"); }},
      {"a random-frame effect", [](const Node& n) { return n.name() == "effect" && n.get("type") == std::string("randomFrame"); }},
      {"a delay (wait)", [](const Node& n) { return n.name() == "wait"; }},
      {"a random delay (randomwait)", [](const Node& n) { return n.name() == "randomwait"; }},
      {"multi", [](const Node& n) { return n.name() == "multi"; }},
      {"randommulti", [](const Node& n) { return n.name() == "randommulti"; }},
      {"cooldown", [](const Node& n) { return n.name() == "cooldown"; }},
      {"picker", [](const Node& n) { return n.name() == "picker"; }},
      {"an action group", [](const Node& n) { return n.name() == "group" && n.parent() && n.parent()->name() != "level"
                                                        && n.parent()->name() != "group"; }},
      {"ticktock", [](const Node& n) { return n.name() == "ticktock"; }},
      {"triggerevent", [](const Node& n) { return n.name() == "triggerevent"; }},
      {"namedtrigger", [](const Node& n) { return n.name() == "namedtrigger"; }},
      {"destroy", [](const Node& n) { return n.name() == "destroy"; }},
      {"achievements", [](const Node& n) { return n.name() == "achievement"; }},
  };
  for (const auto& f : features) {
    std::vector<std::string> users;
    for (const auto& r : LevelDataMap::get_array()) {
      bool used = false;
      walk(*r->readLevel(), [&](const Node& n) { used = used || f.present(n); });
      if (used) users.push_back(r->folder);
    }
    EXPECT_FALSE(users.empty()) << "no shipped stage uses " << f.name;
  }
}

// A glurb is placed with the top left of its hit box on a point of a spawn area's line: every
// shipped spawn area lies above whatever it stands over, so that the roster's tallest hit box (14
// pixels) placed anywhere along it reaches into no solid box and across no one-way platform's top
// (it would fall through). Boxes and platforms of the stage's first level (and of plain groups)
// are read as their files place them.
TEST_F(ShippedStages, GlurbsStartAboveTheGroundOfEverySpawnArea) {
  LevelDataMap::loadLevelData();
  using Node = platform::XmlNode;
  const double w = 1, h = 14;
  for (const auto& r : LevelDataMap::get_array()) {
    struct Rect {
      double x, y, w, h;
    };
    std::vector<Rect> boxes, platforms, spawns;
    std::function<void(const Node&)> read = [&](const Node& n) {
      for (const auto& c : n.elements()) {
        if (c->get("prefabid")) continue;
        auto num = [&](const char* a) { return std::stod(c->get(a).value_or("0")); };
        if (c->name() == "box") boxes.push_back({num("x"), num("y"), num("width"), num("height")});
        if (c->name() == "platform") platforms.push_back({num("x"), num("y"), num("width"), 0});
        if (c->name() == "spawn") spawns.push_back({num("x"), num("y"), num("width"), 0});
        if (c->name() == "group") read(*c);
      }
    };
    read(*r->readLevel());
    ASSERT_FALSE(spawns.empty()) << r->folder;
    for (const auto& a : spawns) {
      for (double x : {a.x, a.x + a.w * 0.5, a.x + a.w}) {
        for (const auto& b : boxes) {
          const bool inside = x < b.x + b.w && x + w > b.x && a.y < b.y + b.h && a.y + h > b.y;
          EXPECT_FALSE(inside) << r->folder << ": a glurb at (" << x << ", " << a.y << ") starts inside a box";
        }
        for (const auto& p : platforms) {
          const bool below = x < p.x + p.w && x + w > p.x && a.y < p.y + 1 && a.y + h > p.y;
          EXPECT_FALSE(below) << r->folder << ": a glurb at (" << x << ", " << a.y << ") starts across a platform";
        }
      }
    }
  }
}

// A minute of four glurbs fighting on one stage; the probes watch the stage's own machinery.
class StageFightTest : public ShippedStages, public ::testing::WithParamInterface<const char*> {};

TEST_P(StageFightTest, FourGlurbsFightAMinuteWithoutError) {
  std::string name = GetParam();
  TraceCapture t;
  stagefight::config() = stagefight::Config{name, 4, true};
  start(&stagefight::StageFightState::staticClass());
  auto* fight = dynamic_cast<stagefight::StageFightState*>(PmG::get_state());
  ASSERT_NE(fight, nullptr);
  GlurbLevel* level = fight->level.get();
  // Probes: where named objects went, which animations the sun showed, how many objects the stage
  // held at most (prefabs spawned), whether the slot machine spun.
  std::map<std::string, std::pair<double, double>> yRange, xRange;
  std::set<std::string> sunMoods;
  int spins = 0;
  bool allStopped = false;
  // What the stage did while it ran: the most work of its events in a frame, delays waiting at
  // once and objects held (with the template instances alive).
  int64_t mostPending = 0, mostObjects = 0;
  for (int f = 0; f < 60 * 60; ++f) {
    frame();
    mostPending = std::max(mostPending, StageRunBudget::pendingDelays());
    mostObjects = std::max(mostObjects, level->budget().spent(StageBudget::Kind::Objects));
    for (const auto& [id, sprite] : level->named) {
      auto& yr = yRange.try_emplace(id, sprite->y, sprite->y).first->second;
      auto& xr = xRange.try_emplace(id, sprite->x, sprite->x).first->second;
      yr = {std::min(yr.first, sprite->y), std::max(yr.second, sprite->y)};
      xr = {std::min(xr.first, sprite->x), std::max(xr.second, sprite->x)};
      if (id == "sun" && sprite->animation && sprite->animation->get_name()) sunMoods.insert(*sprite->animation->get_name());
      if (auto* slots = dynamic_cast<LevelSlotMachine*>(sprite.get())) {
        // A spin starts when the reels, all standing, move again (the first one starts with the stage).
        bool stopped = std::all_of(slots->reelsStopped.begin(), slots->reelsStopped.end(), [](bool b) { return b; });
        spins += allStopped && !stopped;
        allStopped = stopped;
      }
    }
  }
  EXPECT_GE(fight->tally.frames, 3600);
  EXPECT_GT(fight->tally.jumps, 20);
  EXPECT_GE(fight->tally.knockouts, 3);
  // A glurb thrown out of view comes back soon: caught below the screen, or put back by its rescue.
  EXPECT_LT(fight->tally.longestAway, 5 * 60) << name;
  for (const auto& g : fight->glurbs) {
    EXPECT_TRUE(g->alive);
    // Nobody fell through the world: a glurb below the screen is caught and carried back.
    if (!g->isRespawning) {
      EXPECT_LT(g->y, 300) << name;
    }
  }
  // Far within what a stage may do while it runs.
  std::printf("%s while running: most work a frame %lld, most delays waiting %lld, most objects %lld\n",
              name.c_str(), static_cast<long long>(StageRunBudget::mostFrameWork()),
              static_cast<long long>(mostPending), static_cast<long long>(mostObjects));
  EXPECT_LE(StageRunBudget::mostFrameWork() * 4, StageLimits::kMaxFrameWork) << name;
  EXPECT_LE(mostPending * 4, StageLimits::kMaxPendingDelays) << name;
  EXPECT_LE(mostObjects * 4, StageLimits::kMaxStageObjects) << name;
  for (const auto& l : t.lines()) {
    EXPECT_EQ(l.find("Stage events cut"), std::string::npos) << l;
    EXPECT_EQ(l.find("is not a valid level"), std::string::npos) << l;
    EXPECT_EQ(l.find("Unknown prefab"), std::string::npos) << l;
    EXPECT_EQ(l.find("has no event"), std::string::npos) << l;
    EXPECT_EQ(l.find("Invalid"), std::string::npos) << l;
  }
  auto moved = [&](const std::string& id, std::map<std::string, std::pair<double, double>>& range) {
    return range.count(id) && range[id].second - range[id].first > 20;
  };
  if (name == "station") {
    EXPECT_TRUE(moved("train", xRange)) << "the train never ran";
  } else if (name == "casino") {
    EXPECT_GE(spins, 1) << "nobody pulled the lever";
  } else if (name == "arena") {
    // Knock-outs come every six seconds: the sun gets bored between them and wakes at each.
    EXPECT_TRUE(sunMoods.count("mild")) << "the sun never showed";
    EXPECT_TRUE(sunMoods.count("bored")) << "the sun never got bored";
    EXPECT_TRUE(sunMoods.count("boredOut")) << "the sun never woke at a knock-out";
  } else if (name == "factory") {
    EXPECT_TRUE(moved("crusher", yRange)) << "the crusher never came down";
  } else if (name == "worm") {
    EXPECT_TRUE(moved("wormA", yRange) || moved("wormB", yRange)) << "the worm never rose";
  } else if (name == "clock") {
    EXPECT_TRUE(moved("pendulum", xRange)) << "the pendulum stood still";
  } else if (name == "deep") {
    EXPECT_TRUE(moved("puffer", yRange)) << "the puffer fish stood still";
  }
  PmG::get_state()->destroy();
}

INSTANTIATE_TEST_SUITE_P(EveryStage, StageFightTest, ::testing::ValuesIn(kFolders),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });
