// Collision scenes: pixel-perfect overlap of unturned and turned sprites inside camera walls of
// brick tile blocks, and tile blocks painted from a sheet with a fixed seed.
#include <string>
#include <vector>

#include "EngineScenes.h"
#include "SceneArt.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/tile/PmTileblock.h"
#include "pebblemint/util/PmCollision.h"

namespace {

pm::Ref<PmSprite> spriteOf(double x, double y, const pm::Ref<platform::BitmapData>& bmd) {
  auto s = pm::make<PmSprite>(x, y);
  s->loadGraphic(pm::Dynamic(bmd), false, 0, 0, true);
  return s;
}

pm::Ref<PmText> label(double x, double y, const std::string& text, uint32_t color = 0xFFE8E8F0u) {
  auto t = pm::make<PmText>(x, y, 0, text, 8);
  t->set_color(PmColor(color));
  return t;
}

// Inside 16-pixel brick walls (camera walls loaded with tiles): four pairs tested pixel by pixel
// each step. A pair that touches turns red and says "hit", one that does not stays pale and says
// "miss": a gem in the hole of a ring (boxes overlap, pixels do not), a gem on the ring's body, a
// bar turned 30 degrees across a ring, and a bar spinning beside a gem. A crosshair sweeping
// across a ring tests one point of it.
class CollisionPixelsScene : public PmState {
  PM_CLASS(CollisionPixelsScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF1E2A38);
    PmG::random->set_currentSeed(20261214);
    walls = PmCollision::createCameraWall(PmG::camera.get(), false, 16);
    auto bricks = sceneart::brickStrip(0xFF9A5A3Cu);
    for (auto& m : *walls->members) {
      auto* wall = static_cast<PmTileblock*>(m.get());
      wall->loadTiles(pm::Dynamic(bricks));
      add(m);
    }
    const uint32_t ringColour = 0xFF5C9AD8u, gemColour = 0xFFE8C040u, barColour = 0xFF70C870u;
    addPair(spriteOf(24, 34, sceneart::ring(18, 6, ringColour)), spriteOf(38, 48, sceneart::gem(8, 8, gemColour)),
            22, 76, "hole");
    addPair(spriteOf(124, 34, sceneart::ring(18, 6, ringColour)), spriteOf(148, 40, sceneart::gem(10, 10, gemColour)),
            122, 76, "body");
    auto turned = spriteOf(206, 50, sceneart::bar(48, 8, barColour));
    turned->set_angle(30);
    addPair(spriteOf(232, 34, sceneart::ring(18, 6, ringColour)), turned, 222, 76, "turned");
    spinner = spriteOf(200, 120, sceneart::bar(52, 8, barColour));
    addPair(spinner, spriteOf(246, 118, sceneart::gem(12, 12, gemColour)), 206, 146, "spin");

    target = spriteOf(40, 100, sceneart::ring(18, 6, ringColour));
    add(target);
    cross = spriteOf(0, 0, crosshair());
    add(cross);
    pointLabel = label(30, 146, "");
    add(pointLabel);
  }

  void update(double elapsed) override {
    PmState::update(elapsed);
    time += elapsed;
    spinner->set_angle(time * 90);
    // The crosshair sweeps across the ring: on the body, in the hole, outside.
    double px = 37 + static_cast<int>(time * 12) % 44;
    cross->set_x(px - 3);
    cross->set_y(117 - 3);
    bool on = PmCollision::pixelPerfectPointCheck(static_cast<int32_t>(px), 117, target.get());
    pointLabel->set_text(on ? "point: on" : "point: off");
    pointLabel->set_color(PmColor(on ? 0xFFFF8080u : 0xFFB0C0D0u));
    for (Pair& p : pairs) {
      bool hit = PmCollision::pixelPerfectCheck(p.a.get(), p.b.get());
      uint32_t tint = hit ? 0xFFFF9090u : 0xFFFFFFFFu;
      p.a->set_color(PmColor(tint));
      p.b->set_color(PmColor(tint));
      p.status->set_text(p.name + (hit ? ": hit" : ": miss"));
      p.status->set_color(PmColor(hit ? 0xFFFF8080u : 0xFFB0C0D0u));
    }
  }

  void destroy() override {
    pairs.clear();
    if (walls) walls->destroy();
    walls = nullptr;
    spinner = target = cross = nullptr;
    pointLabel = nullptr;
    PmState::destroy();
  }

 private:
  struct Pair {
    pm::Ref<PmSprite> a, b;
    pm::Ref<PmText> status;
    std::string name;
  };
  void addPair(const pm::Ref<PmSprite>& a, const pm::Ref<PmSprite>& b, double lx, double ly, const std::string& name) {
    add(a);
    add(b);
    auto status = label(lx, ly, name);
    add(status);
    pairs.push_back({a, b, status, name});
  }
  static pm::Ref<platform::BitmapData> crosshair() {
    auto b = platform::BitmapData::create(7, 7, true, 0);
    for (int i = 0; i < 7; ++i) {
      if (i == 3) continue;
      b->setPixel32(i, 3, 0xFFFFFFFFu);
      b->setPixel32(3, i, 0xFFFFFFFFu);
    }
    return b;
  }

  std::vector<Pair> pairs;
  pm::Ref<PmTypedGroup> walls;
  pm::Ref<PmSprite> spinner, target, cross;
  pm::Ref<PmText> pointLabel;
  double time = 0;
};

// Tile blocks from a strip of three brick tiles, with the random source at a fixed seed: a block
// of every tile (no empties), one with as many empties as tiles (about half the cells empty), one
// asked for 100 x 40 (rounded up to 112 x 48), and a checkerboard stamped tile by tile.
class TileBlocksScene : public PmState {
  PM_CLASS(TileBlocksScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF283040);
    PmG::random->set_currentSeed(4242);
    auto red = sceneart::brickStrip(0xFFB0603Cu);
    auto blue = sceneart::brickStrip(0xFF4C78B8u);
    auto full = pm::make<PmTileblock>(8, 18, 144, 64);
    full->loadTiles(pm::Dynamic(red));
    add(full);
    add(label(8, 6, "no empties"));
    auto sparse = pm::make<PmTileblock>(168, 18, 144, 64);
    sparse->loadTiles(pm::Dynamic(blue), 16, 16, 3);
    add(sparse);
    add(label(168, 6, "3 empties for 3 tiles"));
    auto rounded = pm::make<PmTileblock>(8, 112, 100, 40);
    rounded->loadTiles(pm::Dynamic(red), 16, 16, 1);
    add(rounded);
    add(label(8, 100, "100 x 40 -> " + std::to_string(static_cast<int>(rounded->get_width())) + " x " +
                          std::to_string(static_cast<int>(rounded->get_height()))));
    auto board = pm::make<PmTileblock>(168, 112, 128, 48);
    board->loadTiles(pm::Dynamic(blue), 16, 16, 1000000);  // all empty
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 8; ++x)
        if ((x + y) % 2 == 0) board->setTile(x, y, x % 3);
    add(board);
    add(label(168, 100, "setTile checkerboard"));
  }
};

}  // namespace

PM_CLASS_DEF(CollisionPixelsScene, PmState, "scenes.CollisionPixelsScene")
PM_CLASS_DEF(TileBlocksScene, PmState, "scenes.TileBlocksScene")
ENGINE_SCENE("collision-pixels", CollisionPixelsScene,
             "pixel-perfect overlap of unturned and turned sprites inside tiled camera walls");
ENGINE_SCENE("tile-blocks", TileBlocksScene, "tile blocks painted from a brick sheet with a fixed seed");
