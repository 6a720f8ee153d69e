// Member overlap tests of objects: against objects, groups (nested, with null slots), sprite groups
// and points, in world and screen space.
#include <gtest/gtest.h>

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/math/PmPoint.h"

namespace {

pm::Ref<PmObject> box(double x, double y, double w, double h) { return pm::make<PmObject>(x, y, w, h); }

struct CameraHolder {
  pm::Ref<PmCamera> c = pm::make<PmCamera>();
  ~CameraHolder() { c->destroy(); }
  PmCamera* get() const { return c.get(); }
};

}  // namespace

TEST(PmObjectOverlap, BoxAgainstBox) {
  auto a = box(0, 0, 10, 10);
  struct Case {
    double x, y, w, h;
    bool overlaps;
  } cases[] = {
      {5, 5, 10, 10, true},   {10, 0, 10, 10, false},  // shares the right edge
      {-10, 0, 10, 10, false},                          // shares the left edge
      {0, 10, 10, 10, false}, {0, -10, 10, 10, false}, {9.5, 9.5, 1, 1, true},
      {-5, -5, 30, 30, true},                           // covers a
      {3, 3, 0, 0, true},                               // an empty box strictly inside still meets
      {0, 3, 0, 0, false},                              // but not on the edge
  };
  for (const auto& c : cases) {
    auto t = box(c.x, c.y, c.w, c.h);
    EXPECT_EQ(a->overlaps(t.get()), c.overlaps) << c.x << "," << c.y;
    EXPECT_EQ(t->overlaps(a.get()), c.overlaps) << c.x << "," << c.y;
  }
  EXPECT_FALSE(a->overlaps(nullptr));
  auto plain = pm::make<PmBasic>();  // neither object nor group
  EXPECT_FALSE(a->overlaps(plain.get()));
}

TEST(PmObjectOverlap, OverlapsAtImaginesThePosition) {
  auto a = box(0, 0, 10, 10);
  auto t = box(100, 0, 10, 10);
  EXPECT_FALSE(a->overlaps(t.get()));
  EXPECT_TRUE(a->overlapsAt(100, 0, t.get()));
  EXPECT_TRUE(a->overlapsAt(91, 0, t.get()));
  EXPECT_FALSE(a->overlapsAt(90, 0, t.get()));  // edge to edge
  EXPECT_EQ(a->x, 0);                           // not moved
  // In screen space the imagined position plays no part.
  CameraHolder cam;
  EXPECT_FALSE(a->overlapsAt(100, 0, t.get(), true, cam.get()));
  auto near = box(5, 5, 10, 10);
  EXPECT_TRUE(a->overlapsAt(500, 500, near.get(), true, cam.get()));
}

TEST(PmObjectOverlap, Groups) {
  auto a = box(0, 0, 10, 10);
  auto g = pm::make<PmTypedGroup>();
  EXPECT_FALSE(a->overlaps(g.get()));  // empty group
  auto gone = box(50, 50, 5, 5);
  auto hit = box(5, 5, 5, 5);
  g->add(gone);
  g->add(hit);
  g->remove(gone);  // leaves a null first slot
  ASSERT_EQ(g->memberAt(0), nullptr);
  EXPECT_TRUE(a->overlaps(g.get()));
  hit->kill();  // flags are not consulted
  EXPECT_TRUE(a->overlaps(g.get()));
  EXPECT_TRUE(a->overlapsAt(0, 0, g.get()));
  EXPECT_FALSE(a->overlapsAt(20, 20, g.get()));

  // Nested groups are searched depth-first; sprite groups count as their member group.
  auto outer = pm::make<PmTypedGroup>();
  auto inner = pm::make<PmTypedGroup>();
  outer->add(box(100, 100, 5, 5));
  outer->add(inner);
  auto deep = box(-3, -3, 4, 4);
  inner->add(deep);
  EXPECT_TRUE(a->overlaps(outer.get()));
  deep->set_x(-4);  // touches a's left edge only
  EXPECT_FALSE(a->overlaps(outer.get()));

  auto sg = pm::make<PmTypedSpriteGroup>();
  auto s = pm::make<PmSprite>(200, 200);
  s->setSize(10, 10);
  sg->add(s);
  EXPECT_FALSE(a->overlaps(sg.get()));
  EXPECT_TRUE(a->overlapsAt(195, 195, sg.get()));
  s->set_x(8);
  s->set_y(8);
  EXPECT_TRUE(a->overlaps(sg.get()));
  outer->add(sg);
  EXPECT_TRUE(a->overlaps(outer.get()));
  for (auto& grp : {g, outer}) grp->destroy();
}

TEST(PmObjectOverlap, ScreenSpaceUsesScrollFactors) {
  CameraHolder cam;
  cam.c->scroll->set(100, 0);
  auto hud = box(10, 10, 10, 10);  // fixed on screen
  hud->scrollFactor->set(0, 0);
  auto world = box(110, 10, 10, 10);  // at screen x 10 under the scroll
  EXPECT_FALSE(hud->overlaps(world.get()));
  PmPoint::get()->put();  // at least one point waits in the pool
  int pooled = PmPoint::_pool().length();
  EXPECT_TRUE(hud->overlaps(world.get(), true, cam.get()));
  EXPECT_TRUE(world->overlaps(hud.get(), true, cam.get()));
  EXPECT_EQ(PmPoint::_pool().length(), pooled);  // the scratch point went back to the pool
  world->set_x(120);                              // edge to edge on screen
  EXPECT_FALSE(hud->overlaps(world.get(), true, cam.get()));
}

TEST(PmObjectOverlap, PointsInWorldAndScreenSpace) {
  auto a = box(10, 20, 10, 5);
  struct Case {
    double x, y;
    bool inside;
  } cases[] = {
      {10, 20, true},  {15, 22, true},  {20, 22, false},  // right edge outside
      {15, 25, false},                                    // bottom edge outside
      {9.99, 22, false}, {19.99, 24.99, true},
  };
  for (const auto& c : cases) {
    PmPoint* p = PmPoint::get(c.x, c.y);
    EXPECT_EQ(a->overlapsPoint(p), c.inside) << c.x << "," << c.y;
    p->put();
  }
  // Screen space: the point is taken with scroll factor 1, the object with its own.
  CameraHolder cam;
  cam.c->scroll->set(5, 0);
  a->scrollFactor->set(0, 1);  // shown at screen x 10
  PmPoint* p = PmPoint::weak(16, 20);  // screen x 11
  EXPECT_TRUE(a->overlapsPoint(p, true, cam.get()));
  EXPECT_TRUE(p->_inPool);  // the weak point went back to the pool
  p = PmPoint::weak(12, 20);  // screen x 7: outside
  EXPECT_FALSE(a->overlapsPoint(p, true, cam.get()));
  EXPECT_TRUE(p->_inPool);
  p = PmPoint::weak(12, 20);  // world space keeps a weak point
  EXPECT_TRUE(a->overlapsPoint(p));
  EXPECT_FALSE(p->_inPool);
  p->put();
}
