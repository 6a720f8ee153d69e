/*
 * Exercises PmPointer's coordinate chain: window coordinates are divided by the scale into global
 * screen integers, the camera turns those into a screen position, and adding the scroll gives the
 * world position. The tests write the global fields directly and then either ask for an
 * untruncated PmPoint or call updatePositions() to refresh the integer fields. Points obtained
 * this way are handed back with put(). The last test uses the refreshed position for hit tests
 * against objects and groups.
 */
#include <gtest/gtest.h>

#include "InputTestEnv.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/input/PmPointer.h"

using PmPointerTest = InputTestEnv;

// The expected values fit (global - camera + 0.5 * size * (zoom - initialZoom)) / zoom on a
// 320x180 view. For x = 60, camera 30, zoom 3 and initial zoom 1 that is (60 - 30 + 320) / 3.
TEST_F(PmPointerTest, ScreenPositionFormula) {
  auto p = pm::make<PmPointer>();
  struct Case {
    double camX, camY, zoom, initialZoom;
    int32_t gx, gy;
    double sx, sy;
  } cases[] = {
      {0, 0, 1, 1, 40, 30, 40, 30},       {10, 20, 1, 1, 40, 30, 30, 10},   {0, 0, 2, 2, 40, 30, 20, 15},
      {0, 0, 2, 1, 0, 0, 80, 45},         {30, 0, 3, 1, 60, 9, (30 + 320) / 3.0, (9 + 180) / 3.0},
      {0.5, 1.5, 1, 1, 0, 0, -0.5, -1.5},
  };
  for (const auto& c : cases) {
    camera->x = c.camX;
    camera->y = c.camY;
    camera->zoom = c.zoom;
    camera->initialZoom = c.initialZoom;
    p->_globalScreenX = c.gx;
    p->_globalScreenY = c.gy;
    PmPoint* s = p->getScreenPosition();
    EXPECT_DOUBLE_EQ(s->x, c.sx);
    EXPECT_DOUBLE_EQ(s->y, c.sy);
    s->put();
  }
  // -0.5 and -1.5 truncate toward zero.
  p->updatePositions();
  // The camera and pointer still hold the loop's last case here, so this row must stay last in the
  // table.
  EXPECT_EQ(p->screenX, 0);
  EXPECT_EQ(p->screenY, -1);
}

TEST_F(PmPointerTest, WorldPositionIsTruncatedAfterAddingTheScroll) {
  auto p = pm::make<PmPointer>();
  camera->x = -0.5;
  camera->scroll->set(0.7, -0.7);
  p->_globalScreenX = 2;
  p->_globalScreenY = 2;
  p->updatePositions();
  EXPECT_EQ(p->screenX, 2);  // 2.5
  EXPECT_EQ(p->screenY, 2);
  EXPECT_EQ(p->x, 3);  // 3.2, not 2 + 0
  EXPECT_EQ(p->y, 1);  // 1.3
  PmPoint* own = PmPoint::get();
  // A null camera falls back to the current one, and the supplied point is filled and returned
  // instead of a new one.
  EXPECT_EQ(p->getWorldPosition(nullptr, own), own);
  EXPECT_DOUBLE_EQ(own->x, 3.2);
  EXPECT_EQ(p->getPosition(own), own);
  // getPosition reports the stored integers, so the fraction of 3.2 is gone.
  EXPECT_EQ(own->x, 3);
  EXPECT_EQ(own->y, 1);
  own->put();
}

TEST_F(PmPointerTest, PositionInCameraViewHasNoCentringTerm) {
  auto p = pm::make<PmPointer>();
  camera->x = 10;
  camera->zoom = 2;
  camera->viewOffsetX = 40;
  camera->viewOffsetY = 22.5;
  p->_globalScreenX = 30;
  p->_globalScreenY = 8;
  PmPoint* v = p->getPositionInCameraView();
  // (30 - 10) / 2 = 10, then the view offset of 40 is added.
  EXPECT_DOUBLE_EQ(v->x, 10 + 40);
  EXPECT_DOUBLE_EQ(v->y, 4 + 22.5);
  v->put();
}

TEST_F(PmPointerTest, OtherCameraAndNoCamera) {
  auto p = pm::make<PmPointer>();
  auto other = pm::make<PmCamera>(100, 0, 320, 180, 1);
  p->_globalScreenX = 150;
  PmPoint* s = p->getScreenPosition(other.get());
  // The camera passed in replaces the current one: 150 - 100 = 50 at zoom 1.
  EXPECT_DOUBLE_EQ(s->x, 50);
  s->put();
  other->destroy();
  PmG::camera = nullptr;  // before the cameras exist: an identity view
  p->updatePositions();
  EXPECT_EQ(p->screenX, 150);
  EXPECT_EQ(p->x, 150);
}

TEST_F(PmPointerTest, WindowCoordinatesThroughTheScale) {
  auto p = pm::make<PmPointer>();
  setScale(2, 1.5);
  p->setGlobalScreenPositionUnsafe(101, 100);
  // 101 / 2 = 50.5 and 100 / 1.5 = 66.67, both truncated. The call also refreshes screenX, with no
  // separate updatePositions().
  EXPECT_EQ(p->_globalScreenX, 50);
  EXPECT_EQ(p->_globalScreenY, 66);
  EXPECT_EQ(p->screenX, 50);
  // A scale without area (no measurement yet, or a window of no size) keeps the last position.
  for (auto [sx, sy] : {std::pair{0.0, 0.0}, {2.0, 0.0}, {0.0, 1.0}}) {
    // One zero axis rejects the whole update: with (2, 0) x could have become 250, yet it stays
    // 50.
    setScale(sx, sy);
    p->setGlobalScreenPositionUnsafe(500, 500);
    EXPECT_EQ(p->_globalScreenX, 50);
    EXPECT_EQ(p->_globalScreenY, 66);
  }
}

TEST_F(PmPointerTest, ToString) {
  auto p = pm::make<PmPointer>();
  p->x = 3;
  p->y = -4;
  EXPECT_EQ(p->toString(), "(x: 3 | y: -4)");
}

TEST_F(PmPointerTest, OverlapsObjectsAndGroups) {
  auto p = pm::make<PmPointer>();
  p->_globalScreenX = 5;
  p->_globalScreenY = 5;
  p->updatePositions();
  auto a = pm::make<PmObject>(0, 0, 10, 10);
  auto b = pm::make<PmObject>(2, 2, 10, 10);
  auto far = pm::make<PmObject>(100, 100, 10, 10);
  EXPECT_TRUE(p->overlaps(a.get()));
  EXPECT_FALSE(p->overlaps(far.get()));
  auto group = pm::make<PmTypedGroup>();
  EXPECT_FALSE(p->overlaps(group.get()));
  group->add(far);
  EXPECT_FALSE(p->overlaps(group.get()));
  group->add(a);
  group->add(b);
  EXPECT_TRUE(p->overlaps(group.get()));
  auto nested = pm::make<PmTypedGroup>();
  // The group is reached through another group, so the overlap search has to descend into nested
  // groups.
  nested->add(group);
  EXPECT_TRUE(p->overlaps(nested.get()));
  // Members whose exists flag is false are skipped, which leaves just the distant object.
  a->exists = false;
  b->exists = false;
  EXPECT_FALSE(p->overlaps(group.get()));
  // Neither a group nor an object.
  EXPECT_FALSE(p->overlaps(nullptr));
  auto basic = pm::make<PmBasic>();
  EXPECT_FALSE(p->overlaps(basic.get()));
  for (auto& o : {a, b, far}) o->destroy();
}
