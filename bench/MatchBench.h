#pragma once
// What the match benchmarks share: a data folder of their own holding the generated assets (run
// from the repository root), an engine on a stage stepped by a clock of their own with the
// translation table, the shipped roster and the shipped stages loaded, the stage the benchmarks
// play on, the fixed pattern that drives their players (running back and forth, jumping and
// attacking now and then), a running match of n such players (`Match`), and the whole process's
// CPU time.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Error.h"
#include "core/Ref.h"
#include "game/CharacterDataMap.h"
#include "game/GameSettings.h"
#include "game/GlurbOptions.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/states/GameState.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/math/PmRandom.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/fs/UserData.h"

namespace matchbench {

// A new data folder named after the benchmark and the process: the generated assets (the options
// left out) and the engine's own data, linked in.
inline std::string makeRoot(const std::string& name) {
  namespace fs = std::filesystem;
  std::string root = (fs::temp_directory_path() / (name + "_" + std::to_string(::getpid()))).string();
  fs::remove_all(root);
  fs::create_directories(root + "/assets/levels");
  for (const auto& entry : fs::directory_iterator("assets")) {
    std::string entryName = entry.path().filename().string();
    if (entryName == "options") continue;
    fs::copy(entry.path(), root + "/assets/" + entryName,
             fs::copy_options::recursive | fs::copy_options::create_hard_links);
  }
  fs::copy("pebblemint", root + "/pebblemint", fs::copy_options::recursive | fs::copy_options::create_hard_links);
  return root;
}

// Each player's pattern: run one way for a while, turn, jump now and then, attack now and then.
inline void drive(std::vector<pm::Ref<PlayerInputObject>>& players, int step) {
  for (size_t i = 0; i < players.size(); ++i) {
    auto& p = *players[i];
    int t = step + static_cast<int>(i) * 37;
    bool right = (t / 90) % 2 == 0;
    p.right = right;
    p.left = !right;
    p.jumpPressed = t % 70 == 0;
    p.jumpDown = t % 70 < 20;
    p.attackPressed = t % 45 == 10;
    p.attackDown = t % 45 >= 10 && t % 45 < 14;
    p.swapPressed = false;
    p.startPressed = false;
  }
}

// The settings of a stock match of n local players on `level` (enough stock that nobody is out
// during a run), with the fixed draws reset: `players` becomes the n players, the input manager's
// active inputs.
inline pm::Ref<GameSettings> stockMatch(std::vector<pm::Ref<PlayerInputObject>>& players, int n,
                                        const pm::Ref<LevelData>& level) {
  PmG::random->set_currentSeed(99);
  players.clear();
  auto sources = std::make_shared<GlurbInputManager::SourceList>();
  GameSettings::Picks picks;
  for (int i = 0; i < n; ++i) {
    players.push_back(pm::make<PlayerInputObject>());
    sources->push_back(PlayerInputSource::Local(players.back()));
    picks.push_back({(i * 5) % CharacterDataMap::get_Count()});
  }
  GlurbInputManager::set_activeInputs(sources);
  auto options = GlurbOptions::makeDefaults(GameMode::Elimination);
  options->Stock = 99;
  auto settings = pm::make<GameSettings>(
      GameMode::Elimination, nullptr,
      GameSettings::makeWinConditions(WinCondition::MostStock, WinCondition::ScoreBattles), options, picks);
  settings->level = level;
  return settings;
}

// The engine on a stage of width × height window pixels, with the content loaded.
struct World {
  pm::Ref<platform::Stage> stage;
  pm::Ref<PmGame> game;
  int32_t clock = 0;
  std::string root;

  World(const std::string& name, int width = 960, int height = 540)
      : stage(pm::make<platform::Stage>(width, height, 0xFFFFFF)) {
    root = makeRoot(name);
    platform::Assets::setRoot(root);
    platform::UserData::setDirectory(root + "/user");
    game = pm::make<PmGame>(320, 180, nullptr, 3.0, 60, 60, true, false);
    game->getTimer = [this] { return clock; };
    stage->addChild(*game);
    LocalizationStrings::readLanguageData();
    CharacterDataMap::get_Instance();
    LevelDataMap::loadLevelData();
    if (LevelDataMap::get_array().empty()) throw pm::Error("no shipped stage in assets/levels");
  }

  // The stage the benchmarks play on: GLURB_BENCH_STAGE, by default "theater" (the busiest).
  static std::string benchStage() {
    const char* name = std::getenv("GLURB_BENCH_STAGE");
    return name && *name ? name : "theater";
  }
  static pm::Ref<LevelData> stageNamed(const std::string& name) {
    for (const auto& level : LevelDataMap::get_array())
      if (level->folder.find("/" + name + "/") != std::string::npos) return level;
    throw pm::Error("no shipped stage named " + name);
  }
};

// A stock match of the shipped roster on one stage, its players driven by `drive`, one step of the
// engine's clock (17 ms) a frame.
struct Match : World {
  std::vector<pm::Ref<PlayerInputObject>> players;
  int steps = 0;

  using World::World;

  // A new match of n glurbs on `level` (by default the benchmarks' stage), run 120 frames so that the
  // glurbs spread out and the stage gets going; `drawWhileWarming`: the engine draws those frames too.
  void start(int n, const pm::Ref<LevelData>& level = stageNamed(benchStage()), bool drawWhileWarming = true) {
    steps = 0;
    auto settings = stockMatch(players, n, level);
    PmG::switchState(pm::make<GameState>(settings));
    game->step();
    for (int i = 0; i < 120; ++i) frame(drawWhileWarming);
    if (!GameState::MAINSTATE || static_cast<int>(GameState::MAINSTATE->charArray.size()) != n)
      throw pm::Error("the benchmark's match did not start");
  }

  // One frame: the players' input, the engine's step and (when asked) its drawing of the display list.
  void frame(bool draw = true) {
    drive(players, steps++);
    clock += 17;
    game->step();
    if (draw) game->draw();
  }
};

// The whole process's CPU time (every thread, user and system), in milliseconds.
inline double processCpuMs() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  auto ms = [](const timeval& t) { return double(t.tv_sec) * 1000.0 + double(t.tv_usec) / 1000.0; };
  return ms(u.ru_utime) + ms(u.ru_stime);
}

}  // namespace matchbench
