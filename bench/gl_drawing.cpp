// Drawing a frame of the busiest shipped match by the software rasteriser against GL, side by side
// in one run: 2, 4 and 8 glurbs at 960×540, 1920×1080 and 3840×2160 (the options' resolution factor
// 3, 6 and 12: the 320×180 game scaled 3, 6 and 12 times), the rasteriser with 1, 4 and 8 drawing
// threads. Run from the repository root: the benchmark reads the generated assets/ (with the twelve
// stages) into a data folder of its own.
//
// The benchmark's time is the wall time of a finished frame's drawing (each GL frame ends with
// glFinish, so no frame's work spills into the next one's figure); the engine's step is the same
// for both and left out. Counters:
//   cpu_ms          the whole process's CPU time for the frame's drawing, all threads (getrusage
//                   RUSAGE_SELF): the drawing threads, and on a software GL (llvmpipe) its own
//                   threads, which fill the pixels there
//   main_ms         the main thread's part of it (CLOCK_THREAD_CPUTIME_ID)
//   wall_p10_ms, wall_median_ms, wall_p90_ms   the spread of the frames' wall times in the run
//   draw_calls, uploads, patches...            what the GL renderer did in the last frame
//
//   BM_DrawFrame/<glurbs>/<resolution factor>/<0 software, 1 GL>/<drawing threads (software)>
//   BM_DrawAfterResize/<0 software, 1 GL>/<drawing threads>   the frame after every change of size
//
// GLURB_BENCH_STAGE names the stage (default: "theater", the busiest in bench_match's survey). On a
// shared machine take the figures with `taskset -c <cores>` and --benchmark_repetitions, and compare
// figures of one run only.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <string>
#include <vector>

#include "MatchBench.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GLRenderer.h"
#include "platform/display/Raster.h"
#include "platform/display/RasterWorkers.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLContext.h"

namespace {

// The game's size; the stage is this times the resolution factor.
constexpr int kGameW = 320, kGameH = 180;

double threadMs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return double(t.tv_sec) * 1000.0 + double(t.tv_nsec) / 1e6;
}

double nowMs() {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Per-frame figures of one benchmark: wall (the benchmark's time), process CPU, main-thread CPU.
struct Figures {
  std::vector<double> walls;
  double cpu = 0, main = 0;

  template <class Draw>
  void measure(benchmark::State& state, Draw&& draw) {
    const double wall0 = nowMs(), cpu0 = matchbench::processCpuMs(), main0 = threadMs();
    draw();
    const double wall = nowMs() - wall0;
    cpu += matchbench::processCpuMs() - cpu0;
    main += threadMs() - main0;
    walls.push_back(wall);
    state.SetIterationTime(wall / 1000.0);
  }

  void report(benchmark::State& state) {
    const double n = double(std::max<size_t>(walls.size(), 1));
    state.counters["cpu_ms"] = cpu / n;
    state.counters["main_ms"] = main / n;
    if (walls.empty()) return;
    std::sort(walls.begin(), walls.end());
    auto at = [&](double q) { return walls[std::min(walls.size() - 1, size_t(q * double(walls.size())))]; };
    state.counters["wall_p10_ms"] = at(0.1);
    state.counters["wall_median_ms"] = at(0.5);
    state.counters["wall_p90_ms"] = at(0.9);
  }
};

// Sets the rasteriser's drawing threads for one benchmark and back to the default after it.
struct DrawingThreads {
  explicit DrawingThreads(int n) { platform::RasterWorkers::setThreads(n); }
  ~DrawingThreads() { platform::RasterWorkers::setThreads(0); }
};

using Bench = matchbench::Match;

Bench& bench() {
  static Bench* b = new Bench("bench_gl_drawing", kGameW * 3, kGameH * 3);  // lives for the whole run
  return *b;
}

void BM_DrawFrame(benchmark::State& state) {
  const int glurbs = int(state.range(0)), factor = int(state.range(1));
  const bool gl = state.range(2) != 0;
  const int threads = int(state.range(3));
  if (gl && !platform::GLContext::available()) {
    state.SkipWithError(("no GL context: " + platform::GLContext::failure()).c_str());
    return;
  }
  DrawingThreads drawing(threads);
  Bench& b = bench();
  const int w = kGameW * factor, h = kGameH * factor;
  // The resolution factor: the stage at w × h, the game's picture (made at zoom 3) scaled up to it.
  b.stage->resize(w, h);
  b.game->scaleX = b.game->scaleY = factor / 3.0;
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
  for (int i = 0; i < 3; ++i) b.frame(), draw();  // textures made, caches warm, threads started
  Figures figures;
  for (auto _ : state) {
    b.frame();
    figures.measure(state, draw);
    benchmark::DoNotOptimize(frame->pixels()[0]);
  }
  figures.report(state);
  if (gl) {
    state.counters["draw_calls"] = renderer.stats().drawCalls;
    state.counters["quads"] = renderer.stats().quads;
    state.counters["uploads"] = renderer.stats().uploads;
    state.counters["patches"] = renderer.stats().patchesDrawn;
    state.counters["patches_reused"] = renderer.stats().patchesReused;
  }
  state.SetLabel(std::string(gl ? "GL" : "software, " + std::to_string(threads) + " threads") + " " +
                 std::to_string(w) + "x" + std::to_string(h));
  b.game->scaleX = b.game->scaleY = 1;
}

// A frame right after the window changed size (entering or leaving full screen at 4K): the stage
// alternates between 1920×1080 and 3840×2160 every frame, four glurbs. The GL frame includes the new
// window frame buffer's storage; the software frame the new frame bitmap, as the window makes it.
void BM_DrawAfterResize(benchmark::State& state) {
  const bool gl = state.range(0) != 0;
  const int threads = int(state.range(1));
  if (gl && !platform::GLContext::available()) {
    state.SkipWithError(("no GL context: " + platform::GLContext::failure()).c_str());
    return;
  }
  DrawingThreads drawing(threads);
  Bench& b = bench();
  b.stage->resize(kGameW * 6, kGameH * 6);
  b.game->scaleX = b.game->scaleY = 2;
  b.start(4);
  platform::GLRenderer& renderer = platform::GLRenderer::instance();
  int factor = 6;
  Figures figures;
  for (auto _ : state) {
    factor = factor == 6 ? 12 : 6;
    const int w = kGameW * factor, h = kGameH * factor;
    b.stage->resize(w, h);
    b.game->scaleX = b.game->scaleY = factor / 3.0;
    b.frame();
    figures.measure(state, [&] {
      if (gl) {
        renderer.renderStage(*b.stage, w, h);
        renderer.finish();
      } else {
        auto frame = platform::BitmapData::create(w, h, false, 0xFFFFFFFF);
        b.stage->renderTo(platform::RasterTarget{frame->pixels(), w, h, true});
        benchmark::DoNotOptimize(frame->pixels()[0]);
      }
    });
  }
  figures.report(state);
  state.SetLabel(gl ? "GL" : "software, " + std::to_string(threads) + " threads");
  b.game->scaleX = b.game->scaleY = 1;
}

BENCHMARK(BM_DrawAfterResize)
    ->Args({0, 1})
    ->Args({0, 4})
    ->Args({1, 1})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

void drawArgs(benchmark::internal::Benchmark* bm) {
  for (int factor : {3, 6, 12})
    for (int glurbs : {2, 4, 8}) {
      for (int threads : {1, 4, 8}) bm->Args({glurbs, factor, 0, threads});
      bm->Args({glurbs, factor, 1, 1});
    }
}

// A fixed number of frames: on software GL under load a 4K frame takes a quarter second of wall time.
BENCHMARK(BM_DrawFrame)->Apply(drawArgs)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(40);

}  // namespace
