// The tile map's queries and path finder: overlap tests against objects, groups and points
// compared with a brute-force reference, separation against solid tiles, the distance fill, the
// walk back, both thinnings and the refusals (off-map points, solid ends, closed-off goals).
#include <gtest/gtest.h>

#include <cmath>
#include <deque>
#include <random>

#include "TilemapTestSupport.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"

using tiletest::kTile;
using tiletest::mapFromPicture;

namespace {

const std::vector<std::string> kRoom = {
    "##########",  //
    "#....#...#",  //
    "#.##.#.#.#",  //
    "#.#..#.#.#",  //
    "#.#.##.#.#",  //
    "#...#..#.#",  //
    "###...##.#",  //
    "##########",  //
};

// Brute force: whether the box meets any solid tile of the picture (strict edges), the map at (mx, my).
bool boxMeetsSolid(const std::vector<std::string>& rows, double mx, double my, double x, double y, double w, double h) {
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      if (rows[r][c] != '#') continue;
      double tx = mx + static_cast<double>(c) * kTile, ty = my + static_cast<double>(r) * kTile;
      if (x + w > tx && tx + kTile > x && y + h > ty && ty + kTile > y) return true;
    }
  return false;
}

bool pointOnSolid(const std::vector<std::string>& rows, double mx, double my, double x, double y) {
  double c = std::floor((x - mx) / kTile), r = std::floor((y - my) / kTile);
  if (r < 0 || c < 0 || r >= static_cast<double>(rows.size()) || c >= static_cast<double>(rows[0].size())) return false;
  return rows[static_cast<size_t>(r)][static_cast<size_t>(c)] == '#';
}

// Shortest number of steps between two cells by a plain breadth-first search (4 or 8 neighbours,
// diagonals only between two open side cells); -1 when unreachable.
int bfsSteps(const std::vector<std::string>& rows, int sx, int sy, int ex, int ey, bool diagonals) {
  const int h = static_cast<int>(rows.size()), w = static_cast<int>(rows[0].size());
  auto open = [&](int x, int y) { return x >= 0 && y >= 0 && x < w && y < h && rows[static_cast<size_t>(y)][static_cast<size_t>(x)] != '#'; };
  std::vector<int> dist(static_cast<size_t>(w * h), -1);
  std::deque<std::pair<int, int>> q{{sx, sy}};
  dist[static_cast<size_t>(sy * w + sx)] = 0;
  while (!q.empty()) {
    auto [x, y] = q.front();
    q.pop_front();
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        if ((dx == 0 && dy == 0) || (!diagonals && dx != 0 && dy != 0)) continue;
        if (!open(x + dx, y + dy)) continue;
        if (dx != 0 && dy != 0 && (!open(x + dx, y) || !open(x, y + dy))) continue;
        int& d = dist[static_cast<size_t>((y + dy) * w + x + dx)];
        if (d < 0) {
          d = dist[static_cast<size_t>(y * w + x)] + 1;
          q.emplace_back(x + dx, y + dy);
        }
      }
  }
  return dist[static_cast<size_t>(ey * w + ex)];
}

PmPoint* centre(int column, int row) { return PmPoint::weak(column * kTile + kTile / 2.0, row * kTile + kTile / 2.0); }

void putAll(std::vector<PmPoint*>& points) {
  for (auto* p : points)
    if (p) p->put();
  points.clear();
}

std::vector<std::pair<double, double>> coords(const std::vector<PmPoint*>& points) {
  std::vector<std::pair<double, double>> out;
  for (auto* p : points) out.emplace_back(p->x, p->y);
  return out;
}

}  // namespace

TEST(PmTilemapQuery, OverlapsMatchBruteForce) {
  std::mt19937 rng(1234);
  std::uniform_real_distribution<double> pos(-12, 92), size(0, 20);
  for (double mx : {0.0, 13.5}) {
    auto map = mapFromPicture(kRoom, mx, -3);
    auto group = pm::make<PmTypedGroup>();
    auto inner = pm::make<PmTypedGroup>();
    group->add(inner);
    for (int i = 0; i < 400; ++i) {
      double x = pos(rng), y = pos(rng), w = size(rng), h = size(rng);
      auto o = pm::make<PmObject>(x, y, w, h);
      const bool expected = boxMeetsSolid(kRoom, mx, -3, x, y, w, h);
      ASSERT_EQ(map->overlaps(o.get()), expected) << x << "," << y << " " << w << "x" << h;
      ASSERT_EQ(o->overlaps(map.get()), expected);
      // The map imagined elsewhere, and the object imagined elsewhere.
      ASSERT_EQ(map->overlapsAt(mx + 5, 4, o.get()), boxMeetsSolid(kRoom, mx + 5, 4, x, y, w, h));
      ASSERT_EQ(o->overlapsAt(x - 6, y + 2, map.get()), boxMeetsSolid(kRoom, mx, -3, x - 6, y + 2, w, h));
      PmPoint* p = PmPoint::get(x, y);
      ASSERT_EQ(map->overlapsPoint(p), pointOnSolid(kRoom, mx, -3, x, y));
      p->put();
      if (i % 40 == 0) inner->add(o);
    }
    bool any = false;
    for (auto& m : *inner->members) {
      auto* o = static_cast<PmObject*>(m.get());
      any = any || boxMeetsSolid(kRoom, mx, -3, o->x, o->y, o->width, o->height);
    }
    EXPECT_EQ(map->overlaps(group.get()), any);
    group->destroy();
  }
}

TEST(PmTilemapQuery, APlainBasicOverlapsNothing) {
  auto map = mapFromPicture(kRoom);
  auto basic = pm::make<PmBasic>();
  EXPECT_FALSE(map->overlaps(basic.get()));
  EXPECT_FALSE(map->overlapsAt(0, 0, basic.get()));
}

TEST(PmTilemapQuery, PointsInScreenSpaceMoveByTheCameraScroll) {
  auto map = mapFromPicture(kRoom);
  auto camera = pm::make<PmCamera>(0, 0, 80, 80);
  camera->scroll->set(-8, -8);
  PmPoint* p = PmPoint::get(4, 4);  // screen (4, 4) is world (12, 12): open
  EXPECT_FALSE(map->overlapsPoint(p, true, camera.get()));
  EXPECT_EQ(p->x, 12);
  EXPECT_EQ(p->y, 12);
  p->set(-4, -4);  // world (4, 4): the wall
  EXPECT_TRUE(map->overlapsPoint(p, true, camera.get()));
  p->put();
  camera->destroy();
}

TEST(PmTilemapQuery, Bounds) {
  auto map = mapFromPicture(kRoom, 3, 4);
  PmRect* own = map->getBounds();
  EXPECT_EQ(own->x, 3);
  EXPECT_EQ(own->width, 80);
  EXPECT_EQ(own->height, 64);
  PmRect* given = PmRect::get();
  EXPECT_EQ(map->getBounds(given), given);
  EXPECT_EQ(given->y, 4);
  own->put();
  given->put();
}

TEST(PmTilemapQuery, ObjectsLandOnAndAreStoppedBySolidTiles) {
  auto map = mapFromPicture({"......", "......", "..#...", "######"});
  // Falling onto the floor: the box ends on top of row 3 and touches down.
  auto faller = pm::make<PmObject>(4, 14, 6, 6);
  faller->last->set(4, 14);
  faller->set_y(20);
  faller->velocity->set(0, 100);
  EXPECT_TRUE(PmObject::separate(faller.get(), map.get()));
  EXPECT_EQ(faller->y, 24 - 6);
  EXPECT_TRUE(faller->isTouching(PmObject::DOWN));
  EXPECT_EQ(faller->velocity->y, 0);
  // Walking right into the block at column 2 (the map first this time).
  auto walker = pm::make<PmObject>(8, 17, 6, 6);
  walker->last->set(8, 17);
  walker->set_x(12);
  EXPECT_TRUE(PmObject::separate(map.get(), walker.get()));
  EXPECT_EQ(walker->x, 16 - 6);
  EXPECT_TRUE(walker->isTouching(PmObject::RIGHT));
  // Nothing to separate in the open.
  auto flyer = pm::make<PmObject>(30, 2, 4, 4);
  flyer->set_x(31);
  EXPECT_FALSE(PmObject::separate(flyer.get(), map.get()));
}

TEST(PmTilemapQuery, DistanceFill) {
  auto open = mapFromPicture({"...", "...", "..."});
  EXPECT_EQ(open->computePathDistance(4, 0, 0, false), (std::vector<int32_t>{2, 1, 2, 1, 0, 1, 2, 1, 2}));
  for (int policy : {1, 2})
    EXPECT_EQ(open->computePathDistance(4, 0, policy, false), (std::vector<int32_t>{1, 1, 1, 1, 0, 1, 1, 1, 1}));
  auto cut = mapFromPicture({".#.", "..#", "..."});
  EXPECT_EQ((*cut->computePathDistance(4, 0, 1, false))[2], 1);
  EXPECT_EQ((*cut->computePathDistance(4, 0, 2, false))[2], -1);
  // Stopping at the end: the fill ends when the end cell is taken from the frontier; cells queued
  // in the same step keep their distance, later ones stay -1.
  auto row = mapFromPicture({"....."});
  EXPECT_EQ(row->computePathDistance(0, 2, 0, true), (std::vector<int32_t>{0, 1, 2, -1, -1}));
  EXPECT_EQ(open->computePathDistance(4, 1, 0, true), (std::vector<int32_t>{-1, 1, -1, 1, 0, 1, -1, 1, -1}));
  auto walled = mapFromPicture({".#.", "##.", "..."});
  EXPECT_FALSE(walled->computePathDistance(8, 0, 2));
  EXPECT_FALSE(walled->computePathDistance(8, 9, 2));   // off the map
  EXPECT_FALSE(walled->computePathDistance(-1, 0, 2));  // off the map
}

TEST(PmTilemapQuery, PathsAreAsShortAsABreadthFirstSearchFinds) {
  auto map = mapFromPicture(kRoom);
  const int h = static_cast<int>(kRoom.size()), w = static_cast<int>(kRoom[0].size());
  int found = 0;
  for (int policy : {0, 2})
    for (int sy = 0; sy < h; ++sy)
      for (int sx = 0; sx < w; ++sx)
        for (int ey = 0; ey < h; ey += 2)
          for (int ex = 0; ex < w; ex += 3) {
            int expected = kRoom[static_cast<size_t>(sy)][static_cast<size_t>(sx)] == '#' ||
                                   kRoom[static_cast<size_t>(ey)][static_cast<size_t>(ex)] == '#'
                               ? -1
                               : bfsSteps(kRoom, sx, sy, ex, ey, policy != 0);
            auto path = map->findPath(centre(sx, sy), centre(ex, ey), false, false, policy);
            ASSERT_EQ(path.has_value(), expected >= 0) << sx << "," << sy << " -> " << ex << "," << ey;
            if (!path) continue;
            ++found;
            // One point per cell, neighbours one step apart, never through a wall.
            ASSERT_EQ(static_cast<int>(path->size()), expected + 1);
            EXPECT_EQ(path->front()->x, sx * kTile + 4);
            EXPECT_EQ(path->back()->y, ey * kTile + 4);
            for (size_t i = 0; i < path->size(); ++i) {
              PmPoint* p = (*path)[i];
              EXPECT_FALSE(pointOnSolid(kRoom, 0, 0, p->x, p->y));
              if (i == 0) continue;
              double dx = std::abs(p->x - (*path)[i - 1]->x), dy = std::abs(p->y - (*path)[i - 1]->y);
              EXPECT_LE(std::max(dx, dy), kTile);
              if (policy == 0) {
                EXPECT_EQ(dx + dy, kTile);
              }
            }
            putAll(*path);
          }
  EXPECT_GT(found, 100);
}

TEST(PmTilemapQuery, FindPathEnds) {
  auto map = mapFromPicture(kRoom);
  struct Case {
    double sx, sy, ex, ey;
    bool found;
  } cases[] = {
      {12, 12, 68, 52, true},
      {4, 4, 12, 12, false},      // solid start
      {12, 12, 4, 4, false},      // solid end
      {12, 12, -5, 12, false},    // off the map
      {12, 12, 12, 900, false},   // off the map
      {-40, -40, 12, 12, false},  // off the map
  };
  for (const auto& c : cases) {
    auto path = map->findPath(PmPoint::weak(c.sx, c.sy), PmPoint::weak(c.ex, c.ey));
    EXPECT_EQ(path.has_value(), c.found) << c.sx << "," << c.sy << " -> " << c.ex << "," << c.ey;
    if (!path) continue;
    EXPECT_EQ(path->front()->x, c.sx);
    EXPECT_EQ(path->front()->y, c.sy);
    EXPECT_EQ(path->back()->x, c.ex);
    EXPECT_EQ(path->back()->y, c.ey);
    for (auto* p : *path) EXPECT_NE(p, nullptr);
    putAll(*path);
  }
  // A closed-off goal: the room right of the wall at column 5 is reachable only around; close it.
  auto closed = mapFromPicture({"#####", "#.#.#", "#####"});
  EXPECT_FALSE(closed->findPath(PmPoint::weak(12, 12), PmPoint::weak(28, 12)));
  // Start and end in one cell: one point at the end point.
  auto one = map->findPath(PmPoint::weak(9, 9), PmPoint::weak(14, 13));
  ASSERT_TRUE(one);
  EXPECT_EQ(coords(*one), (std::vector<std::pair<double, double>>{{14, 13}}));
  putAll(*one);
}

TEST(PmTilemapQuery, SimplifyKeepsCornersAndDropsStraightRuns) {
  auto map = mapFromPicture(kRoom);
  auto list = [](std::vector<std::pair<double, double>> xy) {
    std::vector<PmPoint*> out;
    for (auto [x, y] : xy) out.push_back(PmPoint::get(x, y));
    return out;
  };
  auto kept = [](const std::vector<PmPoint*>& points) {
    std::vector<std::pair<double, double>> out;
    for (auto* p : points)
      if (p) out.emplace_back(p->x, p->y);
    return out;
  };
  using XY = std::vector<std::pair<double, double>>;
  auto straight = list({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}});
  map->simplifyPath(straight);
  EXPECT_EQ(kept(straight), (XY{{0, 0}, {4, 0}}));
  auto ell = list({{0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}});
  map->simplifyPath(ell);
  EXPECT_EQ(kept(ell), (XY{{0, 0}, {0, 2}, {2, 2}}));
  auto diagonal = list({{0, 0}, {1, 1}, {2, 2}, {3, 2}});
  map->simplifyPath(diagonal);
  EXPECT_EQ(kept(diagonal), (XY{{0, 0}, {2, 2}, {3, 2}}));
  auto vee = list({{0, 0}, {1, 1}, {2, 0}});  // the apex goes, as the two ends share a row
  map->simplifyPath(vee);
  EXPECT_EQ(kept(vee), (XY{{0, 0}, {2, 0}}));
  putAll(straight);
  putAll(ell);
  putAll(diagonal);
  putAll(vee);
}

TEST(PmTilemapQuery, RayThinningLeavesOnlyClearSightLines) {
  auto map = mapFromPicture(kRoom);
  auto path = map->findPath(PmPoint::weak(12, 12), PmPoint::weak(68, 44), false, true);
  ASSERT_TRUE(path);
  auto full = map->findPath(PmPoint::weak(12, 12), PmPoint::weak(68, 44), false, false);
  ASSERT_TRUE(full);
  EXPECT_LT(path->size(), full->size());
  EXPECT_EQ(path->front()->x, 12);
  EXPECT_EQ(path->back()->x, 68);
  for (size_t i = 1; i < path->size(); ++i) EXPECT_TRUE(map->ray((*path)[i - 1], (*path)[i])) << i;
  putAll(*path);
  putAll(*full);
  // Across open floor the path thins to its two ends.
  auto open = mapFromPicture({"......", "......", "......"});
  auto straight = open->findPath(PmPoint::weak(2, 2), PmPoint::weak(45, 20), false, true);
  ASSERT_TRUE(straight);
  EXPECT_EQ(straight->size(), 2u);
  putAll(*straight);
}

TEST(PmTilemapQuery, RaysStopAtTheFirstSolidCell) {
  auto map = mapFromPicture({"......", "...#..", "......"});
  PmPoint *a = PmPoint::get(4, 12), *b = PmPoint::get(44, 12), *hit = PmPoint::get();
  EXPECT_FALSE(map->ray(a, b, hit));
  EXPECT_EQ(hit->x, 24);
  EXPECT_EQ(hit->y, 12);
  b->set(44, 4);
  a->set(4, 4);
  EXPECT_TRUE(map->ray(a, b, hit));
  EXPECT_EQ(hit->x, 44);
  b->set(1e300, std::nan(""));  // no cell walk to such an end
  EXPECT_FALSE(map->ray(a, b, hit));
  EXPECT_EQ(hit->x, 4);
  a->put();
  b->put();
  hit->put();
}
