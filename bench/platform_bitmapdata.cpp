// BitmapData hot operations on 320×180 and 960×540 bitmaps, as pixels per second:
// copyPixels (replace), fillRect, and draw of a bitmap (source-over through the rasteriser,
// identity and a zoom-3 matrix).
#include <benchmark/benchmark.h>

#include "platform/display/BitmapData.h"

using namespace platform;

namespace {

// A sprite-like source: opaque colours with a quarter of transparent pixels.
pm::Ref<BitmapData> source(int w, int h) {
  auto bd = BitmapData::create(w, h, true, 0);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if ((x ^ y) & 3) bd->setPixel32(x, y, 0xFF000000u | uint32_t(x * 7 << 8 | y));
  return bd;
}

void BM_CopyPixels(benchmark::State& state) {
  int w = int(state.range(0)), h = int(state.range(1));
  auto src = source(w, h);
  auto dst = BitmapData::create(w, h, true, 0);
  for (auto _ : state) dst->copyPixels(*src, src->rect(), Point(0, 0));
  state.SetItemsProcessed(state.iterations() * w * h);
}

void BM_FillRect(benchmark::State& state) {
  int w = int(state.range(0)), h = int(state.range(1));
  auto dst = BitmapData::create(w, h, true, 0);
  uint32_t c = 0;
  for (auto _ : state) dst->fillRect(dst->rect(), ++c);
  state.SetItemsProcessed(state.iterations() * w * h);
}

void BM_DrawBitmap(benchmark::State& state) {
  int w = int(state.range(0)), h = int(state.range(1));
  auto src = source(w, h);
  auto dst = BitmapData::create(w, h, true, 0xFFFFFFFF);
  for (auto _ : state) dst->draw(*src);
  state.SetItemsProcessed(state.iterations() * w * h);
}

void BM_DrawBitmapZoom3(benchmark::State& state) {
  // A third-size source scaled by 3 to fill the destination (the camera snapshot's direction).
  int w = int(state.range(0)), h = int(state.range(1));
  auto src = source(w / 3, h / 3);
  auto dst = BitmapData::create(w, h, true, 0xFFFFFFFF);
  Matrix m(3, 0, 0, 3, 0, 0);
  for (auto _ : state) dst->draw(*src, &m);
  state.SetItemsProcessed(state.iterations() * w * h);
}

}  // namespace

BENCHMARK(BM_CopyPixels)->Args({320, 180})->Args({960, 540});
BENCHMARK(BM_FillRect)->Args({320, 180})->Args({960, 540});
BENCHMARK(BM_DrawBitmap)->Args({320, 180})->Args({960, 540});
BENCHMARK(BM_DrawBitmapZoom3)->Args({320, 180})->Args({960, 540});
