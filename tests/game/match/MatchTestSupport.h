#pragma once
// Test support for whole matches: the running engine and fixture stages of the stage tests, the
// harness roster of the glurb tests, plain pictures for every image the match and its overlays
// load (whether the content has landed or not), players whose input flags the tests set (an
// unbound input object keeps the flags it is given), and a user data folder of the test's own.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "game/AttackFunctions.h"
#include "game/CharacterDataMap.h"
#include "game/GameSettings.h"
#include "game/GlurbCharacter.h"
#include "game/GlurbHarness.h"
#include "game/GlurbOptions.h"
#include "game/LifetimeStats.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbLevel/StageTestSupport.h"
#include "game/states/GameState.h"
#include "game/states/ScreenRoutes.h"
#include "platform/fs/UserData.h"

namespace matchtest {

// One frame of the tests' fixed step (60 a second).
constexpr double kStep = 1.0 / 60;

// Plain pictures for the match's and the overlays' images that the asset library lacks.
inline void cacheOverlayPictures() {
  struct Picture {
    const char* id;
    int w, h;
  } pictures[] = {
      {"assets/ui/timer_bg.png", 49, 12},          {"assets/ui/happybranch.png", 133 * 30, 86},
      {"assets/ui/happycup.png", 41 * 16, 38},     {"assets/ui/happystars.png", 65 * 4, 20},
      {"assets/ui/navigation_bg.png", 320, 24},    {"assets/ui/results_icons.png", 20 * 3, 18},
      {"assets/ui/button_attack.png", 18 * 12, 15}, {"assets/ui/button_jump.png", 18 * 12, 15},
      {"assets/ui/button_start.png", 18 * 12, 15}, {"assets/ui/award_icons.png", 18 * 14, 18},
      {"assets/ui/Tutorial/prof_glurb.png", 103 * 3, 75}, {"assets/ui/Tutorial/normaljump.png", 10 * 2, 9},
      {"assets/ui/Tutorial/hatjump.png", 13 * 2, 13},     {"assets/ui/Tutorial/flutterjump.png", 23 * 3, 13},
      {"assets/ui/Tutorial/kingjump.png", 26 * 3, 20},    {"assets/ui/Tutorial/buttonjump.png", 18 * 2, 15},
      {"assets/ui/Tutorial/buttonattack.png", 18 * 2, 15},
  };
  for (const auto& p : pictures) {
    if (platform::Assets::exists(p.id)) continue;
    auto bitmap = platform::BitmapData::create(p.w, p.h, true, 0xFFFFFFFFu);
    auto graphic = PmG::bitmap->add(bitmap, false, std::string(p.id));
    graphic->persist = true;
    graphic->set_destroyOnNoUse(false);
  }
}

// A state that records that it was switched to.
class MarkerState : public PmState {
  PM_CLASS(MarkerState)
 public:
  std::string name;
  void construct(const std::string& n = "") {
    PmState::construct();
    name = n;
  }
};
PM_CLASS_DEF_INLINE(MarkerState, PmState, "matchtest.MarkerState")

class MatchTest : public stagetest::StageTest {
 protected:
  pm::Ref<LevelData> meadow;
  std::vector<pm::Ref<PlayerInputObject>> players;
  pm::Ref<GameState> match;

  void SetUp() override {
    StageTest::SetUp();
    // The generated content beside the fixture stages (the translation table, fonts, pictures),
    // linked in (the asset library refuses symbolic links that leave its root).
    for (const auto& entry : std::filesystem::directory_iterator(stagetest::sourceDir() + "/assets")) {
      std::string name = entry.path().filename().string();
      if (name != "levels" && name != "options")
        std::filesystem::copy(entry.path(), root + "/assets/" + name,
                              std::filesystem::copy_options::recursive | std::filesystem::copy_options::create_hard_links);
    }
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(0);
    platform::UserData::setDirectory(root + "/user");
    PmG::random->set_currentSeed(777);
    CharacterDataMap::setInstance(CharacterDataMap::fromXml(glurbharness::rosterXml()));
    glurbharness::cachePictures();
    cacheOverlayPictures();
    AttackFunctions::registerScript("harness_still",
                                    [](double, const pm::Ref<PmTypedGroup>& g, GlurbCharacter*) { return g; });
    installFixture("meadow");
    meadow = LevelDataMap::loadData("meadow");
    LifetimeStats::instance = nullptr;
    GlurbOptions::_options.clear();
    ScreenRoutes::overrides.title = [] { return pm::Ref<PmState>(pm::make<MarkerState>("title")); };
    ScreenRoutes::overrides.stageSelect = [](const pm::Ref<GameSettings>&) {
      return pm::Ref<PmState>(pm::make<MarkerState>("stage select"));
    };
    ScreenRoutes::overrides.gameMode = [] { return pm::Ref<PmState>(pm::make<MarkerState>("mode select")); };
  }

  void TearDown() override {
    match = nullptr;
    PmG::switchState(pm::make<stagetest::EmptyState>());
    frame();
    EXPECT_EQ(GameState::MAINSTATE, nullptr);
    EXPECT_EQ(GameState::LEVELTWEENMANAGER, nullptr);
    players.clear();
    GlurbInputManager::set_activeInputs(nullptr);
    ScreenRoutes::resetOverrides();
    GlurbOptions::_options.clear();
    LifetimeStats::instance = nullptr;
    meadow = nullptr;
    AttackFunctions::unregisterScript("harness_still");
    CharacterDataMap::setInstance(nullptr);
    platform::UserData::setDirectory("");
    StageTest::TearDown();
  }

  // n local players, unbound: the tests set their input flags.
  void makePlayers(size_t n) {
    players.clear();
    auto list = std::make_shared<GlurbInputManager::SourceList>();
    for (size_t i = 0; i < n; ++i) {
      players.push_back(pm::make<PlayerInputObject>());
      list->push_back(PlayerInputSource::Local(players.back()));
    }
    GlurbInputManager::set_activeInputs(list);
  }

  // Settings of a mode on a record of their own, each player playing roster glurb 0.
  pm::Ref<GameSettings> settingsFor(GameMode mode, WinCondition stockWin, WinCondition timeWin,
                                    MatchType type = MatchType::Stock, int32_t stock = 3) {
    auto options = GlurbOptions::makeDefaults(mode);
    options->Match = type;
    options->Stock = stock;
    auto s = pm::make<GameSettings>(mode, nullptr, GameSettings::makeWinConditions(stockWin, timeWin), options,
                                    GameSettings::Picks(players.size(), std::vector<int32_t>{0}));
    s->level = meadow;
    return s;
  }

  // Starts the match as the engine does (switch, then create at the next step).
  GameState* start(const pm::Ref<GameSettings>& settings) {
    match = pm::make<GameState>(settings);
    PmG::switchState(match);
    frame();
    return match.get();
  }

  GlurbCharacter* glurb(size_t i) { return match->charArray.at(i).get(); }

  // Clears the pressed edges, as a step of a bound input object would.
  void releaseEdges() {
    for (auto& p : players) p->startPressed = p->jumpPressed = p->attackPressed = p->swapPressed = false;
  }
};

}  // namespace matchtest
