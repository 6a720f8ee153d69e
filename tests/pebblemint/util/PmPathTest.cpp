/*
 * Drives PmPath both through the object that follows it, by calling update, and directly through
 * advancePath and setNode. An object and its path point at each other once set_path has linked
 * them, and start then chooses the nodes, speed and mode. While running, the path aims the
 * object's velocity at the current node, snaps the object onto the node on arrival and moves to
 * the next index. The nodes are pooled points, so the tests also check who holds them.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "pebblemint/PmObject.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/util/PmPath.h"

namespace {

// Each test gets a zero-sized object, so centering does not shift positions unless the test sets a
// size.
struct PmPathTest : ::testing::Test {
  pm::Ref<PmObject> obj = pm::make<PmObject>(0, 0, 0, 0);
  pm::Ref<PmPath> path = pm::make<PmPath>();
  int completions = 0;
  std::vector<int> visited;
  PmPathTest() {
    obj->set_path(path);
    // Counts every call of onComplete, which in the looping and yoyo modes comes at each wrap or
    // turn, not just once.
    path->onComplete = [this](PmPath* p) { ++completions; };
  }
  ~PmPathTest() override {
    path->destroy();
    obj->destroy();
  }
  // Hands out pooled points. They go back to the pool when the path that holds them is destroyed.
  PmPath::NodeList nodes(std::initializer_list<std::pair<double, double>> pts) {
    auto list = std::make_shared<std::vector<PmPoint*>>();
    for (auto& [x, y] : pts) list->push_back(PmPoint::get(x, y));
    return list;
  }
  // Runs steps until the path stops or the limit is reached; records the node index after each.
  void run(int steps, double dt = 0.1) {
    for (int i = 0; i < steps && path->active; ++i) {
      obj->update(dt);
      visited.push_back(path->nodeIndex);
    }
  }
};

}  // namespace

TEST_F(PmPathTest, ForwardRunToTheEnd) {
  obj->set_immovable(false);
  path->start(nodes({{0, 0}, {10, 0}, {10, 10}}), 100);
  EXPECT_TRUE(path->active);
  EXPECT_EQ(path->object, obj.get());
  obj->update(0.05);
  EXPECT_TRUE(obj->immovable);
  // Snapped onto node 0, aimed at node 1, and moved by the same step's motion.
  EXPECT_EQ(path->nodeIndex, 1);
  EXPECT_EQ(obj->velocity->x, 100);
  // 100 pixels a second for 0.05 seconds is 5.
  EXPECT_EQ(obj->x, 5);
  // Angles count clockwise from straight up, so moving right is 90.
  EXPECT_EQ(path->angle, 90);
  run(100);
  EXPECT_EQ(completions, 1);
  EXPECT_TRUE(path->finished);
  EXPECT_FALSE(path->active);
  EXPECT_EQ(obj->velocity->x, 0);
  EXPECT_EQ(obj->velocity->y, 0);
  EXPECT_EQ(obj->x, 10);
  EXPECT_EQ(obj->y, 10);
  // The object was made immovable for the run; the end gives back the value it had before.
  EXPECT_FALSE(obj->immovable);
}

TEST_F(PmPathTest, BackwardStartsAtTheLastNode) {
  path->start(nodes({{0, 0}, {10, 0}, {20, 0}}), 100, PmPath::BACKWARD);
  EXPECT_EQ(path->nodeIndex, 2);
  run(100);
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(obj->x, 0);
}

TEST_F(PmPathTest, YoyoTurnsAtBothEnds) {
  path->start(nodes({{0, 0}, {10, 0}, {20, 0}}), 1000, PmPath::YOYO);
  std::vector<int> order;
  for (int i = 0; i < 7; ++i) {
    order.push_back(path->nodeIndex);
    path->advancePath();
  }
  EXPECT_EQ(order, (std::vector<int>{0, 1, 2, 1, 0, 1, 2}));
  EXPECT_EQ(completions, 3);  // turns at node 2, node 0 and node 2 again
  EXPECT_TRUE(path->active);
}

TEST_F(PmPathTest, LoopBackwardWrapsWithoutFinishing) {
  path->start(nodes({{0, 0}, {10, 0}}), 100, PmPath::LOOP_BACKWARD);
  // The first step goes from node 1 to node 0, the second wraps to node 1 and counts as one
  // completion.
  path->advancePath();
  path->advancePath();
  EXPECT_EQ(path->nodeIndex, 1);
  EXPECT_EQ(completions, 1);
  EXPECT_FALSE(path->finished);
}

TEST_F(PmPathTest, HorizontalOnlyKeepsY) {
  obj->set_y(33);
  obj->velocity->set_y(7);
  path->start(nodes({{0, 0}, {10, 50}, {20, 90}}), 100, PmPath::BACKWARD | PmPath::HORIZONTAL_ONLY);
  run(100);
  EXPECT_EQ(obj->x, 0);
  // Only x is steered to node 0. The y of the nodes is ignored, so the object does not reach that
  // node's 0.
  EXPECT_NE(obj->y, 0);
  EXPECT_EQ(completions, 1);
}

TEST_F(PmPathTest, AutoCenterPutsTheCentreOnTheNode) {
  obj->set_width(4);
  obj->set_height(6);
  path->start(nodes({{10, 10}, {50, 10}}), 100);
  path->setNode(0);
  // The centre goes on (10, 10), so the corner is at 10 - 4 / 2 = 8 and 10 - 6 / 2 = 7.
  EXPECT_EQ(obj->x, 8);
  EXPECT_EQ(obj->y, 7);
  path->autoCenter = false;
  path->setNode(0);
  EXPECT_EQ(obj->x, 10);
  path->reset();
  EXPECT_TRUE(path->autoCenter);
}

TEST_F(PmPathTest, SetNodePastTheEndEndsAForwardRoute) {
  path->start(nodes({{0, 0}, {10, 0}, {20, 5}}), 100);
  // An index past the end is taken as the last node, and passing it finishes a forward path.
  path->setNode(5);
  EXPECT_EQ(obj->x, 20);
  EXPECT_EQ(obj->y, 5);
  EXPECT_TRUE(path->finished);
}

TEST_F(PmPathTest, ListOperations) {
  auto list = nodes({{0, 0}, {1, 1}, {2, 2}});
  // The last argument makes the path use the caller's list itself, so the push below shows up in
  // the path.
  path->start(list, 100, PmPath::FORWARD, false, true);
  list->push_back(PmPoint::get(3, 3));
  EXPECT_EQ(path->_nodes->size(), 4u);
  // Both an index past the end and -1 remove the last node.
  EXPECT_EQ(path->removeAt(10)->x, 3);
  EXPECT_EQ(path->removeAt(-1)->x, 2);
  // Removal looks for the same pointer, not equal coordinates. The point was not taken, so the
  // test puts it back itself.
  PmPoint* same = PmPoint::get(0, 0);
  EXPECT_EQ(path->remove(same), nullptr);
  same->put();
  EXPECT_EQ(path->head()->x, 0);
  EXPECT_EQ(path->tail()->x, 1);
  path->addAt(9, 9, 0);
  EXPECT_EQ(path->head()->x, 9);
  // A negative index adds nothing: the size stays at the 3 reached by the insert above.
  path->addAt(5, 5, -1);
  EXPECT_EQ(path->_nodes->size(), 3u);
  auto copy = nodes({{7, 7}});
  auto p2 = pm::make<PmPath>();
  p2->start(copy);
  // Without that argument start copies the list, so this point never belongs to p2 and must be put
  // back by hand.
  copy->push_back(PmPoint::get(8, 8));
  EXPECT_EQ(p2->_nodes->size(), 1u);
  p2->destroy();
  (*copy)[1]->put();
}

TEST_F(PmPathTest, EmptyStartChangesNothing) {
  path->start(std::make_shared<std::vector<PmPoint*>>(), 100);
  EXPECT_FALSE(path->active);
  path->start(nodes({{1, 1}}), 100);
  path->start(std::make_shared<std::vector<PmPoint*>>(), 50);
  EXPECT_TRUE(path->active);  // the empty start leaves it as it was
}

TEST_F(PmPathTest, DiagonalAngleComesFromAngleBetween) {
  path->start(nodes({{0, 0}, {10, 10}}), 100);
  obj->update(0.01);
  // Down and to the right is 90 + 45, as y grows downwards.
  EXPECT_EQ(path->angle, 135);
}

TEST_F(PmPathTest, LosingItsNodesStopsARunningPath) {
  path->start(nodes({{0, 0}, {10, 0}}), 100);
  path->set_nodes(std::make_shared<std::vector<PmPoint*>>());
  // The missing nodes are noticed at the next update, not when they are replaced.
  obj->update(0.1);
  EXPECT_FALSE(path->active);
}

TEST(PmObjectPath, LinkAndUnlink) {
  auto o = pm::make<PmObject>();
  auto p1 = pm::make<PmPath>(), p2 = pm::make<PmPath>();
  EXPECT_EQ(o->set_path(p1), p1);
  EXPECT_EQ(p1->object, o.get());
  // Setting the same path again must not unlink it, while a different path or null clears the old
  // path's object.
  o->set_path(p1);
  EXPECT_EQ(p1->object, o.get());
  o->set_path(p2);
  EXPECT_EQ(p1->object, nullptr);
  EXPECT_EQ(p2->object, o.get());
  o->set_path(nullptr);
  EXPECT_EQ(p2->object, nullptr);
  o->destroy();
}

TEST_F(PmPathTest, SingleNodeYoyoCallsBackAtEveryTurn) {
  path->start(nodes({{4, 4}}), 100, PmPath::YOYO);
  // With one node both ends coincide, so each step is a turn.
  for (int i = 0; i < 3; ++i) path->advancePath();
  EXPECT_EQ(completions, 3);
  EXPECT_EQ(path->nodeIndex, 0);
  EXPECT_EQ(obj->x, 4);
  EXPECT_TRUE(path->active);
}

TEST_F(PmPathTest, RestartSavesTheFlagAgain) {
  obj->set_immovable(false);
  path->start(nodes({{0, 0}, {100, 0}}), 10);
  obj->update(0.1);
  EXPECT_TRUE(obj->immovable);
  // Restarting happens while the object is immovable because of the first run, so that is the
  // value cancel restores.
  path->restart();
  obj->update(0.1);
  path->cancel();
  EXPECT_TRUE(obj->immovable);  // the second run saved true
}
