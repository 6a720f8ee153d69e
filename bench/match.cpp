// Whole match frames with 2, 4 and 8 glurbs on a busy stage, against the same frames without the
// rasteriser. Run from the repository root: the benchmark reads the generated assets/ and the test
// stage "meadow" (sprites, moving platforms, the sun, fireflies, a trigger, a repeater, a hazard)
// into a data folder of its own.
//
// The glurbs of the shipped roster are driven by a fixed pattern of their own (running back and
// forth, jumping, attacking), so they throw dust particles, land on platforms and attack. Attack
// scripts of the roster that the program does not have yet are stood in for by scripts that spawn
// nothing.
//   BM_MatchFrame         one engine step and one draw of the match, then the stage rasterised
//                         into a 960×540 frame
//   BM_MatchStepAndDraw   the engine's part only (no rasterising)
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "core/Error.h"
#include "game/AttackFunctions.h"
#include "game/CharacterDataMap.h"
#include "game/GameSettings.h"
#include "game/GlurbCharacter.h"
#include "game/GlurbOptions.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/states/GameState.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/math/PmRandom.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Raster.h"
#include "platform/display/Stage.h"
#include "platform/fs/UserData.h"

namespace {

constexpr int kW = 960, kH = 540;

// The data folder: the generated assets and the test stage, linked in.
std::string makeRoot() {
  namespace fs = std::filesystem;
  std::string root = (fs::temp_directory_path() / ("bench_match_" + std::to_string(::getpid()))).string();
  fs::remove_all(root);
  fs::create_directories(root + "/assets/levels");
  for (const auto& entry : fs::directory_iterator("assets")) {
    std::string name = entry.path().filename().string();
    if (name == "levels" || name == "options") continue;
    fs::copy(entry.path(), root + "/assets/" + name, fs::copy_options::recursive | fs::copy_options::create_hard_links);
  }
  fs::copy("tests/game/glurbLevel/stages/meadow", root + "/assets/levels/meadow", fs::copy_options::recursive);
  fs::copy("pebblemint", root + "/pebblemint", fs::copy_options::recursive | fs::copy_options::create_hard_links);
  return root;
}

// Each player's pattern: run one way for a while, turn, jump now and then, attack now and then.
void drive(std::vector<pm::Ref<PlayerInputObject>>& players, int step) {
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

struct Bench {
  pm::Ref<platform::Stage> stage = pm::make<platform::Stage>(kW, kH, 0xFFFFFF);
  pm::Ref<PmGame> game;
  int32_t clock = 0;
  std::string root;
  std::vector<pm::Ref<PlayerInputObject>> players;
  int steps = 0;

  Bench() {
    root = makeRoot();
    platform::Assets::setRoot(root);
    platform::UserData::setDirectory(root + "/user");
    game = pm::make<PmGame>(320, 180, nullptr, 3.0, 60, 60, true, false);
    game->getTimer = [this] { return clock; };
    stage->addChild(*game);
    LocalizationStrings::readLanguageData();
    for (const auto& entry : CharacterDataMap::get_Instance()->array)
      if (!AttackFunctions::exists(entry->attackFunction))
        AttackFunctions::registerScript(entry->attackFunction,
                                        [](double, const pm::Ref<PmTypedGroup>& g, GlurbCharacter*) { return g; });
    LevelDataMap::loadLevelData();
  }

  // A new stock match of n glurbs (enough stock that nobody is out during the run).
  void start(int n) {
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
    settings->level = LevelDataMap::get_array().front();
    PmG::switchState(pm::make<GameState>(settings));
    game->step();
    // Let the glurbs spread out and the stage get going.
    for (int i = 0; i < 120; ++i) frame(false);
    if (!GameState::MAINSTATE || static_cast<int>(GameState::MAINSTATE->charArray.size()) != n)
      throw pm::Error("the benchmark's match did not start");
  }

  void frame(bool draw = true) {
    drive(players, steps++);
    clock += 17;
    game->step();
    if (draw) game->draw();
  }
};

Bench& bench() {
  static Bench* b = new Bench();  // lives for the whole run
  return *b;
}

void BM_MatchFrame(benchmark::State& state) {
  Bench& b = bench();
  b.start(int(state.range(0)));
  auto frame = platform::BitmapData::create(kW, kH, false, 0xFFFFFFFF);
  platform::RasterTarget target{frame->pixels(), kW, kH, true};
  for (auto _ : state) {
    b.frame();
    b.stage->renderTo(target);
    benchmark::DoNotOptimize(frame->pixels()[0]);
  }
}

void BM_MatchStepAndDraw(benchmark::State& state) {
  Bench& b = bench();
  b.start(int(state.range(0)));
  for (auto _ : state) {
    b.frame();
    benchmark::ClobberMemory();
  }
  // What the frames held: living glurbs, their particles and attacks.
  double particles = 0, attacks = 0;
  for (const auto& g : GameState::MAINSTATE->charArray) {
    particles += g->particles->countLiving() > 0 ? g->particles->countLiving() : 0;
    attacks += g->attackGroup->countLiving() > 0 ? g->attackGroup->countLiving() : 0;
  }
  state.counters["particles"] = particles;
  state.counters["attacks"] = attacks;
  state.counters["x0"] = GameState::MAINSTATE->charArray[0]->x;
}

}  // namespace

BENCHMARK(BM_MatchFrame)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchStepAndDraw)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
