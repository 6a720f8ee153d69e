// What a finished frame of a busy match costs in a real window, for each way the program can draw and
// show it, side by side in one run: the whole process's CPU time (every thread: a GL driver's own
// workers included) and the wall time, per frame, the engine's step included (the same for all).
//
//   BM_WindowFrame/<glurbs>/<width>/<way>
//     way 0: the rasteriser, shown through the window surface (the window's own pixel buffer);
//            what the program chooses where GL draws on the processor
//     way 1: the rasteriser, shown through SDL's renderer (a streaming texture drawn by SDL's GPU
//            renderer, GL again on such a machine): how software frames were shown before
//     way 2: GL (GLRenderer) on the window's own context, shown by swapping its buffers
//
// Needs an X server whose screen holds the window (1920×1080 for the larger size; a smaller screen
// skips it), and the generated assets (run from the repository root):
//
//   xvfb-run -a -s '-screen 0 1920x1080x24' build/bench/bench_window_drawing --benchmark_repetitions=3
//
// Counters: "cpu_ms" (getrusage of the whole process per frame), "wall_ms" (per frame), "measures"
// (how often a frame measured the window's drawing area), and for GL the renderer's name in the
// label. Each GL frame ends with glFinish after the swap, each software frame when the window system
// has taken the picture, so no frame's work spills into the next. Each frame first takes the
// window's events and follows its size as the program's loop does.
//
//   BM_WindowMeasure/<0 every frame, 1 when due>   the window's events and size alone, per frame:
//     0 measures the drawing area every frame (a round trip to the X server each time), 1 only
//     when an event or a size request may have changed it (what the program does)
//
// GLURB_BENCH_STAGE names the stage (default: "theater", the busiest in bench_match's survey).
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <chrono>
#include <string>

#include "MatchBench.h"
#include "core/Error.h"
#include "platform/app/SdlWindow.h"
#include "platform/display/BitmapData.h"
#include "platform/display/GLRenderer.h"
#include "platform/display/Raster.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLContext.h"

namespace {

constexpr int kW = 960, kH = 540;

using matchbench::processCpuMs;
using Bench = matchbench::Match;

Bench& bench() {
  static Bench* b = new Bench("bench_window_drawing", kW, kH);  // lives for the whole run
  return *b;
}

// The window's part of the program's loop: its events, then its size when it may have changed
// (`always`: measured whatever, as every frame did before).
void followWindow(platform::SdlWindow& window, bool always = false) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) window.noteEvent(ev);
  if (always) window.updateSize();
  else window.followSize();
}

// Opens the window for a benchmark, or says why not (no X server, a screen too small).
bool openWindow(benchmark::State& state, platform::SdlWindow& window, int w, int h, bool openGL) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    state.SkipWithError("no display (run under an X server)");
    return false;
  }
  SDL_DisplayMode screen{};
  if (SDL_GetDesktopDisplayMode(0, &screen) != 0 || screen.w < w || screen.h < h) {
    state.SkipWithError("the screen is smaller than the window");
    return false;
  }
  try {
    window.open("bench", w, h, false, openGL);
  } catch (const pm::Error& e) {
    state.SkipWithError(e.what());
    return false;
  }
  return true;
}

void BM_WindowFrame(benchmark::State& state) {
  const int glurbs = int(state.range(0)), w = int(state.range(1)), h = w * kH / kW, way = int(state.range(2));
  const int factor = w / kW;
  Bench& b = bench();
  platform::SdlWindow window;
  window.presenter = way == 1 ? platform::SdlWindow::Presenter::RENDERER : platform::SdlWindow::Presenter::SURFACE;
  if (!openWindow(state, window, w, h, way == 2)) return;
  if (way == 2 && !platform::GLContext::available()) {
    state.SkipWithError(("no GL context: " + platform::GLContext::failure()).c_str());
    return;
  }
  b.stage->resize(w, h);
  b.game->scaleX = b.game->scaleY = double(factor);
  b.start(glurbs);
  auto frame = platform::BitmapData::create(w, h, false, 0xFFFFFFFF);
  platform::GLRenderer& renderer = platform::GLRenderer::instance();
  auto finish = [&] {
    followWindow(window);
    b.frame();
    if (way == 2) {
      renderer.renderStage(*b.stage, w, h);
      window.presentGL(nullptr, 0, 0, b.stage->color);
      glFinish();
    } else {
      b.stage->renderTo(platform::RasterTarget{frame->pixels(), w, h, true});
      frame->markModified();
      window.present(*frame, 0, 0, b.stage->color);
    }
  };
  for (int i = 0; i < 3; ++i) finish();  // textures made, caches warm
  const double cpu0 = processCpuMs();
  const uint64_t measures0 = window.measures();
  const auto wall0 = std::chrono::steady_clock::now();
  for (auto _ : state) finish();
  const double frames = double(state.iterations());
  state.counters["measures"] = benchmark::Counter(double(window.measures() - measures0) / frames);
  state.counters["cpu_ms"] = benchmark::Counter((processCpuMs() - cpu0) / frames);
  state.counters["wall_ms"] =
      benchmark::Counter(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count() / frames);
  static const char* const kWays[] = {"software, window surface", "software, SDL renderer", "GL"};
  state.SetLabel(std::string(kWays[way]) + " " + std::to_string(w) + "x" + std::to_string(h) + " " +
                 (way == 2 ? window.rendererName() : way == 1 ? window.rendererName() : ""));
  // The next window starts afresh: no GL context kept (a window's context would end with it).
  window.releaseGLContext();
  window.close();
  b.game->scaleX = b.game->scaleY = 1;
}

// The window's events and size alone, per frame, in a window showing one picture.
void BM_WindowMeasure(benchmark::State& state) {
  const bool always = state.range(0) == 0;
  platform::SdlWindow window;
  if (!openWindow(state, window, kW, kH, false)) return;
  auto frame = platform::BitmapData::create(kW, kH, false, 0xFF2040A0);
  for (int i = 0; i < 3; ++i) followWindow(window, true), window.present(*frame, 0, 0, 0);
  const double cpu0 = processCpuMs();
  const uint64_t measures0 = window.measures();
  const auto wall0 = std::chrono::steady_clock::now();
  for (auto _ : state) followWindow(window, always);
  const double frames = double(state.iterations());
  state.counters["cpu_us"] = benchmark::Counter((processCpuMs() - cpu0) * 1000.0 / frames);
  state.counters["wall_us"] = benchmark::Counter(
      std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - wall0).count() / frames);
  state.counters["measures"] = benchmark::Counter(double(window.measures() - measures0) / frames);
  state.SetLabel(always ? "measured every frame" : "measured when due");
  window.close();
}

BENCHMARK(BM_WindowMeasure)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond)->UseRealTime()->Iterations(5000);

void windowArgs(benchmark::internal::Benchmark* bm) {
  for (int w : {kW, 2 * kW})
    for (int glurbs : {4, 8})
      for (int way : {0, 1, 2}) bm->Args({glurbs, w, way});
}

// A fixed number of frames: on a GL that draws on the processor a loaded machine's frame is slow.
BENCHMARK(BM_WindowFrame)->Apply(windowArgs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(60);

}  // namespace
