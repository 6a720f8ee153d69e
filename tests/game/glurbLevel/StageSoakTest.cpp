// The stage soak, short: every kind of stage action run at the work bound every frame, as a match
// runs its stage. What the stage holds (its objects and members, the timers and delays waiting,
// the repeater's motions) reaches a plateau in the first half of the run and stays on it in the
// second; the trace output stays small (repeated lines counted, ids cut), and a cut is said once.
// The sounds the cases play are heard (the mixer steps with the engine and records what it mixes)
// and end: once the stage is gone none plays on, and the pool of sounds stays small.
// Judged by counts and bytes, never by time (bench/stage_soak.cpp runs the same stages for
// 20,000 frames and shows their frame time and memory).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "StageSoakCases.h"
#include "StageTestSupport.h"
#include "core/Error.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/ILevelObject.h"
#include "game/glurbLevel/LevelMatchLink.h"
#include "game/glurbLevel/LevelObject.h"
#include "game/glurbLevel/LevelObjectParts.h"
#include "game/glurbLevel/StageBudget.h"
#include "game/glurbLevel/StageLimits.h"
#include "game/glurbLevel/StageRunBudget.h"
#include "game/glurbLevel/StageTrace.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "pebblemint/util/PmSignal.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"
#include "platform/fs/FileSystem.h"
#include "platform/sound/SoundMixer.h"
#include "platform/xml/Xml.h"

using coretest::TraceCapture;

namespace {

// What a running stage holds at the end of a frame: besides its objects, members, timers, delays
// and the repeater's motions, what it keeps outside its tree (foreground, spawn areas, names,
// collision groups, the render queue, the listeners of the knock-out signal).
struct SoakHeld {
  int64_t objects = 0, members = 0, timers = 0, delays = 0, motions = 0;
  int64_t foreground = 0, spawns = 0, names = 0, colliders = 0, queued = 0, listeners = 0;
  std::vector<int64_t> all() const {
    return {objects, members, timers, delays, motions, foreground, spawns, names, colliders, queued, listeners};
  }
  SoakHeld most(const SoakHeld& o) const {
    auto a = all(), b = o.all();
    SoakHeld m;
    int64_t* f[] = {&m.objects, &m.members, &m.timers,    &m.delays, &m.motions,  &m.foreground,
                    &m.spawns,  &m.names,   &m.colliders, &m.queued, &m.listeners};
    for (size_t i = 0; i < a.size(); ++i) *f[i] = std::max(a[i], b[i]);
    return m;
  }
};

const char* const kHeldNames[] = {"objects", "members", "timers",    "delays", "motions",  "foreground",
                                  "spawns",  "names",   "colliders", "queued", "listeners"};

}  // namespace

class StageSoak : public stagetest::RunningStageTest {
 protected:
  void SetUp() override {
    RunningStageTest::SetUp();
    // A match is running: the sun counts knock-outs.
    LevelMatchLink::matchRunning = true;
    LevelMatchLink::playerCount = 4;
    LevelMatchLink::glurbKilled = pm::make<PmSignal1<PmSprite*>>();
  }

  SoakHeld held(GlurbLevel* level) {
    SoakHeld h;
    h.objects = level->budget().spent(StageBudget::Kind::Objects);
    h.members = stagetest::groupMembers(level);
    h.timers = PmTimer::globalManager ? static_cast<int64_t>(PmTimer::globalManager->_timers.size()) : 0;
    h.delays = StageRunBudget::pendingDelays();
    auto* repeater = dynamic_cast<ILevelObject*>(level->named.at("rep").get());
    h.motions = repeater ? static_cast<int64_t>(repeater->parts().motions.size()) : 0;
    h.foreground = level->foreground->length;
    h.spawns = static_cast<int64_t>(level->spawnPoints.size());
    h.names = static_cast<int64_t>(level->named.size());
    h.colliders = level->boxes->length + level->platforms->length + level->triggers->length + level->hazards->length;
    h.queued = static_cast<int64_t>(LevelObject::RenderQueueEntries());
    h.listeners = static_cast<int64_t>(LevelMatchLink::glurbKilled->handlers.size());
    return h;
  }

  // Runs the case for 2 x `half` frames: every frame runs to the work bound, and what the stage
  // holds in the second half is no more than in the first; the trace output stays small.
  void soak(const stagesoak::SoakCase& c, int half, bool delaysCut = true) {
    SCOPED_TRACE(c.kind);
    TraceCapture t;
    auto& mixer = platform::SoundMixer::instance();
    mixer.reset();
    const bool sounds = (c.action + c.besides).find(stagesoak::soakSound()) != std::string::npos;
    if (sounds) {
      EXPECT_TRUE(mixer.startRecording(recording));
    }
    auto level = build(stagesoak::soakLevel(c));
    PmG::get_state()->add(level);
    SoakHeld first, second;
    int64_t mostWork = 0;
    size_t firstBytes = 0;
    int32_t mostPooled = 0;
    for (int i = 0; i < 2 * half; ++i) {
      frameAndMix();
      mostPooled = std::max(mostPooled, PmG::sound->list ? PmG::sound->list->length : 0);
      mostWork = std::max(mostWork, StageRunBudget::frameWork());
      (i < half ? first : second) = (i < half ? first : second).most(held(level.get()));
      if (i == half - 1)
        for (const auto& l : t.lines()) firstBytes += l.size() + 1;
    }
    size_t bytes = 0;
    for (const auto& l : t.lines()) bytes += l.size() + 1;
    // Every frame ran to the bound (the repeater's event holds more than a frame may run).
    EXPECT_EQ(mostWork, StageLimits::kMaxFrameWork);
    EXPECT_LE(StageRunBudget::pendingDelays(), StageLimits::kMaxPendingDelays);
    // A plateau: the second half holds no more than the first.
    const auto a = first.all(), b = second.all();
    for (size_t i = 0; i < a.size(); ++i) EXPECT_LE(b[i], a[i]) << kHeldNames[i];
    EXPECT_LE(first.objects, StageLimits::kMaxStageObjects);
    EXPECT_LE(first.delays, StageLimits::kMaxPendingDelays);
    // Little output: the first lines of each kind, then a count now and then.
    EXPECT_LE(bytes, 64u * 1024) << ::testing::PrintToString(t.lines());
    EXPECT_LE(bytes - firstBytes, 1024u) << ::testing::PrintToString(t.lines());
    EXPECT_LE(t.count("Stage events cut: its events would do more than 1024 things"), 1);
    EXPECT_LE(t.count("Stage events cut: its events would have more than 4096 delays"), delaysCut ? 1 : 0);
    // Within the delays' bound, what is spawned goes as fast as it comes: the stage never holds as
    // much as it may build (the frame's delays run within its work, and no instance is left half
    // read, its instant events cut). Destroyed instances that keep their events for their delays
    // keep their share: the build bound holds them, said once.
    EXPECT_LE(t.count("Stage events cut: it would"), c.keptBound ? 1 : delaysCut ? 1 : 0)
        << ::testing::PrintToString(t.lines());
    // The pool of sounds holds the voices the mixer plays at most, and a few handed out meanwhile.
    EXPECT_LE(mostPooled, platform::SoundMixer::MAX_VOICES + 8);
    PmG::get_state()->remove(level, true);
    level->destroy();
    if (PmTimer::globalManager) PmTimer::globalManager->clear();
    if (sounds) {
      // Heard, and then ended: the sound is 0.4 s long.
      for (int i = 0; i < 30; ++i) frameAndMix();
      mixer.stopRecording();
      EXPECT_GT(stagesoak::loudSamples(platform::FileSystem::readAllBytes(recording)), 0);
      EXPECT_EQ(stagetest::soundsPlaying(), 0);
      EXPECT_EQ(mixer.voicesInUse(), 0);
    }
  }
};

TEST_F(StageSoak, EveryActionAtTheWorkBoundEveryFrameHoldsAPlateauAndTracesLittle) {
  for (const auto& c : stagesoak::soakCases()) soak(c, 60);
}

// Each element kind a template may hold, in an instance spawned and destroyed at the work bound
// every frame: what it made (members, foreground groups, spawn areas, names, collision entries,
// motions, listeners) goes with it; its delays run when due and its sounds play to their end, and
// the stage holds them within its bounds all the same.
TEST_F(StageSoak, EveryElementOfATemplateGoesWithItsInstance) {
  // (Delays that end within the run never reach their bound; those of 100 s wait on at it.)
  for (const auto& c : stagesoak::templateCases()) soak(c, 100, c.delaysBound);
}

// The same line met again and again is traced a hundred times, then counted; its count is traced
// at each power of ten and when the stage ends. An id is cut to 64 bytes.
TEST_F(StageSoak, RepeatedStageLinesAreCountedAndIdsCut) {
  TraceCapture t;
  StageTrace::endStage();
  for (int i = 0; i < 12345; ++i) StageTrace::line("Unknown motion ID: x");
  EXPECT_EQ(t.count("Unknown motion ID: x"), int(StageTrace::kPrintedRepeats) + 2);
  EXPECT_EQ(t.count("Unknown motion ID: x (repeated 1000 times)"), 1);
  EXPECT_EQ(t.count("Unknown motion ID: x (repeated 10000 times)"), 1);
  StageTrace::endStage();
  EXPECT_EQ(t.count("Unknown motion ID: x (repeated 12345 times in all)"), 1);
  EXPECT_EQ(StageTrace::count("Unknown motion ID: x"), 0);

  const std::string longId(100 * 1024, 'u');
  EXPECT_EQ(StageTrace::id(longId), std::string(64, 'u') + "\u2026 (102400 bytes)");
  EXPECT_EQ(StageTrace::id("short"), "short");
  // A character is not cut in two.
  EXPECT_EQ(StageTrace::id(std::string(63, 'a') + "\u00e9" + std::string(10, 'b')),
            std::string(63, 'a') + "\u2026 (75 bytes)");

  // Different lines beyond the table's bound are left out with one line.
  t.clear();
  for (size_t i = 0; i < StageTrace::kMaxLines + 50; ++i) StageTrace::line("line " + std::to_string(i));
  EXPECT_EQ(t.lines().size(), StageTrace::kMaxLines + 1);
  EXPECT_EQ(t.count("Stage traces cut: more than 1024 different lines"), 1);
  StageTrace::endStage();
  EXPECT_EQ(t.count("Stage traces cut: 50 lines left out in all"), 1);
}

// The cases the bounds were made for, by what they leave behind.
TEST_F(StageSoak, AddMotionFiredAgainListsItsMotionABoundedNumberOfTimes) {
  TraceCapture t;
  auto level = build(stagesoak::soakLevel({"addmotion",
                                           "<addmotion><motion type=\"oneShot\" xVelocity=\"0\" yVelocity=\"60\" "
                                           "duration=\"10\"/></addmotion>",
                                           "", 3}));
  PmG::get_state()->add(level);
  for (int i = 0; i < 30; ++i) frame();
  auto* repeater = dynamic_cast<ILevelObject*>(level->named.at("rep").get());
  // The track and the three added motions, each listed as often as a motion may be.
  EXPECT_EQ(repeater->parts().motions.size(), 1u + 3u * StageLimits::kMaxMotionListings);
  EXPECT_EQ(t.count("Stage events cut: a motion would be listed more than 16 times by its object"), 1)
      << ::testing::PrintToString(t.lines());
}

TEST_F(StageSoak, TheSunsTimersCountAsDelays) {
  TraceCapture t;
  stagesoak::SoakCase sun;
  for (const auto& c : stagesoak::soakCases())
    if (std::string(c.kind) == "glurbsun") sun = c;
  ASSERT_FALSE(sun.action.empty());
  sun.copies = 500;
  auto level = build(stagesoak::soakLevel(sun));
  PmG::get_state()->add(level);
  for (int i = 0; i < 30; ++i) frame();
  EXPECT_EQ(StageRunBudget::pendingDelays(), StageLimits::kMaxPendingDelays);
  EXPECT_LE(static_cast<int64_t>(PmTimer::globalManager->_timers.size()), StageLimits::kMaxPendingDelays + 8);
  EXPECT_EQ(t.count("Stage events cut: its events would have more than 4096 delays waiting at once"), 1)
      << ::testing::PrintToString(t.lines());
}

// A sprite whose picture is missing draws the engine's 16 x 16 stand-in, and counts so: beside a
// backdrop, sprites of a missing picture pass the drawn pixels of a stage where as many real
// sprites of 16 x 16 would, at the check and in a match.
TEST_F(StageSoak, ASpriteWithoutItsPictureCountsTheStandIn) {
  auto sprites = [](const std::string& sprite, int n) {
    return "<level>" + stagesoak::soakRepeat("<sprite image=\"sky.png\"/>", 15) + stagesoak::soakRepeat(sprite, n) +
           "</level>";
  };
  auto fault = [&](const std::string& text) -> std::string {
    auto doc = platform::Xml::parse(text);
    try {
      GlurbLevel::check("assets/levels/meadow/", *doc->firstElement("level"));
    } catch (const pm::Error& e) {
      return e.what();
    }
    return "";
  };
  const std::string missing = "<sprite image=\"missing.png\"/>";
  const std::string real = "<sprite><graphic src=\"sun.png\" width=\"16\" height=\"16\"/></sprite>";
  const int64_t standIn = int64_t(StageLimits::kStandInSide) * StageLimits::kStandInSide;
  // Fifteen backdrops (320 x 180) and as many 16 x 16 sprites as fit.
  const int64_t backdrops = 15 * 320 * 180;
  const int fit = static_cast<int>((StageLimits::kMaxDrawnPixels - backdrops) / standIn);
  TraceCapture t;
  EXPECT_EQ(fault(sprites(missing, fit)), "");
  EXPECT_LE(t.count("No image asset"), int(StageTrace::kPrintedRepeats) + 3) << "counted, not traced each time";
  EXPECT_EQ(fault(sprites(real, fit)), "");
  const std::string over = "it would draw " + std::to_string(backdrops + (fit + 1) * standIn) + " pixels a frame with ";
  EXPECT_EQ(fault(sprites(missing, fit + 1)).find(over + "a sprite without a picture (the engine's stand-in of 16x16)"),
            0u);
  EXPECT_EQ(fault(sprites(real, fit + 1)).find(over + "a sprite of assets/levels/meadow/sun.png"), 0u);
  // A match counts it the same way.
  auto level = build("<level>" + missing + "</level>");
  EXPECT_EQ(level->budget().spent(StageBudget::Kind::DrawnPixels), standIn);
}

// The check runs a randomised count at its largest: the same stage is listed or refused whatever
// the seed.
TEST_F(StageSoak, TheCheckJudgesARandomCountByItsLargest) {
  const std::string text =
      "<level><sprite><event id=\"e\" instant=\"true\"><randommulti range=\"0-1000\"><setframe frame=\"0\"/>"
      "</randommulti></event></sprite></level>";
  for (int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    PmG::random->set_initialSeed(seed);
    auto doc = platform::Xml::parse(text);
    try {
      GlurbLevel::check("assets/levels/meadow/", *doc->firstElement("level"));
      ADD_FAILURE() << "listed with seed " << seed;
    } catch (const pm::Error& e) {
      EXPECT_NE(std::string(e.what()).find("with a randommulti action"), std::string::npos) << e.what();
    }
  }
}

// A picker is judged by its costliest choice, whatever the seed: one choice over the work bound
// refuses the stage with every seed, at start-up as when a match starts; choices that each fit (and
// would not together) are listed with every seed, and the stage plays.
TEST_F(StageSoak, TheCheckJudgesAPickerByItsCostliestChoice) {
  auto text = [](const std::string& choices) {
    return "<level><sprite><event id=\"e\" instant=\"true\"><picker>" + choices + "</picker></event></sprite></level>";
  };
  const std::string setframe = "<setframe frame=\"0\"/>";
  auto multi = [&](int n) {
    return "<multi delay=\"1\" repetitions=\"" + std::to_string(n) + "\">" + setframe + "</multi>";
  };
  auto fault = [](const std::string& level, bool forMatch) -> std::string {
    auto doc = platform::Xml::parse(level);
    try {
      GlurbLevel::check("assets/levels/meadow/", *doc->firstElement("level"), forMatch);
    } catch (const pm::Error& e) {
      return e.what();
    }
    return "";
  };
  const std::string over = text(setframe + multi(2000));
  const std::string within = text(setframe + multi(400) + multi(400) + stagesoak::soakRepeat(setframe, 5));
  for (int seed : {1, 2, 3, 4, 5, 6, 7, 8}) {
    SCOPED_TRACE(seed);
    for (bool forMatch : {false, true}) {
      PmG::random->set_initialSeed(seed);
      EXPECT_NE(fault(over, forMatch).find("with a multi action"), std::string::npos);
      PmG::random->set_initialSeed(seed);
      EXPECT_EQ(fault(within, forMatch), "");
    }
    PmG::random->set_initialSeed(seed);
    TraceCapture t;
    auto level = build(within);
    PmG::get_state()->add(level);
    for (int i = 0; i < 5; ++i) frame();
    EXPECT_EQ(t.count("Stage events cut"), 0) << ::testing::PrintToString(t.lines());
    PmG::get_state()->remove(level, true);
    level->destroy();
  }
}

// Groups drawn later with no sprite to move the render queue on: what waits past the next frame is
// drawn when the stage's draw begins, so the queue holds no more than two frames queued.
TEST_F(StageSoak, TheRenderQueueHoldsNoMoreThanTheFramesDrawn) {
  auto level = build("<level>" + stagesoak::soakRepeat("<group renderoffset=\"1\"/>", 400) + "</level>");
  PmG::get_state()->add(level);
  for (int i = 0; i < 60; ++i) {
    frame();
    EXPECT_LE(LevelObject::RenderQueueEntries(), 2u * 400) << i;
  }
  // With a sprite drawing after them, they wait into the next frame's first sprite draw, as ever.
  auto drawn = build("<level>" + stagesoak::soakRepeat("<group renderoffset=\"1\"/>", 400) +
                     "<sprite image=\"lamp.png\"/></level>");
  PmG::get_state()->remove(level, true);
  PmG::get_state()->add(drawn);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_EQ(LevelObject::RenderQueueEntries(), 400u);
}
