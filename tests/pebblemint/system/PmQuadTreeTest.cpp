// The quad tree behind PmG::overlap and PmG::collide: node layout, which objects take part, pair
// order and repetition, the callbacks, the pools, and results equal to a brute-force pair test on
// random scenes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <set>
#include <utility>
#include <vector>

#include "core/Error.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/PmLinkedList.h"
#include "pebblemint/system/PmQuadTree.h"

namespace {

using Pair = std::pair<PmObject*, PmObject*>;

// World of a 320 × 180 game after a reset, restored after each test.
class QuadTree : public ::testing::Test {
 protected:
  void SetUp() override {
    const PmRect& b = *PmG::worldBounds;
    saved_ = {b.x, b.y, b.width, b.height};
    PmG::worldBounds->set(-10, -10, 340, 200);
    PmG::worldDivisions = 6;
  }
  void TearDown() override {
    PmG::worldBounds->set(saved_[0], saved_[1], saved_[2], saved_[3]);
    for (auto& g : groups_) g->destroy();
  }
  pm::Ref<PmTypedGroup> group() {
    groups_.push_back(pm::make<PmTypedGroup>());
    return groups_.back();
  }
  static pm::Ref<PmObject> add(const pm::Ref<PmTypedGroup>& g, double x, double y, double w, double h) {
    auto o = pm::make<PmObject>(x, y, w, h);
    g->add(o);
    return o;
  }
  // Every notified pair, in order.
  static std::vector<Pair> pairs(PmBasic* a, PmBasic* b = nullptr) {
    std::vector<Pair> out;
    PmG::overlap(a, b, [&](PmObject* x, PmObject* y) { out.emplace_back(x, y); });
    return out;
  }

  std::array<double, 4> saved_{};
  std::vector<pm::Ref<PmTypedGroup>> groups_;
};

// The list of a node as a vector.
std::vector<PmObject*> listOf(PmLinkedList* head) {
  std::vector<PmObject*> out;
  for (PmLinkedList* n = head; n && n->object; n = n->next) out.push_back(n->object.get());
  return out;
}

}  // namespace

TEST_F(QuadTree, DepthAndThreshold) {
  // Threshold floor(540 / 12) = 45: nodes of 340 × 200, 170 × 100 and 85 × 50 subdivide, nodes of
  // 42.5 × 25 are leaves, so a small object sits three levels below the root.
  auto g = group();
  auto o = add(g, 0, 0, 1, 1);
  PmQuadTree::divisions = 6;
  PmQuadTree* root = PmQuadTree::recycle(-10, -10, 340, 200);
  EXPECT_EQ(PmQuadTree::_min, 45);
  root->load(g.get());
  EXPECT_TRUE(root->_canSubdivide);
  EXPECT_TRUE(listOf(root->_headA).empty());
  PmQuadTree* n1 = root->_northWestTree;
  ASSERT_NE(n1, nullptr);
  EXPECT_EQ(n1->width, 170);
  EXPECT_TRUE(n1->_canSubdivide);
  PmQuadTree* n2 = n1->_northWestTree;
  ASSERT_NE(n2, nullptr);
  EXPECT_TRUE(n2->_canSubdivide);
  PmQuadTree* leaf = n2->_northWestTree;
  ASSERT_NE(leaf, nullptr);
  EXPECT_EQ(leaf->width, 42.5);
  EXPECT_EQ(leaf->height, 25);
  EXPECT_FALSE(leaf->_canSubdivide);
  EXPECT_EQ(listOf(leaf->_headA), std::vector<PmObject*>{o.get()});
  EXPECT_EQ(root->_northEastTree, nullptr);
  EXPECT_EQ(leaf->_northWestTree, nullptr);
  root->destroy();
}

TEST_F(QuadTree, CoveringObjectsAreHeldAllTheWayDown) {
  // An object covering a node stays there and reaches every node below it, existing or made later.
  auto g = group();
  auto small1 = add(g, 0, 0, 1, 1);                 // makes the north-west chain first
  auto cover = add(g, -10, -10, 170, 100);          // covers the root's north-west child exactly
  auto small2 = add(g, 100, 50, 1, 1);              // makes another child of that node later
  PmQuadTree::divisions = 6;
  PmQuadTree* root = PmQuadTree::recycle(-10, -10, 340, 200);
  root->load(g.get());
  PmQuadTree* nw = root->_northWestTree;
  EXPECT_EQ(listOf(nw->_headA), std::vector<PmObject*>{cover.get()});
  PmQuadTree* leaf1 = nw->_northWestTree->_northWestTree;
  EXPECT_EQ(listOf(leaf1->_headA), (std::vector<PmObject*>{small1.get(), cover.get()}));
  PmQuadTree* leaf2 = nw->_southEastTree->_northWestTree;  // (75..160, 40..90) → (75..117.5, 40..65)
  ASSERT_NE(leaf2, nullptr);
  EXPECT_EQ(listOf(leaf2->_headA), (std::vector<PmObject*>{cover.get(), small2.get()}));
  EXPECT_TRUE(root->execute());
  root->destroy();
}

TEST_F(QuadTree, WhoTakesPart) {
  auto g = group();
  // Outside the world, or touching its outer edge from outside: never reported.
  add(g, -30, 0, 20, 10);
  add(g, -25, 5, 10, 10);
  add(g, 330, 50, 10, 10);
  add(g, 332, 52, 10, 10);
  EXPECT_FALSE(PmG::overlap(g.get()));
  // Boxes that merely touch do not overlap.
  auto g2 = group();
  add(g2, 0, 0, 10, 10);
  add(g2, 10, 0, 10, 10);
  add(g2, 0, 10, 10, 10);
  EXPECT_FALSE(PmG::overlap(g2.get()));
  // Objects that do not exist or have no collision sides are left out.
  auto g3 = group();
  auto a = add(g3, 0, 0, 10, 10);
  auto b = add(g3, 5, 5, 10, 10);
  b->set_exists(false);
  EXPECT_FALSE(PmG::overlap(g3.get()));
  b->set_exists(true);
  b->set_allowCollisions(PmObject::NONE);
  EXPECT_FALSE(PmG::overlap(g3.get()));
  b->set_allowCollisions(PmObject::UP);
  EXPECT_EQ(pairs(g3.get()), (std::vector<Pair>{{a.get(), b.get()}}));
  // Killed objects do not exist; plain engine objects in a group are skipped.
  g3->add(pm::make<PmBasic>());
  b->kill();
  EXPECT_FALSE(PmG::overlap(g3.get()));
}

TEST_F(QuadTree, ZeroSizeObjectsOnAMidlineStillCollide) {
  // The root's midlines are x = 160 and y = 90. A zero-width object lying exactly on the vertical
  // one (or a zero-height one on the horizontal one) passes none of the quadrant tests; it stays in
  // the node it reached and still meets the objects around it.
  struct Case {
    double zx, zy, zw, zh;  // the degenerate object
    double sx, sy, sw, sh;  // an object across it
  } cases[] = {
      {160, 50, 0, 20, 150, 55, 20, 5},    // vertical line on the root's midline
      {100, 90, 20, 0, 105, 80, 5, 20},    // horizontal line on the root's midline
      {75, 10, 0, 10, 70, 12, 10, 2},      // on the midline of the north-west child
      {160, 90, 0, 0, 155, 85, 10, 10},    // a point on both midlines, inside the other box
  };
  for (const auto& c : cases) {
    auto g = group();
    auto z = add(g, c.zx, c.zy, c.zw, c.zh);
    auto s = add(g, c.sx, c.sy, c.sw, c.sh);
    bool expected = z->overlaps(s.get());  // the direct box test is the reference
    EXPECT_EQ(PmG::overlap(g.get()), expected) << c.zx << "," << c.zy;
    EXPECT_EQ(PmG::overlap(z.get(), s.get()), expected);
  }
}

TEST_F(QuadTree, PairsSharingSeveralNodesAreReportedInEach) {
  // Two objects across the world's centre share all four quadrants, down to four leaves.
  auto g = group();
  auto a = add(g, 150, 80, 20, 20);
  auto b = add(g, 155, 85, 20, 20);
  auto got = pairs(g.get());
  EXPECT_EQ(got.size(), 4u);
  for (const auto& p : got) EXPECT_EQ(p, Pair(a.get(), b.get()));  // earlier-appended first
}

TEST_F(QuadTree, OneListAndTwoLists) {
  auto g = group();
  auto a = add(g, 0, 0, 10, 10);
  auto b = add(g, 2, 2, 10, 10);
  auto c = add(g, 4, 4, 10, 10);
  // One list: each unordered pair once, in append order.
  EXPECT_EQ(pairs(g.get()), (std::vector<Pair>{{a.get(), b.get()}, {a.get(), c.get()}, {b.get(), c.get()}}));
  // The same group twice is one list.
  EXPECT_EQ(pairs(g.get(), g.get()), pairs(g.get()));
  // Two lists: members of the first against members of the second; an object is never paired with
  // itself, even when it is in both.
  auto h = group();
  h->add(b);
  auto d = add(h, 6, 6, 10, 10);
  EXPECT_EQ(pairs(g.get(), h.get()), (std::vector<Pair>{{a.get(), b.get()},
                                                        {a.get(), d.get()},
                                                        {b.get(), d.get()},
                                                        {c.get(), b.get()},
                                                        {c.get(), d.get()}}));
  // An object against a group, and an object against an object.
  EXPECT_EQ(pairs(d.get(), g.get()),
            (std::vector<Pair>{{d.get(), a.get()}, {d.get(), b.get()}, {d.get(), c.get()}}));
  EXPECT_EQ(pairs(a.get(), a.get()), std::vector<Pair>{});
  EXPECT_TRUE(PmG::overlap(a.get(), d.get()));
}

TEST_F(QuadTree, NestedGroupsAndSpriteGroups) {
  auto g = group();
  auto inner = pm::make<PmTypedGroup>();
  g->add(inner);
  auto a = add(inner, 0, 0, 10, 10);
  auto sg = pm::make<PmTypedSpriteGroup>();
  auto s = pm::make<PmSprite>(5, 5);
  s->setSize(10, 10);
  sg->add(s);
  g->add(sg);
  EXPECT_EQ(pairs(g.get()), (std::vector<Pair>{{a.get(), s.get()}}));
  // A nested group that does not exist is skipped with all its members.
  inner->set_exists(false);
  EXPECT_FALSE(PmG::overlap(g.get()));
  inner->set_exists(true);
  // The group handed to the query is walked even when it does not exist itself.
  g->exists = false;
  EXPECT_TRUE(PmG::overlap(g.get()));
  // An empty group yields false without calling anything.
  auto empty = group();
  int calls = 0;
  EXPECT_FALSE(PmG::overlap(
      empty.get(), nullptr, [&](PmObject*, PmObject*) { ++calls; },
      [&](PmObject*, PmObject*) { return ++calls > 0; }));
  EXPECT_EQ(calls, 0);
}

TEST_F(QuadTree, ProcessCallbackDecides) {
  auto g = group();
  auto a = add(g, 0, 0, 10, 10);
  auto b = add(g, 5, 5, 10, 10);
  auto c = add(g, 8, 0, 10, 10);
  std::vector<Pair> processed, notified;
  auto notify = [&](PmObject* x, PmObject* y) { notified.emplace_back(x, y); };
  // Only pairs with c count.
  auto process = [&](PmObject* x, PmObject* y) {
    processed.emplace_back(x, y);
    return x == c.get() || y == c.get();
  };
  EXPECT_TRUE(PmG::overlap(g.get(), nullptr, notify, process));
  EXPECT_EQ(processed, (std::vector<Pair>{{a.get(), b.get()}, {a.get(), c.get()}, {b.get(), c.get()}}));
  EXPECT_EQ(notified, (std::vector<Pair>{{a.get(), c.get()}, {b.get(), c.get()}}));
  // A process callback that refuses everything makes the result false.
  EXPECT_FALSE(PmG::overlap(g.get(), nullptr, notify, [](PmObject*, PmObject*) { return false; }));
  // Without callbacks every overlapping pair counts.
  EXPECT_TRUE(PmG::overlap(g.get()));
}

TEST_F(QuadTree, FirstObjectIsTakenOncePerRunPartnersPerPair) {
  // x, y and z overlap in one leaf. The first object's box is taken before its run of partners;
  // each partner's box is read afresh.
  for (bool moveFirst : {true, false}) {
    SCOPED_TRACE(moveFirst ? "callback moves the first object" : "callback moves a later partner");
    auto g = group();
    auto x = add(g, 0, 0, 10, 10);
    auto y = add(g, 2, 0, 10, 10);
    auto z = add(g, 4, 0, 10, 10);
    std::vector<Pair> got;
    bool moved = false;
    PmG::overlap(g.get(), nullptr, [&](PmObject* p, PmObject* q) {
      got.emplace_back(p, q);
      if (moved) return;
      moved = true;
      PmObject* m = moveFirst ? x.get() : z.get();
      m->set_x(m->x + 100);
      m->last->set_x(m->x);
    });
    if (moveFirst) {  // x still meets z with the box it had; y and z as usual
      EXPECT_EQ(got, (std::vector<Pair>{{x.get(), y.get()}, {x.get(), z.get()}, {y.get(), z.get()}}));
    } else {  // z has gone before its turn
      EXPECT_EQ(got, (std::vector<Pair>{{x.get(), y.get()}}));
    }
  }
}

TEST_F(QuadTree, SweptBoxesCountOnlyWithinANode) {
  auto g = group();
  // a moved 50 px left this step: its swept box reaches b, which sits in another leaf.
  auto a = add(g, 50, 0, 5, 5);
  a->set_x(0);
  auto b = add(g, 40, 0, 5, 5);
  EXPECT_FALSE(PmG::overlap(g.get()));
  // In the same leaf the swept box counts.
  b->set_x(20);
  b->last->set_x(20);
  EXPECT_TRUE(PmG::overlap(g.get()));
  EXPECT_FALSE(a->overlaps(b.get()));  // the current boxes do not meet
}

TEST_F(QuadTree, CollideSeparatesEveryPair) {
  auto players = group();
  auto walls = group();
  auto p = add(players, 0, 0, 10, 10);  // moved 2 px right into the wall
  p->set_x(2);
  p->velocity->set_x(120);
  auto w = add(walls, 10, -20, 10, 60);
  w->set_immovable(true);
  int notified = 0;
  EXPECT_TRUE(PmG::collide(players.get(), walls.get(), [&](PmObject*, PmObject*) { ++notified; }));
  EXPECT_EQ(notified, 1);
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->velocity->x, 0);
  EXPECT_EQ(p->touching, PmObject::RIGHT);
  EXPECT_EQ(w->touching, PmObject::LEFT);
  // Overlapping without movement: nothing to separate, so nothing counts.
  p->last->set_x(p->x);
  p->set_x(5);
  p->last->set_x(5);
  EXPECT_FALSE(PmG::collide(players.get(), walls.get()));
}

TEST_F(QuadTree, PoolsReachASteadyState) {
  auto g = group();
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> px(-5, 310), py(-5, 170), size(2, 30);
  for (int i = 0; i < 200; ++i) add(g, px(rng), py(rng), size(rng), size(rng));
  auto h = group();
  for (int i = 0; i < 50; ++i) add(h, px(rng), py(rng), size(rng), size(rng));
  PmG::overlap(g.get(), h.get());
  PmG::overlap(g.get());
  int trees = PmQuadTree::NUM_CACHED_QUAD_TREES_;
  int nodes = PmLinkedList::NUM_CACHED_PM_LIST_;
  EXPECT_GT(trees, 1);
  EXPECT_GT(nodes, 250);
  for (int i = 0; i < 3; ++i) {
    PmG::overlap(g.get(), h.get());
    PmG::overlap(g.get());
    // Everything went back, and nothing new was needed.
    EXPECT_EQ(PmQuadTree::NUM_CACHED_QUAD_TREES_, trees);
    EXPECT_EQ(PmLinkedList::NUM_CACHED_PM_LIST_, nodes);
  }
  EXPECT_EQ(PmQuadTree::_object, nullptr);
  EXPECT_FALSE(PmQuadTree::_notifyCallback);
  EXPECT_FALSE(PmQuadTree::_processingCallback);
}

TEST_F(QuadTree, ErrorsInCallbacksReturnTheTree) {
  auto g = group();
  add(g, 0, 0, 10, 10);
  add(g, 5, 5, 10, 10);
  PmG::overlap(g.get());
  int trees = PmQuadTree::NUM_CACHED_QUAD_TREES_;
  EXPECT_THROW(PmG::overlap(g.get(), nullptr, [](PmObject*, PmObject*) { throw pm::Error("boom"); }), pm::Error);
  EXPECT_EQ(PmQuadTree::NUM_CACHED_QUAD_TREES_, trees);
  EXPECT_TRUE(PmG::overlap(g.get()));  // and the next query works
}

TEST(PmLinkedList, PoolKeepsChainOrder) {
  PmLinkedList::clearCache();
  EXPECT_EQ(PmLinkedList::NUM_CACHED_PM_LIST_, 0);
  PmLinkedList* n1 = PmLinkedList::recycle();
  PmLinkedList* n2 = PmLinkedList::recycle();
  PmLinkedList* n3 = PmLinkedList::recycle();
  auto o = pm::make<PmObject>();
  n1->object = o;
  n1->next = n2;
  n2->object = o;
  n2->next = n3;
  n3->object = o;
  n1->destroy();
  EXPECT_EQ(PmLinkedList::NUM_CACHED_PM_LIST_, 3);
  EXPECT_FALSE(n2->exists);
  EXPECT_EQ(n2->object, nullptr);
  n3->destroy();  // already pooled: nothing happens
  EXPECT_EQ(PmLinkedList::NUM_CACHED_PM_LIST_, 3);
  EXPECT_EQ(PmLinkedList::recycle(), n1);
  PmLinkedList* again = PmLinkedList::recycle();
  EXPECT_EQ(again, n2);
  EXPECT_TRUE(again->exists);
  EXPECT_EQ(again->next, nullptr);
  EXPECT_EQ(PmLinkedList::NUM_CACHED_PM_LIST_, 1);
  n1->destroy();
  again->destroy();
  PmLinkedList::clearCache();
  EXPECT_EQ(PmLinkedList::_cachedListsHead, nullptr);
  EXPECT_EQ(PmLinkedList::NUM_CACHED_PM_LIST_, 0);
  o->destroy();
}

TEST_F(QuadTree, ClearCacheDropsTheTrees) {
  auto g = group();
  add(g, 0, 0, 10, 10);
  add(g, 200, 100, 10, 10);
  PmG::overlap(g.get());
  EXPECT_GT(PmQuadTree::NUM_CACHED_QUAD_TREES_, 0);
  PmQuadTree::clearCache();
  EXPECT_EQ(PmQuadTree::NUM_CACHED_QUAD_TREES_, 0);
  EXPECT_EQ(PmQuadTree::_cachedTreesHead, nullptr);
  EXPECT_FALSE(PmG::overlap(g.get()));
  EXPECT_GT(PmQuadTree::NUM_CACHED_QUAD_TREES_, 0);
}

#ifndef NDEBUG
TEST(PmQuadTreeDeathTest, QueriesInsideCallbacksAbortInDebugBuilds) {
  auto g = pm::make<PmTypedGroup>();
  g->add(pm::make<PmObject>(0, 0, 10, 10));
  g->add(pm::make<PmObject>(5, 5, 10, 10));
  const PmRect& b = *PmG::worldBounds;
  const double saved[4] = {b.x, b.y, b.width, b.height};
  PmG::worldBounds->set(-10, -10, 340, 200);
  EXPECT_DEATH(PmG::overlap(g.get(), nullptr, [&](PmObject*, PmObject*) { PmG::overlap(g.get()); }),
               "not re-entrant");
  PmG::worldBounds->set(saved[0], saved[1], saved[2], saved[3]);
  g->destroy();
}
#endif

// ---- Random scenes against a brute-force pair test ---------------------------------------------

namespace {

bool meets(PmObject* a, PmObject* b) { return a->overlaps(b); }

bool inRoot(PmObject* o) {
  const PmRect* r = PmG::worldBounds;
  return o->get_width() + o->x > r->x && r->x + r->width > o->x && o->get_height() + o->y > r->y &&
         r->y + r->height > o->y;
}

bool sweptMeet(PmObject* a, PmObject* b) {
  auto hull = [](PmObject* o, double& x, double& y, double& w, double& h) {
    x = std::min(o->x, o->last->x);
    y = std::min(o->y, o->last->y);
    w = o->width + std::abs(o->x - o->last->x);
    h = o->height + std::abs(o->y - o->last->y);
  };
  double ax, ay, aw, ah, bx, by, bw, bh;
  hull(a, ax, ay, aw, ah);
  hull(b, bx, by, bw, bh);
  return ax + aw > bx && bx + bw > ax && ay + ah > by && by + bh > ay;
}

// A random scene: boxes on a coarse grid (so that many edges lie on node midlines), some of zero
// width or height, some partly or wholly outside the world.
void fill(const pm::Ref<PmTypedGroup>& g, std::mt19937& rng, int n, double moveBy) {
  std::uniform_int_distribution<int> gx(-8, 68), gy(-8, 40), gs(0, 12), kind(0, 9);
  std::uniform_real_distribution<double> move(-moveBy, moveBy);
  for (int i = 0; i < n; ++i) {
    double x = gx(rng) * 5.0, y = gy(rng) * 5.0;
    double w = gs(rng) * 2.5, h = gs(rng) * 2.5;
    int k = kind(rng);
    if (k == 0) w = 0;
    if (k == 1) h = 0;
    auto o = pm::make<PmObject>(x + move(rng), y + move(rng), w, h);
    o->set_x(x);
    o->set_y(y);
    g->add(o);
  }
}

std::vector<PmObject*> objects(const pm::Ref<PmTypedGroup>& g) {
  std::vector<PmObject*> out;
  for (int i = 0; i < g->length; ++i) out.push_back(static_cast<PmObject*>(g->memberAt(i).get()));
  return out;
}

}  // namespace

TEST_F(QuadTree, RandomScenesMatchBruteForce) {
  std::mt19937 rng(20261213);
  for (int scene = 0; scene < 12; ++scene) {
    SCOPED_TRACE(scene);
    int n = 20 + scene * 25;
    auto a = group();
    auto b = group();
    fill(a, rng, n, 0);
    fill(b, rng, n / 2, 0);
    b->add(a->memberAt(0));  // a shared object
    auto va = objects(a), vb = objects(b);

    // One list: unordered pairs of distinct objects.
    std::set<Pair> expected, got;
    for (size_t i = 0; i < va.size(); ++i)
      for (size_t j = i + 1; j < va.size(); ++j)
        if (inRoot(va[i]) && inRoot(va[j]) && meets(va[i], va[j])) expected.insert({va[i], va[j]});
    PmG::overlap(a.get(), nullptr, [&](PmObject* x, PmObject* y) {
      auto ix = std::find(va.begin(), va.end(), x), iy = std::find(va.begin(), va.end(), y);
      EXPECT_LT(ix, iy);  // the earlier-appended object comes first
      got.insert({x, y});
    });
    EXPECT_EQ(got, expected);

    // Two lists: ordered pairs (member of the first, member of the second).
    expected.clear();
    got.clear();
    for (PmObject* x : va)
      for (PmObject* y : vb)
        if (x != y && inRoot(x) && inRoot(y) && meets(x, y)) expected.insert({x, y});
    PmG::overlap(a.get(), b.get(), [&](PmObject* x, PmObject* y) { got.insert({x, y}); });
    EXPECT_EQ(got, expected);
    EXPECT_EQ(PmG::overlap(a.get(), b.get()), !expected.empty());
  }
}

TEST_F(QuadTree, RandomMovingScenesLieBetweenCurrentAndSweptPairs) {
  // With motion, every pair whose current boxes overlap is reported, and every reported pair has
  // overlapping swept boxes.
  std::mt19937 rng(4242);
  for (int scene = 0; scene < 6; ++scene) {
    SCOPED_TRACE(scene);
    auto a = group();
    fill(a, rng, 150, 12);
    auto va = objects(a);
    std::set<Pair> got;
    PmG::overlap(a.get(), nullptr, [&](PmObject* x, PmObject* y) { got.insert({x, y}); });
    for (size_t i = 0; i < va.size(); ++i) {
      for (size_t j = i + 1; j < va.size(); ++j) {
        bool reported = got.count({va[i], va[j]}) > 0;
        if (inRoot(va[i]) && inRoot(va[j]) && meets(va[i], va[j])) {
          EXPECT_TRUE(reported) << i << "," << j;
        }
        if (reported) {
          EXPECT_TRUE(sweptMeet(va[i], va[j])) << i << "," << j;
        }
      }
    }
  }
}
