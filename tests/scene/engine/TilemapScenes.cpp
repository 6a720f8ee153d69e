// Tile map scenes: an auto-tiled stone maze drawn from a sheet of the sixteen wall shapes, with the
// path found between two marked cells, and a ball that falls onto the maze's floor and stays there.
#include <cmath>
#include <string>
#include <vector>

#include "EngineScenes.h"
#include "SceneArt.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/tile/PmTilemap.h"

namespace {

constexpr int kTile = 16;

// The sixteen wall shapes of an auto-tiled map, frame code = solid sides (up 1, right 2, down 4,
// left 8): stone blocks whose open sides get a dark outline and a lit or shaded rim.
pm::Ref<platform::BitmapData> wallShapes(uint32_t base) {
  auto b = platform::BitmapData::create(kTile * 16, kTile, true, 0);
  for (int code = 0; code < 16; ++code) {
    const bool up = code & 1, right = code & 2, down = code & 4, left = code & 8;
    for (int y = 0; y < kTile; ++y)
      for (int x = 0; x < kTile; ++x) {
        // Stones of 8 x 4 in running bond.
        const int row = y / 4, bx = (x + (row % 2) * 4) % 8;
        uint32_t c = (y % 4 == 3 || bx == 7) ? sceneart::shade(base, 0.55)
                                             : sceneart::shade(base, 1.0 - 0.05 * ((x * 5 + y * 3 + code) % 3));
        if (!up && y < 2) c = y == 0 ? sceneart::shade(base, 0.3) : sceneart::shade(base, 1.45);
        if (!left && x < 2) c = x == 0 ? sceneart::shade(base, 0.3) : sceneart::shade(base, 1.3);
        if (!down && y >= kTile - 2) c = y == kTile - 1 ? sceneart::shade(base, 0.3) : sceneart::shade(base, 0.7);
        if (!right && x >= kTile - 2) c = x == kTile - 1 ? sceneart::shade(base, 0.3) : sceneart::shade(base, 0.75);
        b->setPixel32(code * kTile + x, y, c);
      }
  }
  return b;
}

const std::vector<std::string> kMaze = {
    "####################",  //
    "#.....#.......#....#",  //
    "#.###.#.#####.#.##.#",  //
    "#.#...#.#...#...#..#",  //
    "#.#.###.#.#.#####.##",  //
    "#.#.....#.#.......##",  //
    "#.#######.#######..#",  //
    "#.........#.....#..#",  //
    "#####.#####.###.#..#",  //
    "#.........#...#....#",  //
    "####################",  //
};

pm::Ref<PmText> label(double x, double y, const std::string& text, uint32_t color = 0xFFE8E8F0u) {
  auto t = pm::make<PmText>(x, y, 0, text, 8);
  t->set_color(PmColor(color));
  return t;
}

// A line of two-pixel dots between two points of the overlay bitmap.
void dottedLine(platform::BitmapData& b, double x0, double y0, double x1, double y1, uint32_t colour) {
  const double length = std::hypot(x1 - x0, y1 - y0);
  const int steps = std::max(1, static_cast<int>(length / 4));
  for (int i = 0; i <= steps; ++i) {
    const int x = static_cast<int>(std::floor(x0 + (x1 - x0) * i / steps));
    const int y = static_cast<int>(std::floor(y0 + (y1 - y0) * i / steps));
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) b.setPixel32(x - 1 + dx, y - 1 + dy, colour);
  }
}

pm::Ref<platform::BitmapData> marker(uint32_t colour) {
  auto b = platform::BitmapData::create(6, 6, true, 0);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 6; ++x) {
      const bool corner = (x == 0 || x == 5) && (y == 0 || y == 5);
      if (corner) continue;
      const bool edge = x == 0 || y == 0 || x == 5 || y == 5;
      b->setPixel32(x, y, edge ? sceneart::shade(colour, 0.4) : (x + y < 4 ? sceneart::shade(colour, 1.3) : colour));
    }
  return b;
}

// The maze, auto-tiled, with the thinned path from the ring (top left) to the gem (bottom right):
// dots along the path, a marker at each of its corners. A ball drops down the shaft at the top right and lands
// on the maze (the engine's separation hands the test to the map).
class TilemapPathScene : public PmState {
  PM_CLASS(TilemapPathScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF1A2230);
    std::vector<std::vector<int32_t>> rows;
    for (const auto& line : kMaze) {
      std::vector<int32_t> row;
      for (char c : line) row.push_back(c == '#' ? 1 : 0);
      rows.push_back(row);
    }
    map = pm::make<PmTilemap>();
    map->loadMapFrom2DArray(rows, pm::Dynamic(wallShapes(0xFF7A8699u)), kTile, kTile, PmTilemapAutoTiling::AUTO);
    map->set_y(2);
    add(map);

    const double sx = 1 * kTile + 8, sy = 2 + 1 * kTile + 8;
    const double ex = 18 * kTile + 8, ey = 2 + 9 * kTile + 8;
    auto overlay = pm::make<PmSprite>(0, 0);
    overlay->makeGraphic(320, 180, PmColor(0x00000000u), true);
    auto path = map->findPath(PmPoint::weak(sx, sy), PmPoint::weak(ex, ey));
    int points = 0;
    if (path) {
      points = static_cast<int>(path->size());
      auto pixels = overlay->get_pixels();
      for (size_t i = 1; i < path->size(); ++i)
        dottedLine(*pixels, (*path)[i - 1]->x, (*path)[i - 1]->y, (*path)[i]->x, (*path)[i]->y, 0xFFF0D060u);
      for (size_t i = 1; i + 1 < path->size(); ++i) {
        auto dot = pm::make<PmSprite>((*path)[i]->x - 3, (*path)[i]->y - 3);
        dot->loadGraphic(pm::Dynamic(marker(0xFFE07048u)), false, 0, 0, true);
        corners.push_back(dot);
      }
      for (auto* p : *path) p->put();
    }
    overlay->dirty = true;
    add(overlay);
    for (auto& c : corners) add(c);
    auto start = pm::make<PmSprite>(sx - 7, sy - 7);
    start->loadGraphic(pm::Dynamic(sceneart::ring(7, 3, 0xFF5CB0E8u)), false, 0, 0, true);
    add(start);
    auto goal = pm::make<PmSprite>(ex - 5, ey - 5);
    goal->loadGraphic(pm::Dynamic(sceneart::gem(10, 10, 0xFF60E090u)), false, 0, 0, true);
    add(goal);

    ball = pm::make<PmSprite>(18 * kTile + 3, 2 + kTile + 2);
    ball->loadGraphic(pm::Dynamic(sceneart::ring(5, 5, 0xFFE8E8F0u)), false, 0, 0, true);
    ball->acceleration->set_y(400);
    add(ball);
    add(label(4, 168, "path: " + std::to_string(points) + " points"));
  }

  void update(double elapsed) override {
    PmState::update(elapsed);
    PmObject::separate(ball.get(), map.get());
  }

  void destroy() override {
    map = nullptr;
    ball = nullptr;
    corners.clear();
    PmState::destroy();
  }

 private:
  pm::Ref<PmTilemap> map;
  pm::Ref<PmSprite> ball;
  std::vector<pm::Ref<PmSprite>> corners;
};

}  // namespace

PM_CLASS_DEF(TilemapPathScene, PmState, "scenes.TilemapPathScene")
ENGINE_SCENE("tilemap-path", TilemapPathScene,
             "an auto-tiled maze with the path between two cells, and a ball landing on its floor");
