// Quads per frame: N 16×16 sprites drawn through Graphics::drawTiles at zoom 3 into the 960×540
// stage (software path, frame cleared to the stage colour first), against the same quads drawn
// by plain SDL calls (software renderer on a 960×540 surface, alpha blending, nearest sampling).
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <random>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilesheet.h"

using namespace platform;

namespace {

constexpr int kW = 960, kH = 540, kZoom = 3, kTile = 16;

// A 64×64 sheet of 16 tiles: opaque colours with a transparent border column and row, as sprite
// frames usually have.
pm::Ref<BitmapData> makeSheet() {
  auto bd = BitmapData::create(64, 64, true, 0);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (x % kTile != 0 && y % kTile != 0) bd->setPixel32(x, y, 0xFF000000u | uint32_t(x * 4 << 16 | y * 4 << 8 | 0x40));
  return bd;
}

struct Quad {
  int x, y, srcX, srcY;
};

std::vector<Quad> makeQuads(int n) {
  std::mt19937 rng(42);
  std::vector<Quad> q(static_cast<size_t>(n));
  for (auto& e : q)
    e = Quad{int(rng() % (kW - kTile * kZoom)), int(rng() % (kH - kTile * kZoom)), int(rng() % 4) * kTile,
             int(rng() % 4) * kTile};
  return q;
}

void BM_LayerDrawTiles(benchmark::State& state) {
  int n = int(state.range(0));
  auto quads = makeQuads(n);
  auto sheet = pm::make<Tilesheet>(makeSheet());
  auto stage = pm::make<Stage>(kW, kH, 0xFFFFFF);
  auto canvas = pm::make<Sprite>();
  stage->addChild(*canvas);
  std::vector<double> data;
  for (auto& q : quads) {
    double rec[] = {double(q.x), double(q.y), double(q.srcX), double(q.srcY), kTile, kTile, kZoom, 0, 0, kZoom, 1.0};
    data.insert(data.end(), rec, rec + 11);
  }
  auto frame = BitmapData::create(kW, kH, false, 0xFFFFFFFF);
  RasterTarget target{frame->pixels(), kW, kH, true};
  for (auto _ : state) {
    // As the engine's cameras do each frame: clear and refill the batch, then render the stage.
    canvas->graphics.clear();
    canvas->graphics.drawTiles(*sheet, data, false, 56, int(data.size()));
    stage->renderTo(target);
    benchmark::DoNotOptimize(frame->pixels()[0]);
  }
  state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlainSdlQuads(benchmark::State& state) {
  int n = int(state.range(0));
  auto quads = makeQuads(n);
  auto sheet = makeSheet();
  SDL_Surface* target = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* r = SDL_CreateSoftwareRenderer(target);
  SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(sheet->pixels(), 64, 64, 32, 64 * 4, SDL_PIXELFORMAT_ARGB8888);
  SDL_Texture* tex = SDL_CreateTextureFromSurface(r, src);
  SDL_SetTextureBlendMode(tex, SDL_BLENDMODE_BLEND);
  SDL_SetTextureScaleMode(tex, SDL_ScaleModeNearest);
  for (auto _ : state) {
    SDL_SetRenderDrawColor(r, 255, 255, 255, 255);
    SDL_RenderClear(r);
    for (auto& q : quads) {
      SDL_Rect s{q.srcX, q.srcY, kTile, kTile}, d{q.x, q.y, kTile * kZoom, kTile * kZoom};
      SDL_RenderCopy(r, tex, &s, &d);
    }
    SDL_RenderFlush(r);
    benchmark::DoNotOptimize(static_cast<uint32_t*>(target->pixels)[0]);
  }
  state.SetItemsProcessed(state.iterations() * n);
  SDL_DestroyTexture(tex);
  SDL_FreeSurface(src);
  SDL_DestroyRenderer(r);
  SDL_FreeSurface(target);
}

}  // namespace

BENCHMARK(BM_LayerDrawTiles)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSdlQuads)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
