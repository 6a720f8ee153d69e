// What a menu screen's frame costs beside a match's, in one run, drawn by the rasteriser into a frame
// of the window's size (no window: the drawing alone, the engine's step included): the player join
// screen, the game mode select and the stage select, each left standing after its opening
// animations, and a four-glurb match on the busiest stage, at the window sizes the game is played in
// full screen. Run from the repository root (the benchmark reads the generated assets/):
//
//   build/bench/bench_menus --benchmark_repetitions=3
//
//   BM_ScreenFrame/<screen>/<width>/<height>   screen 0 the join screen, 1 the mode select, 2 the
//                                     stage select, 3 the match; the frame is width × height (16:9,
//                                     and for the match also 1024×768 and 2560×1080, screens of
//                                     other shapes: the game's frame fitted in, dark bars around it)
// Counters: "cpu_ms" (the whole process's CPU per frame: the rasteriser's drawing threads
// included) beside the wall time. GLURB_BENCH_SHOTS=<folder> writes each screen's last frame there
// as a PNG (to see what was measured).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>

#include "MatchBench.h"
#include "game/GameSettings.h"
#include "game/GlurbOptions.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/math/PmRandom.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Raster.h"
#include "platform/display/Stage.h"

namespace {

constexpr int kW = 960, kH = 540;

using matchbench::processCpuMs;
using Bench = matchbench::Match;

Bench& bench() {
  static Bench* b = [] {
    auto* made = new Bench("bench_menus", kW, kH);  // lives for the whole run
    GlurbInputManager::initialize();
    return made;
  }();
  return *b;
}

const char* const kScreens[] = {"join screen", "mode select", "stage select", "match (4 glurbs)"};

// Opens the screen and lets it settle: two seconds of frames, drawn, so that its elements have
// come in and its pictures are made.
void open(Bench& b, int screen) {
  if (screen == 3) {
    b.start(4);
    return;
  }
  std::vector<pm::Ref<PlayerInputObject>> players;
  auto settings = matchbench::stockMatch(players, 2, Bench::stageNamed(Bench::benchStage()));
  if (screen == 0) PmG::switchState(ScreenRoutes::playerJoin());
  if (screen == 1) PmG::switchState(ScreenRoutes::gameMode());
  if (screen == 2) PmG::switchState(ScreenRoutes::stageSelect(settings));
  for (int i = 0; i < 120; ++i) {
    b.clock += 17;
    b.game->step();
    b.game->draw();
  }
}

// The window's drawing area becomes w × h, as a full-screen switch makes it: the game fits itself to
// it (the engine's scale mode) before the next frame.
void resizeWindow(Bench& b, int w, int h) {
  b.stage->windowResized(w, h);
  b.stage->deliverPendingResize();
}

void BM_ScreenFrame(benchmark::State& state) {
  const int screen = int(state.range(0)), w = int(state.range(1)), h = int(state.range(2));
  Bench& b = bench();
  resizeWindow(b, w, h);
  open(b, screen);
  auto frame = platform::BitmapData::create(w, h, false, 0xFFFFFFFF);
  auto finish = [&] {
    if (screen == 3) {
      b.frame();
    } else {
      b.clock += 17;
      b.game->step();
      b.game->draw();
    }
    b.stage->renderTo(platform::RasterTarget{frame->pixels(), w, h, true});
    frame->markModified();
  };
  for (int i = 0; i < 3; ++i) finish();
  const double cpu0 = processCpuMs();
  const auto wall0 = std::chrono::steady_clock::now();
  for (auto _ : state) finish();
  const double frames = double(state.iterations());
  state.counters["cpu_ms"] = benchmark::Counter((processCpuMs() - cpu0) / frames);
  state.counters["wall_ms"] =
      benchmark::Counter(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count() / frames);
  state.SetLabel(std::string(kScreens[screen]) + " " + std::to_string(w) + "x" + std::to_string(h));
  if (const char* shots = std::getenv("GLURB_BENCH_SHOTS"))
    frame->savePng(std::string(shots) + "/screen" + std::to_string(screen) + "_" + std::to_string(w) + "x" +
                   std::to_string(h) + ".png");
  resizeWindow(b, kW, kH);
}

void screenArgs(benchmark::internal::Benchmark* bm) {
  for (int w : {1920, 2560, 3840})
    for (int screen : {0, 1, 2, 3}) bm->Args({screen, w, w * kH / kW});
  for (auto [w, h] : {std::pair{1024, 768}, std::pair{2560, 1080}}) bm->Args({3, w, h});
}

// A fixed number of frames, so that a slow screen does not make the run long.
BENCHMARK(BM_ScreenFrame)->Apply(screenArgs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(120);

}  // namespace
