// Frames drawn in bands by several drawing threads against the same frames drawn by one thread as
// the walk goes: the bytes must be identical, whatever the number of threads and the target's size
// (bands that cut through sprites, text, fills, strokes, rotated and clipped images). Also the
// drawing threads' task runner on its own.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/RasterWorkers.h"
#include "platform/display/RenderContext.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"
#include "platform/display/Tilesheet.h"
#include "platform/text/Font.h"
#include "platform/text/TextField.h"

using namespace platform;

namespace {

// A display object drawing its bitmap, then changing the bitmap's pixels by `change`, then drawing
// it again elsewhere: the first picture must show the pixels as they were.
class RepaintingObject : public DisplayObject {
  PM_CLASS(RepaintingObject)
 public:
  pm::Ref<BitmapData> bitmap;
  std::function<void(BitmapData&)> change;
  void renderContent(RenderContext& ctx) override {
    ctx.drawBitmap(*bitmap);
    change(*bitmap);
    Matrix m(2, 0, 0, 2, 40, 25);
    ctx.drawBitmap(*bitmap, nullptr, &m);
  }
};

}  // namespace

PM_CLASS_DEF(RepaintingObject, platform::DisplayObject, "tests.RepaintingObject")

namespace {

// A texture with every kind of texel: opaque, translucent, transparent, varied colours.
pm::Ref<BitmapData> texture(int w, int h, uint32_t seed) {
  auto bd = BitmapData::create(w, h, true, 0);
  uint32_t s = seed * 2654435761u + 1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      s = s * 1664525u + 1013904223u;
      uint32_t a = (x + y) % 5 == 0 ? 0 : (x * 7 + y * 3) % 4 == 0 ? 0x80 : 0xFF;
      bd->setPixel32(x, y, (a << 24) | (s >> 8 & 0xFFFFFF));
    }
  return bd;
}

pm::Ref<Bitmap> bitmapAt(const pm::Ref<BitmapData>& bd, double x, double y, double scale, double rotation,
                         bool smooth = false) {
  auto b = pm::make<Bitmap>(bd, PixelSnapping::AUTO, smooth);
  b->x = x, b->y = y;
  b->scaleX = b->scaleY = scale;
  b->rotation = rotation;
  return b;
}

// Sprites of every placement across the whole frame, with alphas, colour transforms and blends.
void sprites(Stage& stage) {
  const int w = stage.stageWidth(), h = stage.stageHeight();
  auto tex = texture(16, 16, 1), big = texture(40, 30, 2);
  const BlendMode blends[] = {BlendMode::NORMAL, BlendMode::ADD,     BlendMode::MULTIPLY,
                              BlendMode::SCREEN, BlendMode::SUBTRACT, BlendMode::NORMAL};
  for (int i = 0; i < 60; ++i) {
    double x = std::fmod(i * 97.3, w) - 20, y = std::fmod(i * 53.9, h) - 20;
    auto b = bitmapAt(i % 3 ? tex : big, x, y, 1 + (i % 5) * 0.75, (i % 4) * 23.5, i % 7 == 0);
    if (i % 6 == 1) b->alpha = 0.55;
    if (i % 8 == 2) b->transform.colorTransform = ColorTransform(0.5, 1.2, 0.8, 0.9, 30, -20, 10, 0);
    if (i % 9 == 3) b->scaleX = -b->scaleX;
    b->blendMode = blends[i % 6];
    stage.addChild(*b);
  }
  // One image over the whole frame at a fractional scale, half transparent.
  auto cover = bitmapAt(big, -3.25, -2.5, double(w) / 37.0, 0, false);
  cover->scaleY = double(h) / 27.0;
  cover->alpha = 0.3;
  stage.addChild(*cover);
}

// Fills, strokes, bitmap fills, triangles and tiles, some reaching past the frame's edges.
void shapes(Stage& stage) {
  const int w = stage.stageWidth(), h = stage.stageHeight();
  auto tex = texture(12, 12, 3);
  auto s = pm::make<Sprite>();
  Graphics& g = s->graphics;
  g.beginFill(0x3366CC, 0.7);
  g.drawCircle(w * 0.3, h * 0.5, h * 0.45);
  g.drawRect(w * 0.25, h * 0.2, w * 0.1, h * 0.6);  // a hole (even-odd)
  g.endFill();
  g.beginFill(0xCC2200, 1);
  g.drawRoundRect(w * 0.55, h * 0.05, w * 0.3, h * 0.9, 40);
  g.endFill();
  g.lineStyle(7, 0x22AA44, 0.6, false, LineScaleMode::NORMAL, CapsStyle::ROUND, JointStyle::MITER, 2);
  g.moveTo(5, 3);
  for (int i = 1; i < 12; ++i) g.lineTo(w * i / 12.0, (i % 2 ? h - 4.5 : 6.25));
  g.lineStyle(3, 0xFFEE00, 1, false, LineScaleMode::NONE, CapsStyle::SQUARE, JointStyle::BEVEL);
  g.moveTo(w * 0.9, h * 0.1);
  g.curveTo(w * 0.1, h * 0.3, w * 0.8, h * 0.95);
  g.lineStyle();
  Matrix fm(2.5, 0.4, -0.3, 1.7, 10, 5);
  g.beginBitmapFill(tex, &fm, true, true);
  g.drawEllipse(w * 0.05, h * 0.6, w * 0.4, h * 0.35);
  g.endFill();
  g.beginBitmapFill(tex, nullptr, false, false);
  const std::vector<double> uv{0, 0, 1, 0.2, 0.3, 1};
  g.drawTriangles({10, 10, double(w) - 30, h * 0.4, w * 0.2, double(h) - 8}, nullptr, &uv, TriangleCulling::NONE,
                  nullptr);
  g.endFill();
  const std::vector<int> colours{int(0xFFFF0000u), int(0x8000FF00u), int(0xFF0000FFu)};
  g.beginFill(0xFFFFFF, 0.9);
  g.drawTriangles({w * 0.6, 2, double(w) - 2, double(h) - 3, w * 0.4, h * 0.7}, nullptr, nullptr,
                  TriangleCulling::NONE, &colours);
  g.endFill();
  auto sheet = pm::make<Tilesheet>(texture(32, 32, 4));
  sheet->addTileRect(Rectangle(0, 0, 16, 16), Point(8, 8));
  sheet->addTileRect(Rectangle(16, 8, 16, 24));
  std::vector<double> tiles;
  for (int i = 0; i < 40; ++i)
    tiles.insert(tiles.end(), {std::fmod(i * 71.0, w), std::fmod(i * 43.0, h), double(i % 2), 1.5 + (i % 3),
                               i * 0.3, 0.5 + (i % 4) * 0.2, 1, 0.7, 0.25 + (i % 3) * 0.3});
  g.drawTiles(*sheet, tiles, true,
              Tilesheet::TILE_SCALE | Tilesheet::TILE_ROTATION | Tilesheet::TILE_RGB | Tilesheet::TILE_ALPHA);
  std::vector<double> added;
  for (int i = 0; i < 20; ++i)
    added.insert(added.end(), {std::fmod(i * 113.0, w), std::fmod(i * 29.0, h), 0, 0, 32, 32, 8, 8, 1.25, 0.5,
                               -0.5, 1.25});
  g.drawTiles(*sheet, added, false,
              Tilesheet::TILE_RECT | Tilesheet::TILE_ORIGIN | Tilesheet::TILE_TRANS_2x2 | Tilesheet::TILE_BLEND_ADD);
  stage.addChild(*s);
}

// Scroll rects: plain, under a turned container (a pixel mask), and nested under a turned one.
void clipping(Stage& stage) {
  const int w = stage.stageWidth(), h = stage.stageHeight();
  auto tex = texture(24, 24, 5);
  auto plain = pm::make<Sprite>();
  plain->scrollRect = Rectangle(3.5, 2.25, w * 0.4, h * 0.7);
  plain->x = 10, plain->y = 7;
  for (int i = 0; i < 8; ++i) plain->addChild(*bitmapAt(tex, i * 30.0, i * 25.0, 2.5, i * 11.0));
  stage.addChild(*plain);
  auto turned = pm::make<Sprite>();
  turned->x = w * 0.6, turned->y = h * 0.1;
  turned->rotation = 27;
  turned->scrollRect = Rectangle(0, 0, w * 0.35, h * 0.8);
  auto inner = pm::make<Sprite>();
  inner->rotation = -41;
  inner->x = 30, inner->y = 20;
  inner->scrollRect = Rectangle(5, 5, w * 0.3, h * 0.5);
  inner->graphics.beginFill(0x884422, 0.8);
  inner->graphics.drawRect(0, 0, w, h);
  inner->graphics.endFill();
  for (int i = 0; i < 6; ++i) inner->addChild(*bitmapAt(tex, i * 20.0, i * 31.0, 3, 0, i % 2 == 0));
  turned->addChild(*inner);
  for (int i = 0; i < 6; ++i) turned->addChild(*bitmapAt(tex, i * 40.0, i * 50.0, 2, 15.0 * i));
  stage.addChild(*turned);
}

void text(Stage& stage) {
  const char* const kSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  if (!std::filesystem::exists(kSans) || !Font::registerFile(kSans)) return;
  for (int i = 0; i < 6; ++i) {
    auto tf = pm::make<TextField>();
    tf->setEmbedFonts(true);
    tf->multiline = true;
    auto f = pm::make<TextFormat>("DejaVu Sans", 14 + i * 5, 0x102030u + 0x203010u * uint32_t(i));
    tf->setDefaultTextFormat(*f);
    tf->setText("Bands cut through these letters: glurb " + std::to_string(i) + "\nsecond line ÄÖÜ");
    tf->x = 7.5 + i * 41, tf->y = 3 + i * stage.stageHeight() / 7.0;
    tf->rotation = i % 3 == 2 ? 8 : 0;
    tf->alpha = i % 2 ? 0.75 : 1;
    stage.addChild(*tf);
  }
}

// Bitmaps whose pixels change during the walk, after they were drawn once.
void changingSources(Stage& stage) {
  using Change = std::function<void(BitmapData&)>;
  const std::vector<Change> changes = {
      [](BitmapData& bd) { bd.fillRect(Rectangle(2, 2, 8, 8), 0xFF00FF00); },
      [](BitmapData& bd) { bd.setPixel32(1, 1, 0xFFFF00FF); },
      [](BitmapData& bd) { bd.colorTransform(bd.rect(), ColorTransform(0.2, 1, 1, 1, 0, 0, 0, 0)); },
      [](BitmapData& bd) { bd.pixels()[5] = 0xFF123456; bd.markModified(); },
      [](BitmapData& bd) { bd.copyPixels(bd, Rectangle(0, 0, 6, 6), Point(6, 6)); },
  };
  for (size_t i = 0; i < changes.size(); ++i) {
    auto o = pm::make<RepaintingObject>();
    o->bitmap = texture(16, 16, 10 + uint32_t(i));
    o->change = changes[i];
    o->x = 5 + i * 37.0, o->y = 3 + i * stage.stageHeight() / 6.0;
    o->scaleX = o->scaleY = 1.5;
    stage.addChild(*o);
  }
}

struct Scene {
  const char* name;
  std::function<void(Stage&)> build;
};

const std::vector<Scene> kScenes = {
    {"sprites", sprites},
    {"shapes", shapes},
    {"clipping", clipping},
    {"text", text},
    {"changing sources", changingSources},
    {"everything", [](Stage& s) { sprites(s), shapes(s), clipping(s), text(s), changingSources(s); }},
};

// Builds the scene anew (its changing sources start over) and draws one frame with `threads`.
std::vector<uint32_t> draw(const Scene& scene, int w, int h, int threads) {
  RasterWorkers::setThreads(threads);
  auto stage = pm::make<Stage>(w, h, 0x7799AA);
  scene.build(*stage);
  auto frame = BitmapData::create(w, h, false, 0);
  stage->renderTo(RasterTarget{frame->pixels(), w, h, true});
  RasterWorkers::setThreads(0);
  return std::vector<uint32_t>(frame->pixels(), frame->pixels() + size_t(w) * h);
}

class BandedDrawing : public ::testing::Test {
 protected:
  void TearDown() override {
    RasterWorkers::setThreads(0);
    Font::clearRegistry();
  }
};

}  // namespace

TEST_F(BandedDrawing, SameBytesWithOneAndManyThreads) {
  struct Size {
    int w, h;
  };
  // The window's size, odd sizes whose bands differ in height, and a frame too short to cut.
  const Size sizes[] = {{960, 540}, {333, 257}, {61, 15}};
  const int threadCounts[] = {2, 3, 4, 8, 13};
  for (const Scene& scene : kScenes)
    for (const Size& size : sizes) {
      const std::vector<uint32_t> one = draw(scene, size.w, size.h, 1);
      for (int threads : threadCounts) {
        const std::vector<uint32_t> many = draw(scene, size.w, size.h, threads);
        ASSERT_EQ(one.size(), many.size());
        size_t differ = 0, first = 0;
        for (size_t i = 0; i < one.size(); ++i)
          if (one[i] != many[i] && differ++ == 0) first = i;
        EXPECT_EQ(differ, 0u) << scene.name << " at " << size.w << "x" << size.h << " with " << threads
                              << " threads: first at (" << first % size_t(size.w) << ", " << first / size_t(size.w)
                              << ") " << std::hex << one[first] << " against " << many[first];
      }
    }
}

TEST_F(BandedDrawing, AFrameShowingItselfReadsItAsOneThreadWould) {
  // The stage shows its own frame bitmap, which is being drawn: every pixel read must be as one
  // thread drawing in order leaves it.
  auto drawn = [](int threads) {
    RasterWorkers::setThreads(threads);
    const int w = 200, h = 150;
    auto frame = BitmapData::create(w, h, false, 0);
    auto stage = pm::make<Stage>(w, h, 0x204060);
    stage->addChild(*bitmapAt(texture(20, 20, 7), 10, 10, 4, 10));
    stage->addChild(*bitmapAt(frame, 30, 20, 0.5, 0));
    stage->addChild(*bitmapAt(frame, -40, 60, 1, 30));
    stage->renderTo(RasterTarget{frame->pixels(), w, h, true});
    return std::vector<uint32_t>(frame->pixels(), frame->pixels() + size_t(w) * h);
  };
  const std::vector<uint32_t> one = drawn(1);
  for (int threads : {2, 4, 8}) EXPECT_TRUE(drawn(threads) == one) << threads << " threads";
}

TEST(RasterWorkersTest, RunsEveryTaskOnceWhateverTheThreads) {
  for (int threads : {1, 2, 4, 8, 3}) {
    RasterWorkers::setThreads(threads);
    EXPECT_EQ(RasterWorkers::threads(), threads);
    for (int count : {0, 1, 2, 7, 64, 1000}) {
      for (int repeat = 0; repeat < 5; ++repeat) {
        std::vector<std::atomic<int>> calls(static_cast<size_t>(count));
        RasterWorkers::instance().run(count, [&](int i) { calls[size_t(i)].fetch_add(1, std::memory_order_relaxed); });
        int wrong = 0;
        for (auto& c : calls) wrong += c.load() != 1;
        EXPECT_EQ(wrong, 0) << count << " tasks on " << threads << " threads";
      }
    }
  }
  RasterWorkers::setThreads(0);
  EXPECT_EQ(RasterWorkers::threads(), RasterWorkers::defaultThreads());
}

TEST(RasterWorkersTest, ATaskThatThrowsLeavesTheOthersToFinishBeforeRunThrows) {
  // The caller's first task throws at once while the workers' tasks are still running: run must not
  // return (and drop the task they call) before they end. Then one of a worker's tasks throws.
  RasterWorkers::setThreads(4);
  const std::thread::id caller = std::this_thread::get_id();
  for (bool onCaller : {true, false}) {
    constexpr int kTasks = 64;
    std::vector<std::atomic<int>> calls(kTasks);
    std::atomic<int> running{0}, thrown{0};
    bool threw = false;
    try {
      RasterWorkers::instance().run(kTasks, [&](int i) {
        running.fetch_add(1);
        calls[size_t(i)].fetch_add(1);
        const bool mine = std::this_thread::get_id() == caller;
        if (mine == onCaller && thrown.fetch_add(1) == 0) {
          running.fetch_sub(1);
          throw std::runtime_error("task " + std::to_string(i));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        running.fetch_sub(1);
      });
    } catch (const std::runtime_error&) {
      threw = true;
      EXPECT_EQ(running.load(), 0) << "run returned while tasks still ran";
    }
    EXPECT_EQ(threw, thrown.load() > 0) << "a task's exception lost, or one thrown by none";
    int wrong = 0;
    for (auto& c : calls) wrong += c.load() != 1;
    EXPECT_EQ(wrong, 0) << (onCaller ? "caller" : "worker") << " threw";
  }
  // The pool goes on as before.
  std::atomic<int> ran{0};
  RasterWorkers::instance().run(100, [&](int) { ran.fetch_add(1); });
  EXPECT_EQ(ran.load(), 100);
  RasterWorkers::setThreads(0);
}

TEST(RasterWorkersTest, ThreadCountsAreClamped) {
  RasterWorkers::setThreads(1000);
  EXPECT_EQ(RasterWorkers::threads(), 64);
  RasterWorkers::setThreads(-3);
  EXPECT_EQ(RasterWorkers::threads(), RasterWorkers::defaultThreads());
  EXPECT_GE(RasterWorkers::defaultThreads(), 1);
  EXPECT_LE(RasterWorkers::defaultThreads(), 64);
}
