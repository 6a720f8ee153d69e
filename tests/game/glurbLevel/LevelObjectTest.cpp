// Stage objects and groups: placing, motions, velocities, events, prefab requests, enabling; the
// render queue; effects.
#include <gtest/gtest.h>

#include "StageTestSupport.h"
#include "game/glurbLevel/FlickerEffect.h"
#include "game/glurbLevel/GlurbEffects.h"
#include "game/glurbLevel/LevelObjectGroup.h"
#include "game/glurbLevel/OneShotMotion.h"
#include "game/glurbLevel/RandomFrameEffect.h"
#include "pebblemint/animation/PmAnimationController.h"

using stagetest::StageTest;
using coretest::TraceCapture;

namespace {

// A stage group standing in for the stage: its own parent, with prefab requests logged.
class RootGroup : public LevelObjectGroup {
  PM_CLASS(RootGroup)
 public:
  // One line a request: the id, whether the group is this root, another or null, then x and y cut
  // to integers with -1 for an absent one, and the name id if given.
  std::vector<std::string> spawns;
  // Being its own parent, the root is where requests passed up from group to group end.
  void construct() { LevelObjectGroup::construct(this); }
  pm::Ref<PmSprite> spawnPrefab(const std::string& id, LevelObjectGroup* group, std::optional<double> x,
                                std::optional<double> y, const std::optional<std::string>& nameId) override {
    spawns.push_back(id + (group == this ? " root" : group ? " group" : " none") + " " +
                     std::to_string(static_cast<int>(x.value_or(-1))) + "," + std::to_string(static_cast<int>(y.value_or(-1))) +
                     (nameId ? " " + *nameId : ""));
    // Nothing is built, so the callers under test get null back.
    return nullptr;
  }
};
PM_CLASS_DEF(RootGroup, LevelObjectGroup, "stagetest.RootGroup")

// A stage object that logs its drawing instead of drawing.
std::vector<std::string>* drawLog = nullptr;

class LoggedObject : public LevelObject {
  PM_CLASS(LoggedObject)
 public:
  std::string name;
  void construct(LevelObjectGroup* parent, const std::string& n, int32_t offset = 0) {
    LevelObject::construct(parent);
    name = n;
    setRenderOffset(offset);
  }
  // Only the drawing itself is replaced. draw() stays the real one, so the render offsets and the
  // queue are still at work.
  void drawImmediate() override { drawLog->push_back(name); }
};
PM_CLASS_DEF(LoggedObject, LevelObject, "stagetest.LoggedObject")

class LoggedGroup : public LevelObjectGroup {
  PM_CLASS(LoggedGroup)
 public:
  std::string name;
  void construct(LevelObjectGroup* parent, const std::string& n, int32_t offset = 0) {
    LevelObjectGroup::construct(parent);
    name = n;
    setRenderOffset(offset);
  }
  // The brackets show which drawing happens inside the group's own, including that of deferred
  // objects from elsewhere.
  void drawImmediate() override {
    drawLog->push_back(name + "[");
    LevelObjectGroup::drawImmediate();
    drawLog->push_back("]" + name);
  }
};
PM_CLASS_DEF(LoggedGroup, LevelObjectGroup, "stagetest.LoggedGroup")

pm::Ref<LevelEvent> countingEvent(ILevelObject* owner, int& counter);

class CountAction : public pm::Object, public EventAction {
  PM_CLASS(CountAction)
 public:
  // Borrowed from the test and used without a null check, so it must be set before the event fires
  // and outlive it.
  int* counter = nullptr;
  void trigger(ILevelObject*) override { ++*counter; }
};
PM_CLASS_DEF(CountAction, pm::Object, "stagetest.CountAction")

pm::Ref<LevelEvent> countingEvent(ILevelObject* owner, int& counter) {
  auto a = pm::make<CountAction>();
  a->counter = &counter;
  return pm::make<LevelEvent>(owner, ActionList{a});
}

}  // namespace

class LevelObjects : public StageTest {
 protected:
  std::vector<std::string> log;
  void SetUp() override {
    StageTest::SetUp();
    // drawLog is shared by all logged objects, and each test has a fixture of its own, so it must
    // point to the new log before anything draws.
    drawLog = &log;
  }
};

TEST_F(LevelObjects, KeepTheirPlaceInTheirGroup) {
  auto root = pm::make<RootGroup>();
  auto g = pm::make<LevelObjectGroup>(root.get());
  g->setStartPosition(100, 50);
  root->add(pm::Ref<PmSprite>(g));
  auto o = pm::make<LevelObject>(g.get(), 10, 20);
  g->add(pm::Ref<PmSprite>(o));
  // A velocity set by hand must not move the object: each update works its place out from the
  // group's position and its own start, 100 + 10 and 50 + 20. Several steps would reveal a drift.
  o->velocity->set(300, -80);
  for (int i = 0; i < 5; ++i) {
    root->update(1.0 / 60);
    EXPECT_EQ(o->x, 110);
    EXPECT_EQ(o->y, 70);
  }
}

TEST_F(LevelObjects, MotionsComposeAndGiveAVelocity) {
  auto root = pm::make<RootGroup>();
  auto o = pm::make<LevelObject>(root.get(), 0, 0);
  root->add(pm::Ref<PmSprite>(o));
  auto m = pm::make<OneShotMotion>(60, 0, 100);
  o->addMotion(m, std::string("a"));
  o->addMotion(m, std::nullopt);  // the same motion twice: updated and composed twice
  root->update(0.5);
  // The first update brings the motion to 0.5 s and gives 30, the second to 1.0 s and gives 60.
  // The sum of 90 over a step of 0.5 s is a velocity of 180.
  EXPECT_DOUBLE_EQ(o->x, 60 * 0.5 + 60 * 1.0);
  EXPECT_DOUBLE_EQ(o->velocity->x, 90 / 0.5);
  // A step of 0 s keeps the velocity.
  root->update(0);
  // Distance over time would divide by zero here, so the earlier 180 stays.
  EXPECT_DOUBLE_EQ(o->velocity->x, 180);
  // Two motions with one id: the later takes the name, both run.
  auto m2 = pm::make<OneShotMotion>(0, 10, 100);
  o->addMotion(m2, std::string("a"));
  // The name now leads to m2 alone; m goes on running but can no longer be reached by that id.
  o->changeMotion("a", MotionChange::Stop);
  EXPECT_FALSE(m2->_active);
  EXPECT_TRUE(m->_active);
  TraceCapture t;
  o->changeMotion("nope", MotionChange::Start);
  EXPECT_EQ(t.lines(), std::vector<std::string>{"Unknown motion ID: nope"});
}

TEST_F(LevelObjects, GroupsCarryTheirMembersAtThisStepsVelocity) {
  auto root = pm::make<RootGroup>();
  auto train = pm::make<LevelObjectGroup>(root.get());
  train->setStartPosition(0, 0);
  root->add(pm::Ref<PmSprite>(train));
  auto wagon = pm::make<LevelObject>(train.get(), 5, 0);     // no motion of its own
  auto bird = pm::make<LevelObject>(train.get(), 0, 0);      // flies up on the train
  bird->addMotion(pm::make<OneShotMotion>(0, -30, 100), std::nullopt);
  train->add(pm::Ref<PmSprite>(wagon));
  train->add(pm::Ref<PmSprite>(bird));
  train->addMotion(pm::make<OneShotMotion>(120, 0, 100), std::nullopt);
  for (int i = 0; i < 100; ++i) root->update(1.0 / 60);
  // A velocity is the distance of one step over its time. The train covers 200 in the 100 steps,
  // yet its velocity stays 120.
  EXPECT_NEAR(train->velocity->x, 120, 1e-6);
  EXPECT_NEAR(wagon->velocity->x, 120, 1e-6);  // not the sum over 100 steps
  EXPECT_NEAR(wagon->velocity->y, 0, 1e-6);
  // The bird adds its own -30 upwards to what the train gives it, so both parts show in its
  // velocity.
  EXPECT_NEAR(bird->velocity->x, 120, 1e-6);
  EXPECT_NEAR(bird->velocity->y, -30, 1e-6);
  EXPECT_NEAR(wagon->x, 5 + 120 * 100 / 60.0, 1e-6);
}

TEST_F(LevelObjects, EventsAndTheirTraces) {
  auto root = pm::make<RootGroup>();
  auto o = pm::make<LevelObject>(root.get(), 0, 0);
  auto g = pm::make<LevelObjectGroup>(root.get());
  int fired = 0;
  o->addEvent("hit", countingEvent(o.get(), fired));
  o->triggerEvent("hit");
  EXPECT_EQ(fired, 1);
  TraceCapture t;
  o->triggerEvent("miss");
  g->triggerEvent("miss");
  // Objects and groups word the trace differently, and both texts are compared to the letter.
  EXPECT_EQ(t.lines(), (std::vector<std::string>{"Unknown event ID: miss", "Unkown event name: miss in -1"}));
}

TEST_F(LevelObjects, PrefabRequestsGoUpToTheStage) {
  auto root = pm::make<RootGroup>();
  auto g = pm::make<LevelObjectGroup>(root.get());
  auto o = pm::make<LevelObject>(g.get(), 10, 20);
  // An object's request is relative to itself: 10 + 5 gives x 15, and the absent y counts as 0 and
  // gives 20. The null group becomes the object's own group, and the name is not passed on.
  o->spawnPrefab("rock", nullptr, 5, std::nullopt, std::string("ignored"));
  // From a group the null group becomes the group itself, and the absent y arrives as 0, not as
  // missing.
  g->spawnPrefab("rock", nullptr, 5, std::nullopt, std::nullopt);
  EXPECT_EQ(root->spawns, (std::vector<std::string>{"rock group 15,20", "rock group 5,0"}));
}

TEST_F(LevelObjects, DisablingStopsMotionsAndEffects) {
  auto root = pm::make<RootGroup>();
  auto o = pm::make<LevelObject>(root.get(), 0, 0);
  auto m = pm::make<OneShotMotion>(1, 1, 1);
  auto fx = pm::make<FlickerEffect>(2);
  o->addMotion(m, std::nullopt);
  o->addEffect(fx);
  // Existence drives both: switching it off stops motions and effects, and switching it on starts
  // them again.
  o->set_exists(false);
  EXPECT_FALSE(m->_active);
  EXPECT_FALSE(fx->active);
  o->set_exists(true);
  EXPECT_TRUE(m->_active);
  EXPECT_TRUE(fx->active);
  o->destroy();
  // The test's own reference keeps the motion alive after destroy, so its state can still be read.
  EXPECT_FALSE(m->_active);
}

// --- Render queue -------------------------------------------------------------------------------

TEST_F(LevelObjects, RenderOffsetsDeferDrawing) {
  auto root = pm::make<RootGroup>();
  auto add = [&](const std::string& n, int off) {
    auto o = pm::make<LoggedObject>(root.get(), n, off);
    root->add(pm::Ref<PmSprite>(o));
    return o;
  };
  add("S1", 1);
  add("S2", 1);
  add("T1", 0);
  add("T2", 0);
  root->draw();
  // An offset of n defers a drawing by n draw turns, and a deferred object's own turn counts too.
  // S1 comes out in S2's turn, and S2 in T1's, after T1 itself.
  EXPECT_EQ(log, (std::vector<std::string>{"S1", "T1", "S2", "T2"}));

  auto root2 = pm::make<RootGroup>();
  // S1 with 2 turns to wait and S2 with 1 both fall due in T1's turn. They follow T1, the later
  // one queued first.
  for (auto [n, off] : std::vector<std::pair<std::string, int>>{{"S1", 2}, {"S2", 1}, {"T1", 0}, {"T2", 0}})
    root2->add(pm::Ref<PmSprite>(pm::make<LoggedObject>(root2.get(), n, off)));
  log.clear();
  root2->draw();
  EXPECT_EQ(log, (std::vector<std::string>{"T1", "S2", "S1", "T2"}));
}

TEST_F(LevelObjects, DeferredGroupDrawsAmongTheNextGroupsMembers) {
  auto root = pm::make<RootGroup>();
  auto g = pm::make<LoggedGroup>(root.get(), "G", 1);
  g->add(pm::Ref<PmSprite>(pm::make<LoggedObject>(g.get(), "g1")));
  auto h = pm::make<LoggedGroup>(root.get(), "H", 0);
  for (const char* n : {"B1", "B2", "B3"}) h->add(pm::Ref<PmSprite>(pm::make<LoggedObject>(h.get(), n)));
  root->add(pm::Ref<PmSprite>(g));
  root->add(pm::Ref<PmSprite>(h));
  root->draw();
  // G is due one turn on. H's turn ends only after its members are drawn, so B1 finishes a turn
  // first and G follows it, inside H.
  EXPECT_EQ(log, (std::vector<std::string>{"H[", "B1", "G[", "g1", "]G", "B2", "B3", "]H"}));
}

TEST_F(LevelObjects, OffsetsPastTheFrameWaitAndStagesEmptyTheQueue) {
  auto root = pm::make<RootGroup>();
  // Only A's turn follows in this frame, too few for an offset of 5, so the object stays queued.
  auto late = pm::make<LoggedObject>(root.get(), "late", 5);
  root->add(pm::Ref<PmSprite>(late));
  root->add(pm::Ref<PmSprite>(pm::make<LoggedObject>(root.get(), "A")));
  root->draw();
  EXPECT_EQ(log, std::vector<std::string>{"A"});
  // The queue is static and outlives the frame, so without clearing, its leftovers would be drawn
  // among later objects.
  EXPECT_FALSE(LevelObject::RenderQueue.empty());
  // A new stage starts with an empty queue, and so does one torn down.
  auto stageA = build("<level/>");
  EXPECT_TRUE(LevelObject::RenderQueue.empty());
  // Drawing again queues the late object once more, so that destroy has something to clear.
  root->draw();
  EXPECT_FALSE(LevelObject::RenderQueue.empty());
  stageA->destroy();
  EXPECT_TRUE(LevelObject::RenderQueue.empty());
  // Negative offsets draw in their own turn.
  auto neg = pm::make<LoggedObject>(root.get(), "neg", -3);
  // Cleared by hand, so that nothing left over can be drawn in neg's turn and enter the log.
  LevelObject::ClearRenderQueue();
  log.clear();
  neg->draw();
  EXPECT_EQ(log, std::vector<std::string>{"neg"});
  EXPECT_TRUE(LevelObject::RenderQueue.empty());
}

// --- Effects ------------------------------------------------------------------------------------

TEST_F(LevelObjects, FlickerWalksWithinOpacityLimits) {
  auto s = pm::make<PmSprite>();
  auto fx = pm::make<FlickerEffect>(2);
  double before = 1;
  for (int i = 0; i < 600; ++i) {
    fx->update(s.get(), 1.0 / 60);
    EXPECT_LE(s->alpha, 1);
    EXPECT_GE(s->alpha, 0);
    // The strength of 2 is a rate per second: a step of 1/60 s may change the opacity by 0.033 at
    // most, up or down.
    EXPECT_LE(std::abs(s->alpha - before), 2.0 / 60 + 1e-12);
    before = s->alpha;
  }
  // Strength 0 leaves the opacity as it is, even over a whole second.
  auto still = pm::make<FlickerEffect>(0);
  s->set_alpha(0.5);
  still->update(s.get(), 1);
  EXPECT_EQ(s->alpha, 0.5);
}

TEST_F(LevelObjects, RandomFrameEffectPicksOnceAndPlaysDefaultWhileStopped) {
  auto s = pm::make<PmSprite>();
  s->makeGraphic(40, 10, PmColor(0xFFFF0000u));
  s->loadGraphic(pm::Dynamic(std::string("pebblemint/images/ui/button.png")), true, 80, 20);
  s->animation->add("default", {0, 1, 2}, 8, true);
  auto fx = pm::make<RandomFrameEffect>(true);
  fx->update(s.get(), 0.1);
  // The first update uses up the flag along with the pick, so later updates keep the frame.
  EXPECT_FALSE(fx->justActivated);
  EXPECT_TRUE(s->animation->get_finished() || s->animation->get_paused() || !s->animation->get_curAnim());
  fx->stop();
  fx->update(s.get(), 0.1);
  EXPECT_EQ(s->animation->get_name(), std::optional<std::string>("default"));
  // Updating while stopped sets the flag again, so the next start picks a new frame.
  EXPECT_TRUE(fx->justActivated);
  TraceCapture t;
  // An unknown type gives null and one trace instead of an error.
  EXPECT_FALSE(GlurbEffects::parseEffect(*platform::Xml::parse("<effect type=\"glow\"/>")->firstElement()));
  EXPECT_EQ(t.lines(), std::vector<std::string>{"Invalid effect type"});
  auto frozen = GlurbEffects::parseEffect(*platform::Xml::parse("<effect type=\"randomFrame\" stop=\"no\"/>")->firstElement());
  EXPECT_FALSE(static_cast<RandomFrameEffect*>(frozen.get())->freezeFrame);
}
