// Stage events: the reader, flow-control actions over engine time, object actions, the nesting
// guard, and the sun.
#include <gtest/gtest.h>

#include <algorithm>

#include "StageTestSupport.h"
#include "game/glurbLevel/LevelEvent.h"
#include "pebblemint/animation/PmAnimationController.h"

using stagetest::StageTest;
using coretest::TraceCapture;

class Events : public StageTest {
 protected:
  // Builds a stage whose first sprite "owner" carries `events`; the sprite "log" records every
  // firing of its event "hit" in `hits` (through the trace of an unknown motion id, which names
  // the firing).
  pm::Ref<GlurbLevel> stageWith(const std::string& events, const std::string& more = "") {
    return build("<level><sprite id=\"owner\">" + events + "</sprite>" + more + "</level>");
  }
  // Steps the engine (global timers) for `seconds`.
  void advance(double seconds) {
    int n = static_cast<int>(std::lround(seconds * 60));
    for (int i = 0; i < n; ++i) frame();
  }
  static ILevelObject* object(GlurbLevel* s, const std::string& name) {
    return dynamic_cast<ILevelObject*>(s->named.at(name).get());
  }
};

// Actions are observed through "stopmotion" of a missing motion id: each run writes one trace
// line "Unknown motion ID: <id>".
#define MARK(id) "<stopmotion id=\"" id "\"/>"

TEST_F(Events, SiblingsRunAtOnceAndWaitsLater) {
  TraceCapture t;
  auto s = stageWith("<event id=\"go\"><wait time=\"1\">" MARK("A") "</wait>" MARK("B") "</event>");
  object(s.get(), "owner")->triggerEvent("go");
  EXPECT_EQ(t.count("Unknown motion ID: B"), 1);
  EXPECT_EQ(t.count("Unknown motion ID: A"), 0);
  advance(0.9);
  EXPECT_EQ(t.count("Unknown motion ID: A"), 0);
  advance(0.2);
  EXPECT_EQ(t.count("Unknown motion ID: A"), 1);
}

TEST_F(Events, CooldownDropsFiringsInItsTime) {
  TraceCapture t;
  auto s = stageWith("<event id=\"go\"><cooldown time=\"5\">" MARK("C") "</cooldown></event>");
  auto* o = object(s.get(), "owner");
  o->triggerEvent("go");
  advance(2);
  o->triggerEvent("go");
  advance(4);
  o->triggerEvent("go");
  EXPECT_EQ(t.count("Unknown motion ID: C"), 2);
}

TEST_F(Events, MultiRandomMultiPickerTickTock) {
  TraceCapture t;
  auto s = stageWith(
      "<event id=\"multi\"><multi delay=\".1-.3\" repetitions=\"10\">" MARK("M") "</multi></event>"
      "<event id=\"rm\"><randommulti range=\"1-4\">" MARK("R") "</randommulti></event>"
      "<event id=\"pick\"><picker noRepeat=\"\">" MARK("P0") MARK("P1") MARK("P2") "</picker></event>"
      "<event id=\"tick\"><ticktock>" MARK("T0") MARK("T1") MARK("T2") "</ticktock></event>"
      "<event id=\"none\"><multi delay=\"1\" repetitions=\"lots\">" MARK("N") "</multi></event>");
  auto* o = object(s.get(), "owner");
  o->triggerEvent("multi");
  advance(0.05);
  EXPECT_EQ(t.count("Unknown motion ID: M"), 0);
  advance(3.1);
  EXPECT_EQ(t.count("Unknown motion ID: M"), 10);
  o->triggerEvent("rm");
  int r = t.count("Unknown motion ID: R");
  EXPECT_GE(r, 1);
  EXPECT_LE(r, 4);
  std::string last;
  for (int i = 0; i < 40; ++i) {
    size_t before = t.lines().size();
    o->triggerEvent("pick");
    ASSERT_EQ(t.lines().size(), before + 1);
    EXPECT_NE(t.lines().back(), last);
    last = t.lines().back();
  }
  t.clear();
  for (int i = 0; i < 4; ++i) o->triggerEvent("tick");
  EXPECT_EQ(t.lines(), (std::vector<std::string>{"Unknown motion ID: T0", "Unknown motion ID: T1",
                                               "Unknown motion ID: T2", "Unknown motion ID: T0"}));
  t.clear();
  o->triggerEvent("none");
  advance(2);
  EXPECT_TRUE(t.lines().empty());
}

TEST_F(Events, RangesAndNumbers) {
  EXPECT_EQ(LevelEvent::parseDecimalRange("0-.3"), std::make_pair(0.0, 0.3));
  EXPECT_EQ(LevelEvent::parseDecimalRange("2"), std::make_pair(2.0, 0.0));
  EXPECT_EQ(LevelEvent::parseIntRange("3-5-9"), std::make_pair(3, 5));
  auto r = LevelEvent::parseDecimalRange("a-1");
  EXPECT_TRUE(std::isnan(r.first));
}

TEST_F(Events, InstantEventsAndTheirOwnId) {
  TraceCapture t;
  // The instant firing comes before the event is registered: its own id is unknown then.
  auto s = stageWith("<event id=\"self\" instant=\"True\">" MARK("I") "<triggerevent id=\"self\"/></event>"
                     "<event id=\"no\" instant=\"yes\">" MARK("X") "</event>");
  EXPECT_EQ(t.count("Unknown motion ID: I"), 1);
  EXPECT_EQ(t.count("Unknown event ID: self"), 1);
  EXPECT_EQ(t.count("Unknown motion ID: X"), 0);
  // Fired later, the same event fires itself without end: the chain is cut.
  t.clear();
  object(s.get(), "owner")->triggerEvent("self");
  EXPECT_EQ(t.count("Unknown motion ID: I"), LevelEvent::MAX_DEPTH);
  EXPECT_EQ(t.count("Stage events fire each other"), 1);
}

TEST_F(Events, WaitZeroInAnInstantEventRunsInTheBuildStep) {
  TraceCapture t;
  auto s = stageWith("<event id=\"e\" instant=\"true\"><wait time=\"0\">" MARK("W") "</wait></event>");
  EXPECT_EQ(t.count("Unknown motion ID: W"), 0);
  frame();
  EXPECT_EQ(t.count("Unknown motion ID: W"), 1);
}

TEST_F(Events, NamedTriggerFindsObjectsBuiltLater) {
  TraceCapture t;
  auto s = stageWith("<event id=\"go\"><namedtrigger target=\"later\" targetEvent=\"hit\"/>"
                     "<namedtrigger target=\"nobody\" targetEvent=\"hit\"/></event>",
                     "<sprite id=\"later\"><event id=\"hit\">" MARK("L") "</event></sprite>");
  object(s.get(), "owner")->triggerEvent("go");
  EXPECT_EQ(t.lines(), std::vector<std::string>{"Unknown motion ID: L"});
}

TEST_F(Events, ReaderErrorsAndUnknownActions) {
  struct Case {
    const char* xml;
    const char* error;
  };
  const Case cases[] = {
      {"<event id=\"e\"><spawnprefab id=\"p\" x=\"1\"/></event>", "spawnprefab is missing attribute y"},
      {"<event id=\"e\"><addmotion/></event>", "addmotion is missing element motion"},
      {"<event id=\"e\"><wait/></event>", "wait is missing attribute time"},
      {"<event><destroy/></event>", "event is missing attribute id"},
      {"<event id=\"e\"><slotspin/></event>", "Tried to trigger a slot action on an object that isn't a slot machine!"},
  };
  for (const auto& c : cases) {
    try {
      stageWith(c.xml);
      ADD_FAILURE() << c.xml;
    } catch (const pm::Error& e) {
      EXPECT_EQ(std::string(e.what()), c.error);
    }
  }
  TraceCapture t;
  auto s = stageWith("<event id=\"e\"><Wait time=\"1\">" MARK("no") "</Wait>" MARK("yes") "</event>");
  object(s.get(), "owner")->triggerEvent("e");
  advance(1.5);
  EXPECT_EQ(t.lines(), std::vector<std::string>{"Unknown motion ID: yes"});
}

TEST_F(Events, ObjectActions) {
  installFixture("meadow");
  TraceCapture t;
  auto s = build(R"(<level>
    <sprite id="a"><graphic src="sun.png" width="32" height="32">
        <animation name="idle" frames="0"/><animation name="run" frames="0-5" frameRate="60" loop="false"/>
      </graphic>
      <motion id="m" type="oneShot" xVelocity="60" yVelocity="0" duration="10"/>
      <event id="play"><playanim name="run"><onframe frame="3">)" MARK("F3") R"(</onframe><onframe frame="3">)" MARK("F3b") R"(</onframe>
          <oncomplete>)" MARK("done") R"(</oncomplete></playanim></event>
      <event id="frame"><setframe frame="2"/></event>
      <event id="stop"><stopmotion id="m"/></event>
      <event id="add"><addmotion><motion type="oneShot" xVelocity="0" yVelocity="60" duration="10"/></addmotion></event>
      <event id="ach"><achievement achievementID="0"/><achievement achievementID="1"/><achievement achievementID="2"/></event>
    </sprite></level>)");
  auto* a = object(s.get(), "a");
  PmSprite* sprite = a->getSprite();
  a->triggerEvent("play");
  for (int i = 0; i < 12; ++i) s->update(1.0 / 60);
  EXPECT_EQ(t.count("Unknown motion ID: F3b"), 1);  // the later list for a frame wins
  const auto traced = t.lines();
  EXPECT_EQ(std::count(traced.begin(), traced.end(), "Unknown motion ID: F3"), 0);
  EXPECT_EQ(t.count("Unknown motion ID: done"), 1);
  a->triggerEvent("frame");
  EXPECT_EQ(sprite->animation->get_frameIndex(), 2);
  double x = sprite->x;
  a->triggerEvent("stop");
  s->update(1.0 / 60);
  EXPECT_EQ(sprite->x, 0);  // the stopped motion's offset is gone
  (void)x;
  a->triggerEvent("add");
  s->update(0.5);
  EXPECT_NEAR(sprite->y, 30, 1e-9);
  std::vector<std::string> popped;
  LevelMatchLink::achievementPop = [&](const std::string& id) { popped.push_back(id); };
  a->triggerEvent("ach");
  EXPECT_EQ(popped, (std::vector<std::string>{"1_27", "1_28"}));
  EXPECT_EQ(t.count("nice try, but there's no more achievements here!"), 1);
}

TEST_F(Events, DestroyInASpawnedPrefabAfterAWait) {
  installFixture("meadow");
  auto s = build(R"(<level><prefabs><sprite prefabid="p"><event id="e" instant="true"><wait time="3"><destroy/></wait></event></sprite></prefabs>
                  <sprite id="spawner"><event id="spawn"><spawnprefab id="p" x="6" y="14"/></event></sprite></level>)");
  auto* spawner = object(s.get(), "spawner");
  spawner->triggerEvent("spawn");
  ASSERT_EQ(s->get_length(), 2);
  auto made = pm::staticRef<PmSprite>(s->group->memberAt(1));
  EXPECT_EQ(made->x, 6);
  EXPECT_EQ(made->y, 14);
  advance(2.9);
  EXPECT_TRUE(made->exists);
  advance(0.2);
  EXPECT_FALSE(made->exists);
}

TEST_F(Events, TheSunFollowsTheKnockOuts) {
  installFixture("meadow");
  auto killed = pm::make<PmSignal1<PmSprite*>>();
  LevelMatchLink::matchRunning = true;
  LevelMatchLink::glurbKilled = killed;
  LevelMatchLink::playerCount = 2;
  auto s = build(R"(<level><sprite id="sun"><graphic src="sun.png" width="32" height="32">
      <animation name="mild" frames="0,1" frameRate="2"/><animation name="boredIn" frames="2-3" frameRate="8" loop="false"/>
      <animation name="bored" frames="3"/><animation name="boredOut" frames="3-2" frameRate="8" loop="false"/>
      <animation name="excited" frames="4,5" frameRate="8"/></graphic>
      <event id="start" instant="true"><glurbsun/></event></sprite></level>)");
  PmSprite* sun = s->named.at("sun").get();
  auto name = [&] { return sun->animation->get_name().value_or(""); };
  EXPECT_EQ(name(), "mild");
  auto stepBoth = [&](double seconds) {
    for (int i = 0; i < std::lround(seconds * 60); ++i) {
      frame();
      s->update(1.0 / 60);
    }
  };
  stepBoth(5.5);
  EXPECT_EQ(name(), "bored");
  killed->dispatch(nullptr);
  stepBoth(0.5);
  EXPECT_EQ(name(), "mild");
  killed->dispatch(nullptr);
  killed->dispatch(nullptr);
  killed->dispatch(nullptr);
  EXPECT_EQ(name(), "excited");
  stepBoth(5.5);
  EXPECT_EQ(name(), "bored");
  // Without a match the sun stays mild.
  LevelMatchLink::clear();
  auto calm = build(R"(<level><sprite id="sun"><graphic src="sun.png" width="32" height="32">
      <animation name="bored" frames="3"/><animation name="mild" frames="0,1" frameRate="2"/></graphic>
      <event id="start" instant="true"><glurbsun/></event></sprite></level>)");
  EXPECT_EQ(calm->named.at("sun")->animation->get_name().value_or(""), "mild");
}

// An instant event that destroys its owner fires while the owner is still being read: the object is
// built up to that point, destroyed at once, and stays a member of its group; nothing after it in
// the stage file writes through what the destroy released.
TEST_F(Events, AnObjectDestroyedWhileItIsReadStaysAMemberOfItsGroup) {
  installFixture("meadow");
  const std::string kill = R"(<event id="k" instant="true"><destroy/></event>)";
  const std::string after =
      R"(<graphic src="sun.png" width="32" height="32"><animation name="a" frames="0,1"/></graphic>
      <motion id="m" type="oneShot" xVelocity="60" yVelocity="0" duration="10"/><effect type="flicker" speed="0.1"/>
      <event id="later" instant="true"><setframe frame="1"/></event>)";
  const std::vector<std::string> elements = {
      "<sprite id=\"x\">" + kill + after + "</sprite>",
      "<box id=\"x\" width=\"10\" height=\"10\">" + kill + after + "</box>",
      "<platform id=\"x\" width=\"10\">" + kill + after + "</platform>",
      "<trigger id=\"x\" width=\"10\" height=\"10\" onchar=\"k\">" + kill + after + "</trigger>",
      "<hazard id=\"x\" width=\"10\" height=\"10\" type=\"respawn\">" + kill + after + "</hazard>",
      "<spawn id=\"x\" width=\"40\">" + kill + "</spawn>",
      "<repeater id=\"x\" delay=\"1\" randomness=\"0\">" + kill + after + "</repeater>",
      "<group id=\"x\">" + kill + "<sprite/><group><sprite/></group></group>",
      "<group id=\"x\" foreground=\"true\">" + kill + "<sprite/></group>",
  };
  for (const auto& element : elements) {
    SCOPED_TRACE(element);
    auto s = build("<level><sprite/><group id=\"holder\" x=\"5\">" + element +
                   "<sprite id=\"next\"/></group></level>");
    auto* holder = dynamic_cast<LevelObjectGroup*>(s->named.at("holder").get());
    PmSprite* x = s->named.at("x").get();
    EXPECT_FALSE(x->exists);
    if (element.rfind("<spawn", 0) == 0) continue;  // a spawn area is the stage's, not a member
    auto isMember = [x](PmTypedGroup* g) {
      for (const auto& m : *g->members)
        if (m.get() == x) return true;
      return false;
    };
    EXPECT_TRUE(isMember(element.find("foreground") != std::string::npos ? s->foreground.get()
                                                                         : holder->group.get()));
    // Reading goes on after it, and the stage runs with it.
    EXPECT_TRUE(s->named.at("next")->exists);
    for (int i = 0; i < 3; ++i) s->update(1.0 / 60);
    s->draw();
  }
}

// An object destroyed by an instant event while it is read still reads the events written after
// that event, in order: a later instant event fires as it is read, and an event that a delay of the
// destroyed object fires later is there (the object keeps its events while the delay waits). What
// cannot be built on a destroyed object (a graphic, a motion, an effect, a group's later members)
// is left out. The same for a sprite, an area, a group and a template built as it is read.
TEST_F(Events, ADestroyedObjectReadsTheEventsWrittenAfterItsDestroy) {
  installFixture("meadow");
  // The markers are unknown event ids the destroyed object fires: each firing is one trace line
  // naming it (a sprite's and a group's lines differ).
  const std::string kill =
      R"(<event id="life" instant="true"><wait time="0.2"><triggerevent id="boom"/></wait><destroy/>)"
      R"(</event>)";
  const std::string later =
      R"(<graphic src="sun.png" width="32" height="32"><animation name="a" frames="0,1"/></graphic>)"
      R"(<motion id="m" type="oneShot" xVelocity="60" yVelocity="0" duration="10"/>)"
      R"(<effect type="flicker" speed="0.1"/>)"
      R"(<event id="read" instant="true"><triggerevent id="ran-read"/></event>)"
      R"(<event id="boom"><triggerevent id="ran-boom"/></event>)";
  struct Case {
    const char* name;
    std::string element;  // holds the object "x"
  };
  const Case cases[] = {
      {"a sprite", R"(<sprite id="x">)" + kill + later + "</sprite>"},
      {"a box", R"(<box id="x" width="10" height="10">)" + kill + later + "</box>"},
      {"a trigger", R"(<trigger id="x" width="10" height="10">)" + kill + later + "</trigger>"},
      {"a group", R"(<group id="x">)" + kill + R"(<sprite id="member"/>)" + later + "</group>"},
      {"a template's copy", R"(<prefab id="t" x="4" y="4"/>)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TraceCapture t;
    auto s = build(R"(<level><prefabs><sprite prefabid="t" id="x">)" + kill + later + "</sprite></prefabs>" +
                   c.element + R"(<sprite id="next"/></level>)");
    auto* x = object(s.get(), "x");
    ASSERT_TRUE(x->isDestroyed());
    EXPECT_EQ(t.matching("ran-read").size(), 1u) << ::testing::PrintToString(t.lines());
    EXPECT_EQ(x->getSprite()->graphic, nullptr);
    EXPECT_TRUE(x->parts().motions.empty());
    EXPECT_TRUE(x->parts().effects.empty());
    EXPECT_EQ(s->named.count("member"), 0u);
    EXPECT_TRUE(s->named.at("next")->exists);
    EXPECT_EQ(t.matching("ran-boom").size(), 0u);
    advance(0.25);
    EXPECT_EQ(t.matching("ran-boom").size(), 1u) << ::testing::PrintToString(t.lines());
    EXPECT_EQ(t.lines().size(), 2u) << ::testing::PrintToString(t.lines());  // `boom` was there
    // Its delay ran; a piece the stage file places (a template's copy placed by a `prefab`
    // element too) keeps its events until the stage is dropped.
    EXPECT_FALSE(x->parts().events.empty());
    for (int i = 0; i < 3; ++i) s->update(1.0 / 60);
    s->draw();
    pm::Ref<PmSprite> held(x->getSprite());
    s->destroy();
    EXPECT_TRUE(x->parts().events.empty());
  }
}

// Whatever an instant event does after its owner is gone, and an event that destroys the group
// being read (or the stage itself), leaves a stage that runs or a clear error.
TEST_F(Events, ActionsAfterADestroyWhileTheStageIsRead) {
  installFixture("meadow");
  TraceCapture t;
  auto s = build(R"(<level><prefabs><sprite prefabid="p"/></prefabs>
      <group id="g"><event id="gone"><destroy/></event>
        <sprite id="a"><graphic src="sun.png" width="32" height="32"><animation name="a" frames="0-3"/></graphic>
          <motion id="m" type="oneShot" xVelocity="60" yVelocity="0" duration="10"/>
          <event id="k" instant="true"><destroy/><setframe frame="1"/><playanim name="a"/><randomanimprogress/>
            <addmotion><motion type="oneShot" xVelocity="0" yVelocity="60" duration="10"/></addmotion>
            <startmotion id="m"/><stopmotion id="m"/><resetmotion id="m"/><reversemotion id="m"/>
            <spawnprefab id="p" x="1" y="1"/><glurbsun/><sound src="none.ogg"/><triggerevent id="k"/>
            <cooldown time="1"><setframe frame="2"/></cooldown><ticktock><setframe frame="0"/></ticktock>
            <picker><destroy/></picker><group><destroy/></group><wait time="0"><setframe frame="3"/></wait>
            <randommulti range="2-3"><destroy/></randommulti><multi delay="0" repetitions="3"><destroy/></multi>
          </event></sprite>
        <sprite id="b"><event id="k" instant="true"><namedtrigger target="g" targetEvent="gone"/></event></sprite>
        <sprite id="c"/>
      </group><sprite id="after"/></level>)");
  for (int i = 0; i < 5; ++i) {
    frame();
    s->update(1.0 / 60);
  }
  EXPECT_FALSE(s->named.at("a")->exists);
  EXPECT_FALSE(s->named.at("g")->exists);
  EXPECT_FALSE(s->named.at("b")->exists);  // destroyed with its group
  EXPECT_EQ(s->named.count("c"), 0u);      // not built: its group was gone
  EXPECT_TRUE(s->named.at("after")->exists);
  try {
    build(R"(<level><event id="k" instant="true"><destroy/></event><sprite/></level>)");
    ADD_FAILURE() << "a stage that destroys itself while it is read was built";
  } catch (const pm::Error& e) {
    EXPECT_STREQ(e.what(), "the stage destroys itself while it is read");
  }
}

// A ticktock runs the child at its position and then moves on: a child that fires the ticktock's
// own event again runs again (not the next child) until the nesting guard cuts the chain.
TEST_F(Events, TickTockRunsItsChildBeforeMovingOn) {
  TraceCapture t;
  auto s = stageWith("<event id=\"tick\"><ticktock><group>" MARK(
      "T0") "<triggerevent id=\"tick\"/></group>" MARK("T1") MARK("T2") "</ticktock></event>");
  object(s.get(), "owner")->triggerEvent("tick");
  EXPECT_EQ(t.count("Unknown motion ID: T0"), LevelEvent::MAX_DEPTH);
  EXPECT_EQ(t.count("Unknown motion ID: T1"), 0);
  EXPECT_EQ(t.count("Stage events fire each other"), 1);
  // Each of the nested runs moved the position on once: 64 steps round three children.
  t.clear();
  object(s.get(), "owner")->triggerEvent("tick");
  EXPECT_EQ(t.lines(), std::vector<std::string>{"Unknown motion ID: T1"});
}
