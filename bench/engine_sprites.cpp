// Frames of the engine with N sprites whose size changes every step, against the platform's plain
// quads of the same N.
//
// The engine: a 320×180 game at zoom 3 on a 960×540 stage runs a state of N 16×16 sprites (frames
// of one 64×64 sheet, random places, each scaled every step by its own sine wave). One frame is
// one engine step (input, plugins, the state and its sprites, cameras) and one draw (camera
// clear and background, each sprite's quad into the camera's batch, the batch handed to the
// platform), then the stage rasterised into a 960×540 frame.
//   BM_EngineSpritesFrame       the whole frame
//   BM_EngineFixedSizeSpritesFrame  the same with sprites at scale 1 (whole-number zoom: the
//                               rasteriser's cheaper path for unscaled quads)
//   BM_EngineSpritesStepAndDraw the engine's part only (no rasterising)
//   BM_PlatformQuads            the same N quads (16×16 at zoom 3) as one drawTiles batch of a
//                               sprite on the stage, rasterised the same way (as bench_platform_tiles)
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Raster.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilesheet.h"

namespace {

constexpr int kW = 960, kH = 540, kZoom = 3, kTile = 16;

// A 64×64 sheet of 16 tiles: opaque colours with a transparent border column and row.
pm::Ref<platform::BitmapData> makeSheet() {
  auto bd = platform::BitmapData::create(64, 64, true, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (x % kTile != 0 && y % kTile != 0)
        bd->setPixel32(x, y, 0xFF000000u | uint32_t(x * 4 << 16 | y * 4 << 8 | 0x40));
  return bd;
}

struct Placement {
  double x, y;
  int frame;
  double phase;
};

std::vector<Placement> placements(int n) {
  std::mt19937 rng(42);
  std::vector<Placement> p(static_cast<size_t>(n));
  for (auto& e : p)
    e = Placement{double(rng() % (320 - kTile)), double(rng() % (180 - kTile)), int(rng() % 16),
                  double(rng() % 628) / 100};
  return p;
}

// N sprites whose scale follows a sine wave of their own.
class SpriteField : public PmState {
  PM_CLASS(SpriteField)
 public:
  int count = 0;
  // Off: the sprites keep scale 1 (for telling the engine's cost from the rasteriser's).
  bool animateSize = true;
  double time = 0;
  std::vector<pm::Ref<PmSprite>> sprites;
  std::vector<double> phases;

  void construct(int n = 0, bool animate = true) {
    PmState::construct();
    count = n;
    animateSize = animate;
  }
  void create() override {
    PmState::create();
    set_bgColor(0xFFFFFFFF);
    pm::Ref<PmGraphic> sheet = PmG::bitmap->add(makeSheet(), false, std::string("bench/sprite-sheet"));
    for (const Placement& p : placements(count)) {
      auto s = pm::make<PmSprite>(p.x, p.y);
      s->loadGraphic(pm::Dynamic(sheet), true, kTile, kTile);
      s->set_frame(s->frames->getByIndex(p.frame));
      add(s);
      sprites.push_back(s);
      phases.push_back(p.phase);
    }
  }
  void update(double elapsed) override {
    time += elapsed;
    for (size_t i = 0; i < sprites.size() && animateSize; ++i) {
      double k = 1 + 0.5 * std::sin(phases[i] + time * 3);
      sprites[i]->scale->set(k, k);
    }
    PmState::update(elapsed);
  }
  void destroy() override {
    sprites.clear();
    PmState::destroy();
  }
};

// One game object on one stage for the whole run; each benchmark switches it to its own field.
struct Engine {
  pm::Ref<platform::Stage> stage = pm::make<platform::Stage>(kW, kH, 0xFFFFFF);
  pm::Ref<PmGame> game;
  int32_t clock = 0;
  Engine() {
    game = pm::make<PmGame>(320, 180, nullptr, double(kZoom), 60, 60, true, false);
    game->getTimer = [this] { return clock; };
    stage->addChild(*game);
  }
  void show(int n, bool animate = true) {
    PmG::switchState(pm::make<SpriteField>(n, animate));
    game->step();  // carries out the switch
    game->draw();
  }
};

Engine& engine() {
  static Engine* e = new Engine();  // lives for the whole run
  return *e;
}

// Whole frames (engine step, engine draw, rasterising) of n sprites, sizes animated or fixed.
void runWholeFrames(benchmark::State& state, bool animatedSize) {
  int n = int(state.range(0));
  Engine& e = engine();
  e.show(n, animatedSize);
  auto frame = platform::BitmapData::create(kW, kH, false, 0xFFFFFFFF);
  platform::RasterTarget target{frame->pixels(), kW, kH, true};
  for (auto _ : state) {
    e.game->step();
    e.game->draw();
    e.stage->renderTo(target);
    benchmark::DoNotOptimize(frame->pixels()[0]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_EngineSpritesFrame(benchmark::State& state) { runWholeFrames(state, true); }

void BM_EngineFixedSizeSpritesFrame(benchmark::State& state) { runWholeFrames(state, false); }

void BM_EngineSpritesStepAndDraw(benchmark::State& state) {
  int n = int(state.range(0));
  Engine& e = engine();
  e.show(n);
  for (auto _ : state) {
    e.game->step();
    e.game->draw();
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlatformQuads(benchmark::State& state) {
  int n = int(state.range(0));
  auto sheet = pm::make<platform::Tilesheet>(makeSheet());
  auto stage = pm::make<platform::Stage>(kW, kH, 0xFFFFFF);
  auto canvas = pm::make<platform::Sprite>();
  stage->addChild(*canvas);
  std::vector<double> data;
  for (const Placement& p : placements(n)) {
    double rec[] = {p.x * kZoom, p.y * kZoom, double(p.frame % 4 * kTile), double(p.frame / 4 * kTile),
                    kTile, kTile, kZoom, 0, 0, kZoom, 1.0};
    data.insert(data.end(), rec, rec + 11);
  }
  auto frame = platform::BitmapData::create(kW, kH, false, 0xFFFFFFFF);
  platform::RasterTarget target{frame->pixels(), kW, kH, true};
  for (auto _ : state) {
    canvas->graphics.clear();
    canvas->graphics.drawTiles(*sheet, data, false, 56, int(data.size()));
    stage->renderTo(target);
    benchmark::DoNotOptimize(frame->pixels()[0]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

}  // namespace

PM_CLASS_DEF(SpriteField, PmState, "bench.SpriteField")

BENCHMARK(BM_EngineSpritesFrame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineFixedSizeSpritesFrame)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EngineSpritesStepAndDraw)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlatformQuads)->Arg(100)->Arg(1000)->Arg(5000)->Unit(benchmark::kMillisecond);
