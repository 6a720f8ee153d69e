// Drawing a frame of the busiest shipped match by the software rasteriser against GL, side by side
// in one run: 2, 4 and 8 glurbs at 960×540, 1920×1080 and 3840×2160 (the game at zoom 3, 6 and 12,
// as the options' resolution factor 1, 2 and 4 makes it). Run from the repository root: the
// benchmark reads the generated assets/ (with the twelve stages) into a data folder of its own.
//
// The figure is the main thread's CPU time per frame for drawing (CLOCK_THREAD_CPUTIME_ID, reported
// as the benchmark's time): the engine's step and draw are the same for both and left out. GL runs
// on the program's off-screen context; on Mesa's software GL (llvmpipe) the pixels are filled by
// its own threads, which a GPU takes over on a player's machine, so the main thread's part is what
// stays. Each GL frame ends with glFinish, so no frame's work spills into the next one's figure;
// "wall_ms" is the wall time of the same part, and "draw_calls", "uploads" and "patches" what the GL
// renderer did in the last frame.
//
//   BM_DrawFrame/<glurbs>/<resolution factor>/<0 software, 1 GL>
//   BM_DrawAfterResize/<0 software, 1 GL>   the frame after every change of window size
//
// GLURB_BENCH_STAGE names the stage (default: "theater", the busiest in bench_match's survey).
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <chrono>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MatchBench.h"
#include "core/Error.h"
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
#include "platform/display/BitmapData.h"
#include "platform/display/GLRenderer.h"
#include "platform/display/Raster.h"
#include "platform/display/Stage.h"
#include "platform/fs/UserData.h"
#include "platform/gl/GLContext.h"

namespace {

constexpr int kW = 960, kH = 540;

double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

using matchbench::drive;

struct Bench : matchbench::World {
  std::vector<pm::Ref<PlayerInputObject>> players;
  int steps = 0;

  Bench() : World("bench_gl_drawing", kW, kH) {}

  void start(int n) {
    steps = 0;
    auto settings = matchbench::stockMatch(players, n, stageNamed(benchStage()));
    PmG::switchState(pm::make<GameState>(settings));
    game->step();
    for (int i = 0; i < 120; ++i) frame();
    if (!GameState::MAINSTATE || static_cast<int>(GameState::MAINSTATE->charArray.size()) != n)
      throw pm::Error("the benchmark's match did not start");
  }

  void frame() {
    drive(players, steps++);
    clock += 17;
    game->step();
    game->draw();
  }
};

Bench& bench() {
  static Bench* b = new Bench();  // lives for the whole run
  return *b;
}

void BM_DrawFrame(benchmark::State& state) {
  const int glurbs = int(state.range(0)), factor = int(state.range(1));
  const bool gl = state.range(2) != 0;
  if (gl && !platform::GLContext::available()) {
    state.SkipWithError(("no GL context: " + platform::GLContext::failure()).c_str());
    return;
  }
  Bench& b = bench();
  const int w = kW * factor, h = kH * factor;
  // The resolution factor: the stage at w × h, the game's picture scaled up to it.
  b.stage->resize(w, h);
  b.game->scaleX = b.game->scaleY = double(factor);
  b.start(glurbs);
  auto frame = platform::BitmapData::create(w, h, false, 0xFFFFFFFF);
  platform::RasterTarget target{frame->pixels(), w, h, true};
  platform::GLRenderer& renderer = platform::GLRenderer::instance();
  auto draw = [&] {
    if (gl) {
      renderer.renderStage(*b.stage, w, h);
      renderer.finish();
    } else {
      b.stage->renderTo(target);
    }
  };
  for (int i = 0; i < 3; ++i) b.frame(), draw();  // textures made, caches warm
  double wall = 0;
  for (auto _ : state) {
    b.frame();
    const double cpu0 = threadMs();
    const auto wall0 = std::chrono::steady_clock::now();
    draw();
    const double cpu = threadMs() - cpu0;
    wall += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
    state.SetIterationTime(cpu / 1000.0);
    benchmark::DoNotOptimize(frame->pixels()[0]);
  }
  state.counters["wall_ms"] = benchmark::Counter(wall / double(state.iterations()));
  if (gl) {
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["quads"] = renderer.stats().quads;
    state.counters["uploads"] = renderer.stats().uploads;
    state.counters["patches"] = renderer.stats().patchesDrawn;
    state.counters["patches_reused"] = renderer.stats().patchesReused;
  }
  state.SetLabel(std::string(gl ? "GL" : "software") + " " + std::to_string(w) + "x" + std::to_string(h));
  b.game->scaleX = b.game->scaleY = 1;
}

// A frame right after the window changed size (entering or leaving full screen at 4K): the stage
// alternates between 1920×1080 and 3840×2160 every frame, four glurbs. The GL frame includes the new
// window frame buffer's storage; the software frame the new frame bitmap, as the window makes it.
void BM_DrawAfterResize(benchmark::State& state) {
  const bool gl = state.range(0) != 0;
  if (gl && !platform::GLContext::available()) {
    state.SkipWithError(("no GL context: " + platform::GLContext::failure()).c_str());
    return;
  }
  Bench& b = bench();
  b.stage->resize(kW * 2, kH * 2);
  b.game->scaleX = b.game->scaleY = 2;
  b.start(4);
  platform::GLRenderer& renderer = platform::GLRenderer::instance();
  int factor = 2;
  for (auto _ : state) {
    factor = factor == 2 ? 4 : 2;
    const int w = kW * factor, h = kH * factor;
    b.stage->resize(w, h);
    b.game->scaleX = b.game->scaleY = double(factor);
    b.frame();
    const double cpu0 = threadMs();
    if (gl) {
      renderer.renderStage(*b.stage, w, h);
      renderer.finish();
    } else {
      auto frame = platform::BitmapData::create(w, h, false, 0xFFFFFFFF);
      b.stage->renderTo(platform::RasterTarget{frame->pixels(), w, h, true});
      benchmark::DoNotOptimize(frame->pixels()[0]);
    }
    state.SetIterationTime((threadMs() - cpu0) / 1000.0);
  }
  state.SetLabel(gl ? "GL" : "software");
  b.game->scaleX = b.game->scaleY = 1;
}

BENCHMARK(BM_DrawAfterResize)->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(20);

void drawArgs(benchmark::internal::Benchmark* bm) {
  for (int factor : {1, 2, 4})
    for (int glurbs : {2, 4, 8})
      for (int gl : {0, 1}) bm->Args({glurbs, factor, gl});
}

// A fixed number of frames: on software GL under load a 4K frame takes a quarter second of wall time.
BENCHMARK(BM_DrawFrame)->Apply(drawArgs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
