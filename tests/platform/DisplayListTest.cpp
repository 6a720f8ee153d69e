/*
 * Builds small sprite trees, some under a stage, and checks when listeners run and what the tree
 * looks like afterwards. Handlers write to locals captured by reference, which are compared right
 * after the triggering call, so adding, removing and dispatching must finish their events before
 * returning. Resizing differs: the new size shows at once, but its event waits for
 * deliverPendingResize.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/Error.h"
#include "platform/display/BitmapData.h"
#include "platform/display/RenderContext.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace platform;

TEST(DisplayList, AddedToStageIsSynchronousAndReachesTheWholeSubtree) {
  auto stage = pm::make<Stage>(320, 180);
  auto root = pm::make<Sprite>();
  auto a = pm::make<Sprite>();
  auto b = pm::make<Sprite>();
  a->addChild(*b);
  std::vector<std::string> log;
  a->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) {
    log.push_back(std::string("a:") + (a->stage() ? "on" : "off"));
    // Adding inside the handler (the engine starts this way) reaches the stage at once.
    auto c = pm::make<Sprite>();
    c->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { log.push_back("c"); });
    // a is already on the stage here, so c gets its event nested inside a's handler. That puts "c"
    // in the log before "b", which is reached only after this handler returns.
    a->addChild(*c);
  });
  b->addEventListener(Event::ADDED_TO_STAGE, [&](Event&) { log.push_back("b"); });
  // root has no stage yet, so attaching a must fire nothing.
  root->addChild(*a);
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(a->stage(), nullptr);
  stage->addChild(*root);
  EXPECT_EQ((std::vector<std::string>{"a:on", "c", "b"}), log);
  EXPECT_EQ(b->stage(), stage.get());
  int removed = 0;
  b->addEventListener(Event::REMOVED_FROM_STAGE, [&](Event&) { ++removed; });
  stage->removeChild(*root);
  EXPECT_EQ(removed, 1);
  EXPECT_EQ(b->stage(), nullptr);
}

TEST(DisplayList, ChildOrderIndicesAndErrors) {
  auto p = pm::make<Sprite>();
  auto a = pm::make<Sprite>(), b = pm::make<Sprite>(), c = pm::make<Sprite>();
  p->addChild(*a);
  p->addChild(*c);
  // c is at index 1, so b takes 1 and pushes c to 2, giving a, b, c.
  p->addChildAt(*b, p->getChildIndex(*c));
  EXPECT_EQ(p->numChildren(), 3);
  EXPECT_EQ(&p->getChildAt(1), b.get());
  EXPECT_TRUE(p->contains(*p));
  EXPECT_TRUE(p->contains(*b));
  EXPECT_FALSE(b->contains(*p));
  p->addChild(*a);  // re-adding moves to the top
  // a leaves index 0 first, so b and c drop to 0 and 1 and a lands at 2, not 3.
  EXPECT_EQ(p->getChildIndex(*a), 2);
  EXPECT_EQ(p->numChildren(), 3);
  auto other = pm::make<Sprite>();
  other->addChild(*b);  // moves between parents
  EXPECT_EQ(p->numChildren(), 2);
  EXPECT_EQ(b->parent(), other.get());
  EXPECT_THROW(p->removeChild(*b), pm::Error);
  EXPECT_THROW(p->getChildAt(5), pm::Error);
  EXPECT_THROW(p->addChildAt(*b, 7), pm::Error);
  EXPECT_THROW(a->addChild(*p), pm::Error);  // own ancestor
  EXPECT_THROW(a->addChild(*a), pm::Error);
  while (p->numChildren() > 0) p->removeChildAt(0);
  EXPECT_EQ(c->parent(), nullptr);
}

TEST(DisplayList, ListenersCanBeRemovedByEqualCallbackOrToken) {
  struct Counter : pm::Object {
    int n = 0;
    void hit(Event&) { ++n; }
  };
  auto counter = pm::make<Counter>();
  auto s = pm::make<Sprite>();
  s->addEventListener("x", pm::bind(counter, &Counter::hit));
  s->addEventListener("x", pm::bind(counter, &Counter::hit));  // already registered
  Event e("x");
  s->dispatchEvent(e);
  EXPECT_EQ(counter->n, 1);
  // A newly built callback matches the stored one because it binds the same object and method.
  s->removeEventListener("x", pm::bind(counter, &Counter::hit));
  EXPECT_FALSE(s->hasEventListener("x"));
  int calls = 0;
  // Declared before the first listener so its lambda can capture it by reference; it is filled in
  // before the dispatch.
  ListenerToken second;
  s->addEventListener("y", [&](Event&) {
    ++calls;
    s->removeEventListener("y", second);  // removed during the dispatch: not called
  });
  second = s->addEventListener("y", [&](Event&) { calls += 100; });
  Event y("y");
  s->dispatchEvent(y);
  // 101 would mean the removed listener still ran.
  EXPECT_EQ(calls, 1);
}

TEST(DisplayList, MouseCoordinatesFollowTheTransforms) {
  auto stage = pm::make<Stage>(960, 540);
  auto game = pm::make<Sprite>();
  stage->addChild(*game);
  game->x = 100;
  game->scaleX = 2;
  stage->setPointer(300, 50);
  // (300 - 100) / 2 = 100; y is neither moved nor scaled.
  EXPECT_EQ(game->mouseX(), 100);
  EXPECT_EQ(game->mouseY(), 50);
}

TEST(DisplayList, StageKeepsItsLastNonZeroSizeAndAnnouncesResize) {
  auto stage = pm::make<Stage>(960, 540);
  int resizes = 0;
  stage->addEventListener(Event::RESIZE, [&](Event&) { ++resizes; });
  stage->resize(640, 360);
  EXPECT_EQ(stage->stageWidth(), 640);  // visible at once
  EXPECT_EQ(resizes, 0);
  stage->deliverPendingResize();
  EXPECT_EQ(resizes, 1);
  // A zero size is ignored: the old dimensions stay and no further event becomes pending.
  stage->windowResized(0, 0);
  stage->deliverPendingResize();
  EXPECT_EQ(stage->stageWidth(), 640);
  EXPECT_EQ(stage->stageHeight(), 360);
  EXPECT_EQ(resizes, 1);
}
