// What a stage does while it runs, held to its bounds: the work of its events each frame, the
// delays waiting, the template instances made while a match runs (within the objects a stage may
// build, given back when they go), the text its objects copy, and the numbers of its text held to
// what the engine draws. Each case is a small stage that once grew without end, stalled or took
// the program down; each is judged by what it holds, what it traced or how it was refused.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "StageTestSupport.h"
#include "core/Error.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/ILevelObject.h"
#include "game/glurbLevel/LevelMatchLink.h"
#include "game/glurbLevel/LevelObject.h"
#include "game/glurbLevel/StageBudget.h"
#include "game/glurbLevel/StageLimits.h"
#include "game/glurbLevel/StageRunBudget.h"
#include "pebblemint/animation/PmAnimation.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/util/PmSignal.h"
#include "platform/xml/Xml.h"

using coretest::TraceCapture;
using stagetest::StageTest;

namespace {

std::string stageRunRepeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

std::string stageRunLevel(const std::string& inside) {
  return "<level><spawn x=\"0\" y=\"100\" width=\"320\"/>" + inside + "</level>";
}

}  // namespace

class StageRun : public StageTest {
 protected:
  void SetUp() override {
    StageTest::SetUp();
    installFixture("meadow");
  }

  // A stage built as a match builds it, run `frames` frames in the running state (its delays
  // run on the state's timers).
  pm::Ref<GlurbLevel> run(const std::string& levelXml, int frames) {
    auto level = build(levelXml);
    PmG::get_state()->add(level);
    for (int i = 0; i < frames; ++i) frame();
    return level;
  }
  // Ends a stage run: the stage goes with the delays it left waiting.
  void stop(const pm::Ref<GlurbLevel>& level) {
    PmG::get_state()->remove(level, true);
    level->destroy();
    if (PmTimer::globalManager) PmTimer::globalManager->clear();
  }
  void TearDown() override {
    for (auto& s : built)
      if (PmG::get_state()) PmG::get_state()->remove(s, true);
    if (PmTimer::globalManager) PmTimer::globalManager->clear();
    StageTest::TearDown();
  }
};

// Stages that would do or copy without bound at start-up are refused by the check with the bound
// they pass; the same shapes within the bounds are listed.
TEST_F(StageRun, WhatAStageWouldDoOrCopyPastItsBoundsIsRefusedAtTheCheck) {
  const std::string id100k(100 * 1024, 'x');
  const std::string commas(200 * 1024, ',');
  auto instances = [&](const std::string& id, int n) {
    return "<prefabs><sprite prefabid=\"t\" image=\"cloud.png\"><event id=\"" + id +
           "\"><setframe frame=\"0\"/></event></sprite></prefabs>" + stageRunRepeat("<prefab id=\"t\" x=\"1\" y=\"1\"/>", n);
  };
  auto machines = [&](const std::string& prizes, int n) {
    return "<prefabs><slotMachine prefabid=\"m\" reels=\"3\" reelSpacing=\"1\" iconSpacing=\"1\" height=\"10\" "
           "icons=\"3\" spritesheet=\"sun.png\" iconWidth=\"8\" iconHeight=\"8\" reelPattern=\"0,1,2\" "
           "matchChance=\"0.5\" iconChances=\"1,1,1\" clickSound=\"\" stopSound=\"\" prizes=\"" +
           prizes + "\"/></prefabs>" + stageRunRepeat("<prefab id=\"m\" x=\"1\" y=\"1\"/>", n);
  };
  auto instant = [](const std::string& actions) {
    return "<sprite x=\"0\" y=\"0\"><event id=\"e\" instant=\"true\">" + actions + "</event></sprite>";
  };
  const std::string tooMuchWork = "its events would do more than 1024 things in one frame with ";
  struct Case {
    const char* name;
    std::string level;
    std::string fault;  // the start of the refusal; "" when it passes
  };
  const Case cases[] = {
      {"a multi of 10^8 repetitions", instant(R"(<multi delay="0" repetitions="100000000"><setframe frame="0"/></multi>)"),
       tooMuchWork + "a multi action"},
      {"a multi within", instant(R"(<multi delay="0" repetitions="300"><setframe frame="0"/></multi>)"), ""},
      {"a randommulti of 10^8", instant(R"(<randommulti range="100000000-100000000"><setframe frame="0"/></randommulti>)"),
       tooMuchWork},
      {"two randommultis of 2^31 - 1", instant(R"(<randommulti range="2147483647-2147483647"><randommulti )"
                                               R"(range="2147483647-2147483647"><setframe frame="0"/></randommulti></randommulti>)"),
       tooMuchWork},
      // 2^64 firings, nested at most 64 deep.
      {"an event firing itself twice, fired by an instant one",
       R"(<sprite x="0" y="0"><event id="f"><triggerevent id="f"/><triggerevent id="f"/></event>)"
       R"(<event id="g" instant="true"><triggerevent id="f"/></event></sprite>)",
       tooMuchWork},
      {"instances copying a 100 KB event id 50 times", instances(id100k, 50),
       "it would copy "},
      {"the same 30 times", instances(id100k, 30), ""},
      {"slot machines of 200 K prizes, 30 times", machines(commas, 30),
       "it would make 204813 objects with the slot machine's 204801 prizes"},
      {"slot machines of 1,000 prizes, twice", machines(std::string(999, ','), 2), ""},
      {"slot machines of one prize of 100 KB, 50 times", machines(id100k, 50), "it would copy "},
      {"the same 30 times", machines(id100k, 30), ""},
  };
  for (const Case& c : cases) {
    const std::string fault = checkFault(stageRunLevel(c.level));
    if (c.fault.empty()) {
      EXPECT_EQ(fault, "") << c.name;
    } else {
      EXPECT_EQ(fault.rfind(c.fault, 0), 0u) << c.name << ": " << fault;
      if (c.fault.rfind("it would copy", 0) == 0) {
        EXPECT_NE(fault.find("bytes of text with "), std::string::npos) << c.name << ": " << fault;
      }
    }
  }
  // The delays of a stage checked never run: nothing waits after the check.
  EXPECT_EQ(StageRunBudget::pendingDelays(), 0);
}

// Events that fire themselves through two waits of 0 double each frame: a match runs at most a
// frame's work of them and traces the cut once; the delays waiting stay within their bound.
TEST_F(StageRun, EventsThatGrowEachFrameAreCutAndTracedOnce) {
  TraceCapture t;
  auto level = run(stageRunLevel(R"(<sprite x="0" y="0"><event id="e" instant="true"><wait time="0">)"
                                 R"(<triggerevent id="e"/></wait><wait time="0"><triggerevent id="e"/></wait></event></sprite>)"),
                   40);
  EXPECT_EQ(t.count("Stage events cut: its events would do more than 1024 things in one frame"), 1)
      << ::testing::PrintToString(t.lines());
  EXPECT_LE(StageRunBudget::pendingDelays(), StageLimits::kMaxFrameWork);
  EXPECT_LE(StageRunBudget::mostFrameWork(), StageLimits::kMaxFrameWork);
  // Still running: the chain goes on at the bound, frame after frame.
  EXPECT_GT(StageRunBudget::pendingDelays(), 0);
  stop(level);
  EXPECT_EQ(StageRunBudget::pendingDelays(), 0);
  // A multi with long delays, fired by a repeater each frame: at most kMaxPendingDelays wait.
  TraceCapture t2;
  run(stageRunLevel(R"(<repeater delay="0" randomness="0"><event id="r"><multi delay="100" repetitions="500">)"
                    R"(<setframe frame="0"/></multi></event></repeater>)"),
      30);
  EXPECT_LE(StageRunBudget::pendingDelays(), StageLimits::kMaxPendingDelays);
  EXPECT_EQ(t2.count("Stage events cut: its events would have more than 4096 delays waiting at once"), 1)
      << ::testing::PrintToString(t2.lines());
}

// Templates spawned while a match runs spend from the objects the stage may build: a repeater that
// spawns one each frame stops at the bound with one line; instances that destroy themselves give
// their share back and leave their group, so one that lives a frame can be spawned for ever.
TEST_F(StageRun, TemplatesSpawnedWhileRunningStayWithinWhatAStageMayBuild) {
  {
    TraceCapture t;
    auto level = run(stageRunLevel(R"(<prefabs><sprite prefabid="t" image="lamp.png"/></prefabs>)"
                                   R"(<repeater delay="0" randomness="0"><event id="r">)" +
                                   stageRunRepeat(R"(<spawnprefab id="t" x="100" y="50"/>)", 100) + "</event></repeater>"),
                     80);
    EXPECT_LE(level->budget().spent(StageBudget::Kind::Objects), StageLimits::kMaxStageObjects);
    EXPECT_LE(stagetest::groupMembers(level.get()), StageLimits::kMaxStageObjects);
    EXPECT_GT(stagetest::groupMembers(level.get()), StageLimits::kMaxStageObjects / 4);
    EXPECT_EQ(t.count("Stage events cut: it would make 4097 objects with an instance of prefab t"), 1)
        << ::testing::PrintToString(t.lines());
    stop(level);
  }
  {
    // Each instance destroys itself at once (a hazard among them, in the collision groups too).
    TraceCapture t;
    auto level = run(stageRunLevel(R"(<prefabs><group prefabid="t"><hazard x="0" y="0" width="4" height="4" type="respawn"/>)"
                                   R"(<event id="go" instant="true"><wait time="0"><destroy/></wait></event></group></prefabs>)"
                                   R"(<repeater delay="0" randomness="0"><event id="r">)" +
                                   stageRunRepeat(R"(<spawnprefab id="t" x="100" y="50"/>)", 20) + "</event></repeater>"),
                     300);
    const int64_t objects = level->budget().spent(StageBudget::Kind::Objects);
    EXPECT_LT(objects, 400) << "the instances gone gave their share back";
    EXPECT_LT(stagetest::groupMembers(level.get()), 400);
    EXPECT_LT(level->hazards->length, 100);
    EXPECT_EQ(t.count("Stage events cut"), 0) << ::testing::PrintToString(t.lines());
  }
}

// The numbers a stage text gives are held to what the engine draws: a render offset of 2^31 - 1
// defers an object as far as the stage may have objects, an animation of 2^31 - 1 frames a second
// steps at the bound, and a stage with every number at 0x7fffffff (or -2147483649, which wraps to
// it) builds and runs.
TEST_F(StageRun, NumbersAreHeldToWhatTheEngineDraws) {
  auto level = run(stageRunLevel(R"(<sprite id="far" x="0" y="0" image="cloud.png" renderoffset="2147483647"/>)"
                                 R"(<sprite id="fast" x="0" y="0"><graphic src="sun.png" width="8" height="8">)"
                                 R"(<animation name="a" frames="0,1" frameRate="2147483647"/></graphic></sprite>)"),
                   10);
  auto* far = dynamic_cast<LevelObject*>(level->named.at("far").get());
  ASSERT_NE(far, nullptr);
  EXPECT_EQ(far->_parts.renderOffset, StageLimits::kMaxRenderOffset);
  EXPECT_LE(LevelObject::RenderQueue.size(), size_t(StageLimits::kMaxRenderOffset) + 1);
  auto fast = level->named.at("fast");
  ASSERT_TRUE(fast->animation && fast->animation->get_curAnim());
  EXPECT_EQ(fast->animation->get_curAnim()->frameRate, StageLimits::kMaxFrameRate);
  for (const char* v : {"0x7fffffff", "-2147483649"}) {
    const std::string n = v;
    const std::string every =
        "<sprite x=\"" + n + "\" y=\"" + n + "\" image=\"cloud.png\" renderoffset=\"" + n + "\" offsetX=\"" + n +
        "\" offsetY=\"" + n + "\"><graphic src=\"sun.png\" width=\"" + n + "\" height=\"" + n + "\" alpha=\"" + n +
        "\"><animation name=\"a\" frames=\"0,1\" frameRate=\"" + n + "\"/></graphic><motion type=\"circle\" radius=\"" +
        n + "\" speed=\"" + n + "\" start=\"" + n + "\"/><motion type=\"fidget\" shakeX=\"" + n + "\" shakeY=\"" + n +
        "\" shakeChance=\"" + n + "\"/><event id=\"e\" instant=\"true\"><setframe frame=\"" + n + "\"/><multi delay=\"" + n +
        "-" + n + "\" repetitions=\"" + n + "\"><setframe frame=\"1\"/></multi><randommulti range=\"" + n + "-" + n +
        "\"><setframe frame=\"1\"/></randommulti></event></sprite><group x=\"" + n + "\" y=\"" + n +
        "\" renderoffset=\"" + n + "\"><sprite x=\"1\" y=\"1\" image=\"cloud.png\"/></group><repeater delay=\"" + n +
        "\" randomness=\"" + n + "\"><event id=\"r\"><setframe frame=\"" + n + "\"/></event></repeater>";
    TraceCapture t;
    // Refused at the check by the work of its multi, and built and run by a match anyway (a
    // stage that changed since start-up): cut with one line.
    EXPECT_EQ(checkFault(stageRunLevel(every)).rfind("its events would do more than 1024 things", 0), 0u) << v;
    auto big = run(stageRunLevel(every), 30);
    EXPECT_LE(LevelObject::RenderQueue.size(), size_t(StageLimits::kMaxRenderOffset) + 1) << v;
    EXPECT_EQ(t.count("Stage events cut:"), 1) << v << ::testing::PrintToString(t.lines());
    big->destroy();
  }
}

// Groups nested deep are built and run in time that grows with their number: 48 levels would take
// 2^48 steps if each level did its members' work twice.
TEST_F(StageRun, DeeplyNestedGroupsAreBuiltLevelByLevel) {
  const int deep = 48;
  auto level = run(stageRunLevel(stageRunRepeat(R"(<group x="1" y="1">)", deep) +
                                 R"(<sprite id="inmost" x="1" y="1" image="cloud.png"/>)" +
                                 stageRunRepeat("</group>", deep)),
                   5);
  auto inmost = level->named.at("inmost");
  EXPECT_DOUBLE_EQ(inmost->x, deep + 1.0);
  EXPECT_DOUBLE_EQ(inmost->y, deep + 1.0);
  EXPECT_EQ(checkFault(stageRunLevel(stageRunRepeat(R"(<group x="1" y="1">)", deep) + "<sprite x=\"1\" y=\"1\"/>" +
                                     stageRunRepeat("</group>", deep))),
            "");
}

// One template instance that makes something of every kind the stage keeps outside its own tree
// (a name, a foreground group, a spawn area, a hazard, the sun's listener): the frame after it is
// destroyed, the stage holds what it held before it was spawned. Its delays (a wait of 2 s, the
// sun's memory of 5 s) are not its to take: they run when they are due, and only then let go.
TEST_F(StageRun, AnInstanceGoneTakesAllItMadeWithIt) {
  auto level = run(stageRunLevel(
                       R"(<prefabs><group prefabid="t"><sprite id="n" x="1" y="1" image="cloud.png"/>)"
                       R"(<group foreground="true"><sprite x="1" y="1" image="cloud.png"/></group>)"
                       R"(<spawn x="1" y="1" width="50"/><hazard x="1" y="1" width="4" height="4" type="knockback" amount="1"/>)"
                       R"(<sprite x="1" y="1"><event id="s" instant="true"><glurbsun/></event></sprite>)"
                       R"(<event id="w" instant="true"><wait time="2"><setframe frame="1"/></wait></event></group></prefabs>)"
                       R"(<sprite id="maker" x="0" y="0"><event id="go"><spawnprefab id="t" x="1" y="1"/></event></sprite>)"),
                   2);
  LevelMatchLink::matchRunning = true;
  LevelMatchLink::glurbKilled = pm::make<PmSignal1<PmSprite*>>();
  const auto names = level->named.size();
  const auto spawns = level->spawnPoints.size();
  const double weight = level->spawnTotalWeight;
  const int32_t foreground = level->foreground->length, hazards = level->hazards->length;
  const int64_t delays = StageRunBudget::pendingDelays();
  dynamic_cast<ILevelObject*>(level->named.at("maker").get())->triggerEvent("go");
  ASSERT_EQ(level->named.count("n"), 1u);
  EXPECT_EQ(level->spawnPoints.size(), spawns + 1);
  EXPECT_EQ(level->foreground->length, foreground + 1);
  EXPECT_EQ(level->hazards->length, hazards + 1);
  EXPECT_EQ(LevelMatchLink::glurbKilled->handlers.size(), 1u);
  EXPECT_EQ(StageRunBudget::pendingDelays(), delays + 2);  // the wait and the sun's memory
  frame();
  // The instance is the last member the stage got.
  auto made = level->group->memberAt(level->group->length - 1);
  ASSERT_TRUE(made);
  made->destroy();
  frame();
  EXPECT_EQ(level->named.size(), names);
  EXPECT_EQ(level->spawnPoints.size(), spawns);
  EXPECT_EQ(level->spawnTotalWeight, weight);
  EXPECT_EQ(level->foreground->length, foreground);
  EXPECT_EQ(level->hazards->length, hazards);
  EXPECT_EQ(LevelMatchLink::glurbKilled->handlers.size(), 0u);
  EXPECT_EQ(StageRunBudget::pendingDelays(), delays + 2);
  for (int i = 0; i < 2 * 60; ++i) frame();
  EXPECT_EQ(StageRunBudget::pendingDelays(), delays + 1);  // the wait ran
  for (int i = 0; i < 3 * 60; ++i) frame();
  EXPECT_EQ(StageRunBudget::pendingDelays(), delays);  // and the sun's memory
}
