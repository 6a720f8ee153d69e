// Pixel-perfect collision and run-time atlas packing.
//
//   BM_PixelPerfectTurned/hit   two 64×64 sprites (a ring-shaped opaque mask), turned 30° and 60°,
//                               whose rings cross: the test stops at an early opaque pair
//   BM_PixelPerfectTurned/miss  the same pair placed so that their square bounds overlap widely but
//                               no two opaque pixels meet: every pixel of the overlap is read
//   BM_PixelPerfectUnturned/... the same two cases without turning (frames compared directly)
//   BM_AtlasPack/rotate:r/queue:q  500 random images (4 to 40 pixels a side) packed into one atlas
//                               (maximum 2048×2048, border 1): from a queue (sorted, larger first)
//                               or added one by one in random order; with or without turning.
//                               Counters: the atlas's area, and the share of it the images fill.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/graphics/atlas/PmAtlas.h"
#include "pebblemint/graphics/atlas/PmNode.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/util/PmBitmapDataPool.h"
#include "pebblemint/util/PmCollision.h"
#include "platform/display/BitmapData.h"

namespace {

// A 64×64 ring: opaque between radii 22 and 31, transparent elsewhere.
pm::Ref<platform::BitmapData> ring64() {
  auto b = platform::BitmapData::create(64, 64, true, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) {
      double d = std::hypot(x + 0.5 - 32, y + 0.5 - 32);
      if (d >= 22 && d <= 31) b->setPixel32(x, y, 0xFFC08040u);
    }
  return b;
}

// A 64×64 image with one opaque 8×8 block in its middle.
pm::Ref<platform::BitmapData> dot64() {
  auto b = platform::BitmapData::create(64, 64, true, 0);
  b->fillRect(platform::Rectangle(28, 28, 8, 8), 0xFF4080C0u);
  return b;
}

struct Scene {
  pm::Ref<PmCamera> camera;
  pm::Ref<PmSprite> a, b;
  Scene(bool hit, bool turned) {
    camera = pm::make<PmCamera>(0, 0, 320, 180, 1);
    PmG::camera = camera;
    a = pm::make<PmSprite>(100, 50);
    a->loadGraphic(pm::Dynamic(ring64()), false, 0, 0, true);
    b = pm::make<PmSprite>(hit ? 150 : 100, 50);
    // A miss: the dot sits in the ring's hole, so the whole overlap is read.
    b->loadGraphic(pm::Dynamic(hit ? ring64() : dot64()), false, 0, 0, true);
    if (turned) {
      a->set_angle(30);
      b->set_angle(60);
    }
  }
  ~Scene() {
    a->destroy();
    b->destroy();
    camera->destroy();
    PmG::camera = nullptr;
    PmBitmapDataPool::clear();
  }
};

void runPixelPerfect(benchmark::State& state, bool turned) {
  const bool hit = state.range(0) != 0;
  Scene scene(hit, turned);
  bool result = false;
  for (auto _ : state) {
    result = PmCollision::pixelPerfectCheck(scene.a.get(), scene.b.get());
    benchmark::DoNotOptimize(result);
  }
  if (result != hit) state.SkipWithError("unexpected result");
  state.counters["pixels_read"] = double(PmCollision::lastPixelsRead);
  state.SetLabel(hit ? "hit" : "miss");
}

void BM_PixelPerfectTurned(benchmark::State& state) { runPixelPerfect(state, true); }
void BM_PixelPerfectUnturned(benchmark::State& state) { runPixelPerfect(state, false); }
BENCHMARK(BM_PixelPerfectTurned)->Arg(1)->Arg(0);
BENCHMARK(BM_PixelPerfectUnturned)->Arg(1)->Arg(0);

void BM_AtlasPack(benchmark::State& state) {
  const bool rotate = state.range(0) != 0, queue = state.range(1) != 0;
  std::mt19937 rng(500);
  std::uniform_int_distribution<int> side(4, 40);
  std::vector<pm::Ref<platform::BitmapData>> images;
  std::vector<std::string> keys;
  for (int i = 0; i < 500; ++i) {
    images.push_back(platform::BitmapData::create(side(rng), side(rng), true, 0xFF000000u | uint32_t(i * 2654435761u >> 8)));
    keys.push_back("image" + std::to_string(i));
  }
  double area = 0, filled = 0;
  int serial = 0;
  for (auto _ : state) {
    auto atlas = pm::make<PmAtlas>("bench" + std::to_string(serial++), false, 1, rotate, nullptr, PmPoint::get(2048, 2048));
    if (queue) {
      atlas->createQueue();
      for (size_t i = 0; i < images.size(); ++i) atlas->addToQueue(images[i], keys[i]);
      atlas->generateFromQueue();
    } else {
      for (size_t i = 0; i < images.size(); ++i) atlas->addNode(PmGraphicSource(images[i]), keys[i]);
    }
    state.PauseTiming();
    if (atlas->nodes.size() != images.size()) state.SkipWithError("not every image was packed");
    area = double(atlas->get_width()) * atlas->get_height();
    filled = 0;
    for (auto& img : images) filled += double(img->width()) * img->height();
    atlas->destroy();
    state.ResumeTiming();
  }
  state.counters["atlas_area"] = area;
  state.counters["fill"] = filled / area;
}
BENCHMARK(BM_AtlasPack)->ArgsProduct({{0, 1}, {1, 0}})->ArgNames({"rotate", "queue"})->Unit(benchmark::kMillisecond);

}  // namespace
