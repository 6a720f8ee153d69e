// Whole match frames with 2, 4 and 8 glurbs on the busiest shipped stage, against the same frames
// without the rasteriser, and a survey of every shipped stage with four glurbs. Run from the
// repository root: the benchmark reads the generated assets/ (with the twelve stages) into a data
// folder of its own.
//
// The glurbs of the shipped roster are driven by a fixed pattern of their own (running back and
// forth, jumping, attacking with their real attacks), so they throw dust particles, land on
// platforms and fill the screen with attacks.
//   BM_MatchFrame         one engine step and one draw of the match, then the stage rasterised
//                         into a 960×540 frame
//   BM_MatchStepAndDraw   the engine's part only (no rasterising)
//   BM_StageSurvey        BM_MatchFrame with four glurbs on each shipped stage (argument: the
//                         stage's place in the stage list), to find the busiest
// GLURB_BENCH_STAGE names the stage of the first two (default: "theater", the busiest in the
// survey).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MatchBench.h"
#include "core/Error.h"
#include "game/glurbLevel/LevelData.h"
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

using Bench = matchbench::Match;

Bench& bench() {
  static Bench* b = new Bench("bench_match", kW, kH);  // lives for the whole run
  return *b;
}

void BM_MatchFrame(benchmark::State& state) {
  Bench& b = bench();
  b.start(int(state.range(0)), Bench::stageNamed(Bench::benchStage()), false);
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
  b.start(int(state.range(0)), Bench::stageNamed(Bench::benchStage()), false);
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

void BM_StageSurvey(benchmark::State& state) {
  Bench& b = bench();
  const auto& stages = LevelDataMap::get_array();
  size_t index = static_cast<size_t>(state.range(0));
  if (index >= stages.size()) {
    state.SkipWithError("fewer shipped stages");
    return;
  }
  b.start(4, stages[index], false);
  state.SetLabel(stages[index]->folder);
  auto frame = platform::BitmapData::create(kW, kH, false, 0xFFFFFFFF);
  platform::RasterTarget target{frame->pixels(), kW, kH, true};
  for (auto _ : state) {
    b.frame();
    b.stage->renderTo(target);
    benchmark::DoNotOptimize(frame->pixels()[0]);
  }
}

}  // namespace

BENCHMARK(BM_StageSurvey)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchFrame)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchStepAndDraw)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);
