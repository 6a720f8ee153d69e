// What a destroyed stage piece started goes on: the sounds it played are heard to their end, its
// delays run when they are due (once), and the template instances its events spawned live their
// own life (a sprite's spawn goes into the sprite's group; a group's spawn goes inside the group
// and goes with it). A delay that reaches its destroyed owner does what a destroyed object does:
// it is neither drawn nor updated again, nothing is brought back, nothing crashes. And the check
// charges a picker by its costliest choice: a stage that picks one of several backdrops is listed
// as one that spawns one of them is, and plays.
//
// The sounds are judged by what the mixer mixed (its fixed clock, recorded): the samples louder
// than 500, as a stage author would hear them, against a stage sprite that plays the same tone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "StageSoakCases.h"
#include "StageTestSupport.h"
#include "core/Error.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/ILevelObject.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbLevel/LevelMatchLink.h"
#include "game/glurbLevel/LevelObject.h"
#include "game/glurbLevel/StageBudget.h"
#include "game/glurbLevel/StageLimits.h"
#include "game/glurbLevel/StageRunBudget.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "pebblemint/util/PmSignal.h"
#include "platform/fs/FileSystem.h"
#include "platform/sound/SoundMixer.h"
#include "platform/sound/WavFile.h"
#include "platform/xml/Xml.h"

using coretest::TraceCapture;

namespace {

// A 440 Hz tone of `seconds` at 44.1 kHz, mono, at half of full scale.
std::vector<uint8_t> destroyedPiecesTone(double seconds) {
  const int rate = platform::PcmBuffer::RATE;
  std::vector<int16_t> samples(static_cast<size_t>(seconds * rate));
  for (size_t i = 0; i < samples.size(); ++i)
    samples[i] = static_cast<int16_t>(std::lround(16000 * std::sin(2 * M_PI * 440 * double(i) / rate)));
  return platform::WavFile::encode(samples, rate, 1);
}

std::string destroyedPiecesRepeat(const std::string& piece, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += piece;
  return out;
}

}  // namespace

class DestroyedPieces : public stagetest::RunningStageTest {
 protected:
  void SetUp() override {
    RunningStageTest::SetUp();
    platform::FileSystem::writeAllBytes(root + "/assets/levels/meadow/tone.wav", destroyedPiecesTone(1.0));
    LevelDataMap::reset();
  }
  void TearDown() override {
    LevelDataMap::reset();
    RunningStageTest::TearDown();
  }

  pm::Ref<GlurbLevel> start(const std::string& levelXml) {
    auto level = build(levelXml);
    PmG::get_state()->add(level);
    return level;
  }

  // Runs `frames` steps while the mixer records; the samples louder than 500 in what it mixed.
  int64_t heard(int frames) {
    auto& mixer = platform::SoundMixer::instance();
    EXPECT_TRUE(mixer.startRecording(recording));
    for (int i = 0; i < frames; ++i) frameAndMix();
    mixer.stopRecording();
    return stagesoak::loudSamples(platform::FileSystem::readAllBytes(recording));
  }

  ILevelObject* object(GlurbLevel* level, const std::string& name) {
    auto it = level->named.find(name);
    return it == level->named.end() ? nullptr : dynamic_cast<ILevelObject*>(it->second.get());
  }
};

// A piece that destroys itself: a template `t` spawned 0.5 s in by a stage sprite, a stage sprite, a
// stage group, or a stage sprite whose group destroys it (its `destroy` asks the group). What it
// started sounds as the stage sprite P playing the tone itself does, though it is destroyed
// meanwhile, in every order its elements are written: what the run that destroyed it does after the
// `destroy` (later actions, delays started after it, later instant events read after it) finds its
// events, whether that run is its instant events as it is read or an event fired by another
// sprite's `namedtrigger`; its delay's event runs once; no "Unknown event ID" line. The piece then
// holds nothing of the stage, and its delays are done. A crate smashed that brings itself back
// comes back.
TEST_F(DestroyedPieces, WhatADestroyedTemplateStartedIsHeardWhole) {
  enum class Piece { Template, StageSprite, StageGroup, MemberOfGroup };
  struct Case {
    const char* name;
    std::string events;  // the piece's events, in the order written (`boom` plays the tone)
    bool fired = false;  // S fires the piece's `smash` 0.5 s in (else its instant events run as read)
    bool comesBack = false;  // `back` spawns a new piece (a template, `t`), which stays
  };
  const std::string boom = R"(<event id="boom"><sound src="tone.wav"/></event>)";
  auto life = [](const std::string& actions) { return R"(<event id="life" instant="true">)" + actions + "</event>"; };
  auto smash = [](const std::string& actions) { return R"(<event id="smash">)" + actions + "</event>"; };
  auto instantSmash = [](const std::string& actions) {
    return R"(<event id="smash" instant="true">)" + actions + "</event>";
  };
  const std::string fireBoom = R"(<wait time="0.3"><triggerevent id="boom"/></wait><destroy/>)";
  const std::string boomAfterDestroy = R"(<destroy/><triggerevent id="boom"/>)";
  const std::string boomLaterAfterDestroy = R"(<destroy/><wait time="0.3"><triggerevent id="boom"/></wait>)";
  const Case cases[] = {
      {"it plays the tone and goes", boom + life(R"(<sound src="tone.wav"/><destroy/>)")},
      {"it plays the tone and goes 0.5 s later", boom + life(R"(<sound src="tone.wav"/><wait time="0.5"><destroy/></wait>)")},
      {"it fires P's tone 0.3 s after it went",
       boom + life(R"(<wait time="0.3"><namedtrigger target="P" targetEvent="pD"/></wait><destroy/>)")},
      {"it fires its own event, the tone, 0.3 s after it went", boom + life(fireBoom)},
      {"it fires its own event written after the instant one", life(fireBoom) + boom},
      {"it fires its own event after its destroy, as read", boom + instantSmash(boomAfterDestroy)},
      {"it fires its own event after its destroy, fired", smash(boomAfterDestroy) + boom, true},
      {"it starts the delay firing its event after its destroy, as read", boom + instantSmash(boomLaterAfterDestroy)},
      {"it starts the delay firing its event after its destroy, fired", boom + smash(boomLaterAfterDestroy), true},
      {"a later instant event's delay fires its event",
       boom + life("<destroy/>") + R"(<event id="late" instant="true"><wait time="0.3"><triggerevent id="boom"/>)"
                                  "</wait></event>"},
      {"the crate smashed comes back",
       smash(R"(<destroy/><sound src="tone.wav"/><wait time="1"><triggerevent id="back"/></wait>)") +
           R"(<event id="back"><spawnprefab id="t" x="0" y="0"/></event>)",
       true, true},
  };
  auto level = [&](const std::string& start, const Case* c, Piece piece) {
    const std::string events = c ? c->events : "";
    const std::string sprite = R"(<sprite id="tt" image="lamp.png">)";
    std::string own;
    if (piece == Piece::StageSprite) own = sprite + events + "</sprite>";
    if (piece == Piece::StageGroup) own = R"(<group id="tt">)" + events + "</group>";
    if (piece == Piece::MemberOfGroup) {
      std::string asked = events;
      for (size_t at; (at = asked.find("<destroy/>")) != std::string::npos;)
        asked.replace(at, 10, R"(<namedtrigger target="G" targetEvent="kill"/>)");
      own = R"(<group id="G"><event id="kill"><destroy/></event>)" + sprite + asked + "</sprite></group>";
    }
    // The template is the piece itself, or the crate a stage piece brings back.
    const std::string tmpl = piece == Piece::Template ? events : c && c->comesBack ? boom : "";
    return R"(<level><prefabs><sprite prefabid="t" id="tt" image="lamp.png">)" + tmpl +
           R"(</sprite></prefabs><sprite id="P" image="lamp.png"><event id="pD"><sound src="tone.wav"/></event>)"
           R"(</sprite><sprite id="S"><event id="go" instant="true"><wait time="0.5">)" +
           start + "</wait></event></sprite>" + own + "</level>";
  };
  // 0.5 s, 0.3 s and the tone of 1 s, and some more.
  constexpr int kFrames = 2 * 60 + 10;
  auto control = start(level(R"(<namedtrigger target="P" targetEvent="pD"/>)", nullptr, Piece::StageSprite));
  const int64_t whole = heard(kFrames);
  ASSERT_GT(whole, 40000);  // both sides of a second at 44.1 kHz, but the quiet samples
  EXPECT_EQ(stagetest::soundsPlaying(), 0);
  PmG::get_state()->remove(control, true);
  control->destroy();
  const std::pair<Piece, const char*> pieces[] = {{Piece::Template, "a template's copy"},
                                                  {Piece::StageSprite, "a stage sprite"},
                                                  {Piece::StageGroup, "a stage group"},
                                                  {Piece::MemberOfGroup, "a stage sprite its group destroys"}};
  for (const auto& [piece, pieceName] : pieces) {
    for (const Case& c : cases) {
      // A destroyed group takes no spawn in: the crate comes back from a sprite of the stage's own.
      if (c.comesBack && (piece == Piece::StageGroup || piece == Piece::MemberOfGroup)) continue;
      SCOPED_TRACE(std::string(pieceName) + ": " + c.name);
      TraceCapture t;
      platform::SoundMixer::instance().reset();
      const bool own = piece != Piece::Template;
      std::string go = own ? "" : R"(<spawnprefab id="t" x="0" y="0"/>)";
      if (c.fired) go += R"(<namedtrigger target="tt" targetEvent="smash"/>)";
      auto stage = start(level(go, &c, piece));
      const int64_t objects = stage->budget().spent(StageBudget::Kind::Objects);
      const int64_t members = stagetest::groupMembers(stage.get());
      ILevelObject* first = own ? object(stage.get(), "tt") : nullptr;
      EXPECT_EQ(heard(kFrames), whole);
      EXPECT_EQ(stagetest::soundsPlaying(), 0);  // and ended
      if (c.comesBack) {
        // A new crate, spawned 1 s after the smash, there to stay.
        auto* crate = object(stage.get(), "tt");
        EXPECT_TRUE(crate && crate != first && !crate->isDestroyed() && crate->getSprite()->exists);
      } else {
        // The instance went with all it made (a stage piece stays, destroyed, as the stage's own);
        // its delays ran and let go, and with them its events and its share of the stage's budget.
        EXPECT_EQ(stage->named.count("tt"), own ? 1u : 0u);
        if (own) {
          // A stage's own piece keeps its events until the stage is dropped.
          EXPECT_TRUE(first && first->isDestroyed() && !first->parts().events.empty());
        }
        EXPECT_EQ(stage->budget().spent(StageBudget::Kind::Objects), objects);
        // (A destroyed group lets go of its members.)
        if (piece != Piece::MemberOfGroup) {
          EXPECT_EQ(stagetest::groupMembers(stage.get()), members);
        }
      }
      EXPECT_EQ(StageRunBudget::pendingDelays(), 0);
      EXPECT_EQ(t.lines().size(), 0u) << ::testing::PrintToString(t.lines());
      PmG::get_state()->remove(stage, true);
      stage->destroy();
    }
  }
}

// A piece the stage file places keeps its events once destroyed, until the stage is dropped: what
// reaches it by name later runs them, whatever destroyed it (its own event, its group, as it was
// read, another sprite's chain) and whatever its kind or depth. `boom` plays the tone; each row is
// heard as a stage sprite playing the tone itself, with no line. A template's copy keeps its rule:
// destroyed, it goes with its instance (names included) once nothing of its own can fire it. The
// stage dropped lets go of the destroyed pieces' events.
TEST_F(DestroyedPieces, AStagePieceKeepsItsEventsUntilTheStageIsDropped) {
  const std::string boom = R"(<event id="boom"><sound src="tone.wav"/></event>)";
  const std::string gone = R"(<event id="gone" instant="true"><destroy/></event>)";
  // F fires `actions` `at` seconds in.
  auto fire = [](const char* at, const std::string& actions) {
    return std::string(R"(<sprite id="F"><event id="f" instant="true"><wait time=")") + at + R"(">)" + actions +
           "</wait></event></sprite>";
  };
  auto named = [](const char* target, const char* event) {
    return std::string(R"(<namedtrigger target=")") + target + R"(" targetEvent=")" + event + R"("/>)";
  };
  struct Row {
    std::string what;
    std::string level;   // the `level` element's contents
    bool heard = true;   // `boom` plays
  };
  std::vector<Row> rows = {
      {"S destroyed by its own smash at 0.5 s, fired 1 s in",
       R"(<sprite id="S" image="lamp.png"><event id="smash"><destroy/></event>)" + boom +
           R"(<event id="t" instant="true"><wait time="0.5"><triggerevent id="smash"/></wait></event></sprite>)" +
           fire("1", named("S", "boom"))},
      {"one event fires T's destroy, then T's boom",
       R"(<sprite id="T" image="lamp.png"><event id="die"><destroy/></event>)" + boom + "</sprite>" +
           fire("0.5", named("T", "die") + named("T", "boom"))},
      {"S's smash asks Q, whose delay fires S's boom",
       R"(<sprite id="S" image="lamp.png"><event id="smash"><destroy/>)" + named("Q", "q") + "</event>" + boom +
           R"(</sprite><sprite id="Q"><event id="q"><wait time="0.3">)" + named("S", "boom") +
           "</wait></event></sprite>" + fire("0.5", named("S", "smash"))},
      {"a group's smash fires its member M",
       R"(<group id="G"><sprite id="M" image="lamp.png">)" + boom + R"(</sprite><event id="smash"><destroy/>)" +
           named("M", "boom") + "</event></group>" + fire("0.5", named("G", "smash"))},
      {"a group's smash fires its member M after a wait",
       R"(<group id="G"><sprite id="M" image="lamp.png">)" + boom +
           R"(</sprite><event id="smash"><destroy/><wait time="0.3">)" + named("M", "boom") +
           "</wait></event></group>" + fire("0.5", named("G", "smash"))},
      {"a sprite destroys a group, then fires its member",
       R"(<group id="G"><sprite id="M" image="lamp.png">)" + boom +
           R"(</sprite><event id="kill"><destroy/></event></group>)" +
           fire("0.5", named("G", "kill") + named("M", "boom"))},
      {"a member two groups deep of a group destroyed as read, fired 0.2 s later",
       R"(<group id="G"><group><sprite id="M" image="lamp.png">)" + boom + "</sprite></group>" + gone + "</group>" +
           fire("0.2", named("M", "boom"))},
      {"a template's copy destroyed as read, fired 0.2 s later (gone with its instance)",
       R"(<prefabs><sprite prefabid="t" id="T" image="lamp.png">)" + boom + gone +
           R"(</sprite></prefabs><sprite id="C"><event id="c" instant="true"><wait time="0.1">)"
           R"(<spawnprefab id="t" x="0" y="0"/></wait></event></sprite>)" +
           fire("0.3", named("T", "boom")),
       false},
  };
  // Each kind of piece, destroyed as the stage is read and fired 0.2 s later.
  const std::pair<const char*, const char*> kinds[] = {
      {"sprite", R"(image="lamp.png")"},
      {"box", R"(width="10" height="10")"},
      {"platform", R"(width="10")"},
      {"trigger", R"(width="10" height="10")"},
      {"repeater", R"(delay="100" randomness="0")"},
      {"hazard", R"(width="10" height="10" type="knockback" amount="10")"},
      {"group", ""},
  };
  for (const auto& [kind, attributes] : kinds)
    rows.push_back({std::string("a ") + kind + " destroyed as read, fired 0.2 s later",
                    std::string("<") + kind + R"( id="T" )" + attributes + ">" + boom + gone + "</" + kind + ">" +
                        fire("0.2", named("T", "boom"))});
  // 1 s in, the tone of 1 s, and some more.
  constexpr int kFrames = 2 * 60 + 30;
  auto control = start("<level>" + fire("0.5", R"(<sound src="tone.wav"/>)") + "</level>");
  const int64_t whole = heard(kFrames);
  ASSERT_GT(whole, 40000);
  PmG::get_state()->remove(control, true);
  control->destroy();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    TraceCapture t;
    platform::SoundMixer::instance().reset();
    auto stage = start("<level>" + r.level + "</level>");
    pm::Ref<PmSprite> piece;
    for (const char* id : {"S", "T", "M"})
      if (!piece && stage->named.count(id)) piece = stage->named.at(id);
    EXPECT_EQ(heard(kFrames), r.heard ? whole : 0);
    EXPECT_EQ(t.lines().size(), 0u) << ::testing::PrintToString(t.lines());
    EXPECT_EQ(StageRunBudget::pendingDelays(), 0);
    PmG::get_state()->remove(stage, true);
    stage->destroy();
    // Dropped, the stage lets go of what its destroyed pieces kept.
    if (auto* p = dynamic_cast<ILevelObject*>(piece.get())) {
      EXPECT_TRUE(p->isDestroyed());
      EXPECT_TRUE(p->parts().events.empty());
    }
  }
}

// What a destroyed copy keeps for its waiting delays counts within the stage's bounds: a template
// whose instant event waits 2 s, then fires `e0`, and destroys the copy at once, holding 40 more
// events of 2,000-byte ids, spawned every frame. The copies keep their events, and their share of
// the stage's budget, while their delays wait: the stage holds as many as its bounds allow (not
// one a frame), leaves the spawns out meanwhile with one line, and spawns again once the first
// delays have run and let their copies go.
TEST_F(DestroyedPieces, WhatADestroyedCopyKeepsCountsWithinTheStagesBounds) {
  std::string events;
  for (int i = 1; i <= 40; ++i)
    events += R"(<event id=")" + std::to_string(i) + std::string(2000, 'e') + R"("><setframe frame="0"/></event>)";
  auto stage = start(R"(<level><prefabs><sprite prefabid="t" image="lamp.png"><event id="life" instant="true">)"
                     R"(<wait time="2"><triggerevent id="e0"/></wait><destroy/></event>)" +
                     events + R"(<event id="e0"><setframe frame="0"/></event></sprite></prefabs>)"
                              R"(<repeater delay="0" randomness="0"><event id="r"><spawnprefab id="t" x="0" y="0"/>)"
                              R"(</event></repeater></level>)");
  TraceCapture t;
  int64_t mostHeld = 0;
  constexpr int kFrames = 4 * 60;
  for (int i = 0; i < kFrames; ++i) {
    frame();
    mostHeld = std::max(mostHeld, StageRunBudget::pendingDelays());  // one delay a copy held
    EXPECT_LE(stage->budget().spent(StageBudget::Kind::Objects), StageLimits::kMaxStageObjects);
    EXPECT_LE(stage->budget().spent(StageBudget::Kind::TextBytes), StageLimits::kMaxCopiedTextBytes);
  }
  // About 90 objects a copy: some 45 held at once, where one a frame would hold 120 by 2 s.
  EXPECT_GT(mostHeld, 10);
  EXPECT_LT(mostHeld, 60);
  EXPECT_EQ(t.count("Stage events cut"), 1) << ::testing::PrintToString(t.lines());
  EXPECT_EQ(t.count("Stage events cut: it would "), 1) << ::testing::PrintToString(t.lines());  // a build bound
  EXPECT_EQ(t.count("Unknown event ID"), 0);
  // Spawning again: copies made after the first delays ran wait now.
  EXPECT_GT(StageRunBudget::pendingDelays(), 0);
  EXPECT_LT(t.lines().size(), 3u) << ::testing::PrintToString(t.lines());
  PmG::get_state()->remove(stage, true);
  stage->destroy();
}

// A template that spawns `b` (set to live 3 s) as it is read and goes itself 0.1 s later: a
// sprite's spawn goes into the sprite's group and lives its 3 s, however early in the event it
// stands; a group's spawn goes inside the group and goes with it. The stage's budget holds each
// instance's own share while it lives or keeps its events for a delay, and all of it comes back.
TEST_F(DestroyedPieces, ASpawnLivesItsOwnLife) {
  struct Case {
    const char* name;
    const char* spawner;  // the template the stage spawns
    bool childLives;      // at frame 100
  };
  const Case cases[] = {
      {"a sprite spawning as it is read",
       R"(<sprite prefabid="t" id="tt" image="lamp.png"><event id="life" instant="true"><spawnprefab id="b" x="0" y="0"/>)"
       R"(<wait time="0.1"><destroy/></wait></event></sprite>)",
       true},
      {"a sprite spawning from a wait of 0",
       R"(<sprite prefabid="t" id="tt" image="lamp.png"><event id="life" instant="true"><wait time="0">)"
       R"(<spawnprefab id="b" x="0" y="0"/></wait><wait time="0.1"><destroy/></wait></event></sprite>)",
       true},
      {"a group spawning as it is read (the child goes with the group)",
       R"(<group prefabid="t" id="tt"><sprite image="lamp.png"/><event id="life" instant="true"><spawnprefab id="b" x="0" y="0"/>)"
       R"(<wait time="0.1"><destroy/></wait></event></group>)",
       false},
  };
  const std::string child =
      R"(<sprite prefabid="b" id="bb" image="cloud.png"><event id="life" instant="true"><wait time="3"><destroy/></wait>)"
      R"(</event></sprite>)";
  auto level = [&](const std::string& spawner, const char* spawned) {
    return "<level><prefabs>" + spawner + child +
           R"(</prefabs><sprite id="S"><event id="go"><spawnprefab id=")" + spawned +
           R"(" x="0" y="0"/></event></sprite></level>)";
  };
  // What `b` alone holds of the stage while it lives.
  int64_t childShare = 0;
  {
    auto stage = start(level("", "b"));
    frameAndMix();
    const int64_t before = stage->budget().spent(StageBudget::Kind::Objects);
    object(stage.get(), "S")->triggerEvent("go");
    childShare = stage->budget().spent(StageBudget::Kind::Objects) - before;
    ASSERT_GT(childShare, 0);
    PmG::get_state()->remove(stage, true);
    stage->destroy();
    PmTimer::globalManager->clear();
  }
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto stage = start(level(c.spawner, "t"));
    frameAndMix();
    const int64_t before = stage->budget().spent(StageBudget::Kind::Objects);
    const int64_t members = stagetest::groupMembers(stage.get());
    object(stage.get(), "S")->triggerEvent("go");
    for (int i = 1; i < 100; ++i) frameAndMix();
    EXPECT_EQ(stage->named.count("tt"), 0u);  // gone
    ILevelObject* b = object(stage.get(), "bb");
    if (c.childLives) {
      ASSERT_TRUE(b);
      EXPECT_FALSE(b->isDestroyed());
      EXPECT_TRUE(b->getSprite()->exists);
      EXPECT_TRUE(stage->group->contains(b->getSprite()));  // in the sprite's group, the stage
    } else {
      EXPECT_FALSE(b);
    }
    // Living, or gone with the group while its delay of 3 s waits (it keeps its events for it), it
    // holds its share.
    EXPECT_EQ(stage->budget().spent(StageBudget::Kind::Objects), before + childShare);
    // Its 3 s, counted from its spawn at frame 0 (its delay runs then, also when it went earlier).
    for (int i = 100; i < 3 * 60 - 5; ++i) frameAndMix();
    EXPECT_EQ(object(stage.get(), "bb") && !object(stage.get(), "bb")->isDestroyed(), c.childLives);
    for (int i = 3 * 60 - 5; i < 3 * 60 + 5; ++i) frameAndMix();
    EXPECT_FALSE(object(stage.get(), "bb"));
    EXPECT_EQ(stage->budget().spent(StageBudget::Kind::Objects), before);
    EXPECT_EQ(stagetest::groupMembers(stage.get()), members);
    EXPECT_EQ(StageRunBudget::pendingDelays(), 0);
    PmG::get_state()->remove(stage, true);
    stage->destroy();
  }
}

// Every action kind in a delay that runs after its owner was destroyed and the instance let go of
// all it made: nothing comes back (the owner is not revived, the stage holds what it held before
// the spawn but for what the action rightly made of its own: a sprite's spawn, in the sprite's
// group), nothing crashes (also for a sprite in a group template, whose group is freed before the
// delay runs), and only a sound is heard.
TEST_F(DestroyedPieces, ADelayReachingItsDestroyedOwnerBringsNothingBack) {
  struct Case {
    const char* action;
    int spawned = 0;        // instances the action makes (they live); -1: the one it picks
    const char* line = "";  // the one trace line it may give
    int64_t pending = 0;    // delays it leaves waiting after 1.5 s
    bool keepsShare = false;  // the instance keeps its events, and its share, for that delay
  };
  const std::string sun =
      R"(<sprite id="k" image="lamp.png"><event id="go"><setframe frame="1"/></event></sprite>)";
  const Case cases[] = {
      {R"(<addmotion><motion type="track" loop="pingpong" speed="20"><track x="0" y="0"/><track x="0" y="9"/></motion></addmotion>)"},
      {R"(<addmotion><motion type="oneShot" xVelocity="0" yVelocity="60" duration="1"/></addmotion>)"},
      {R"(<playanim name="a"><onframe frame="1"><setframe frame="2"/></onframe><oncomplete><destroy/></oncomplete></playanim>)"},
      {R"(<setframe frame="2"/>)"},
      {R"(<randomanimprogress/>)"},
      {R"(<spawnprefab id="b" x="0" y="0"/>)", 1},
      {R"(<destroy/>)"},
      {R"(<startmotion id="m"/><stopmotion id="m"/><reversemotion id="m"/><resetmotion id="m"/><resetmotion id="none"/>)"},
      // Its events stay while a delay they started waits: `life` runs again on the destroyed
      // owner, a delay every 0.2 s until the state switches, and nothing comes back.
      {R"(<triggerevent id="life"/>)", 0, "", 1, true},
      {R"(<triggerevent id="none"/>)", 0, "Unknown event ID: none"},
      {R"(<namedtrigger target="k" targetEvent="go"/><namedtrigger target="tt" targetEvent="life"/>)"},
      {R"(<glurbsun/>)", 0, "", 1},  // the sun's memory of 5 s
      {R"(<sound src="tone.wav"/>)"},
      {R"(<cooldown time="0.1"><setframe frame="1"/></cooldown>)"},
      {R"(<multi delay="0.1" repetitions="3"><setframe frame="1"/></multi>)"},
      {R"(<randommulti range="2-2"><setframe frame="1"/></randommulti>)"},
      {R"(<picker><setframe frame="1"/><spawnprefab id="b" x="0" y="0"/></picker>)", -1},
      {R"(<group><setframe frame="1"/></group><ticktock><setframe frame="1"/></ticktock>)"},
      {R"(<wait time="0.1"><spawnprefab id="b" x="0" y="0"/></wait><randomwait range="0.1-0.2"><setframe frame="1"/></randomwait>)",
       1},
      {R"(<achievement achievementID="7"/>)", 0, "nice try, but there's no more achievements here!"},
  };
  LevelMatchLink::matchRunning = true;
  LevelMatchLink::playerCount = 2;
  LevelMatchLink::glurbKilled = pm::make<PmSignal1<PmSprite*>>();
  const std::string owner =
      R"(<graphic src="sun.png" width="32" height="32"><animation name="a" frames="0-3" frameRate="30" loop="false"/></graphic>)"
      R"(<motion id="m" type="track" loop="pingpong" speed="20"><track x="0" y="0"/><track x="0" y="30"/></motion>)";
  auto level = [&](const std::string& action, bool inGroup) {
    const std::string life =
        R"(<event id="life" instant="true"><wait time="0.2">)" + action + "</wait><destroy/></event>";
    const std::string tmpl =
        inGroup ? R"(<group prefabid="t"><sprite id="tt" x="3" y="3">)" + owner + life +
                      R"(</sprite><event id="g" instant="true"><destroy/></event></group>)"
                : R"(<sprite prefabid="t" id="tt" x="3" y="3">)" + owner + life + "</sprite>";
    return R"(<level><prefabs>)" + tmpl + R"(<sprite prefabid="b" id="bb" image="cloud.png"/></prefabs>)" +
           sun +
           R"(<sprite id="S"><event id="go"><spawnprefab id="t" x="0" y="0"/></event></sprite></level>)";
  };
  for (bool inGroup : {false, true}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.action) + (inGroup ? " (a sprite in a group template)" : ""));
      TraceCapture t;
      platform::SoundMixer::instance().reset();
      auto stage = start(level(c.action, inGroup));
      frameAndMix();
      const int64_t members = stagetest::groupMembers(stage.get());
      const int64_t objects = stage->budget().spent(StageBudget::Kind::Objects);
      const size_t names = stage->named.size();
      object(stage.get(), "S")->triggerEvent("go");
      const int64_t share = stage->budget().spent(StageBudget::Kind::Objects) - objects;
      pm::Ref<PmSprite> owned = stage->named.at("tt");
      auto* tt = dynamic_cast<ILevelObject*>(owned.get());
      const int64_t loud = heard(90);
      EXPECT_TRUE(tt->isDestroyed());
      EXPECT_FALSE(owned->exists);
      EXPECT_TRUE(tt->parts().motions.empty());
      EXPECT_EQ(owned->animation, nullptr);
      EXPECT_EQ(LevelMatchLink::glurbKilled->handlers.size(), 0u);
      EXPECT_EQ(StageRunBudget::pendingDelays(), c.pending);
      EXPECT_EQ(loud > 0, std::string(c.action).find("sound") != std::string::npos);
      // A sprite's spawn goes into its group: the stage, or the group template, gone by then.
      const int spawned = c.spawned < 0 ? (stage->named.count("bb") ? 1 : 0) : (inGroup ? 0 : c.spawned);
      EXPECT_EQ(stage->named.count("bb"), spawned ? 1u : 0u);
      EXPECT_EQ(stage->named.size(), names + size_t(spawned));
      if (!spawned) {
        EXPECT_EQ(stagetest::groupMembers(stage.get()), members);
        EXPECT_EQ(stage->budget().spent(StageBudget::Kind::Objects), objects + (c.keepsShare ? share : 0));
      }
      EXPECT_LE(t.lines().size(), std::string(c.line).empty() ? 0u : 1u)
          << ::testing::PrintToString(t.lines());
      if (!std::string(c.line).empty()) {
        EXPECT_EQ(t.count(c.line), 1) << ::testing::PrintToString(t.lines());
      }
      owned = nullptr;
      PmG::get_state()->remove(stage, true);
      stage->destroy();
      PmTimer::globalManager->clear();
    }
  }
}

// An instant picker choosing one of seven backdrop templates is charged one backdrop at the
// check, as a plain spawn of one is: beside five backdrops of the stage's own and the seven
// templates the check builds once each, both are listed (charged for all seven, the picker would
// pass the drawn pixels' bound); a choice that alone would pass the bound still refuses the stage.
// The listed stage plays: a match builds one backdrop.
TEST_F(DestroyedPieces, APickerIsChargedItsCostliestChoice) {
  std::string templates, choices;
  for (int i = 0; i < 7; ++i) {
    const std::string id = "bg" + std::to_string(i);
    templates += R"(<sprite prefabid=")" + id + R"(" image="sky.png"/>)";
    choices += R"(<spawnprefab id=")" + id + R"(" x="0" y="0"/>)";
  }
  const std::string own = destroyedPiecesRepeat(R"(<sprite image="sky.png"/>)", 5);
  auto text = [&](const std::string& event, const std::string& more = "") {
    return "<level><prefabs>" + templates + more + "</prefabs>" + own +
           R"(<sprite><event id="e" instant="true">)" + event + "</event></sprite></level>";
  };
  const std::string picker = text("<picker>" + choices + "</picker>");
  EXPECT_EQ(checkFault(text(R"(<spawnprefab id="bg3" x="0" y="0"/>)")), "");
  EXPECT_EQ(checkFault(picker), "");
  EXPECT_EQ(checkFault(text("<picker noRepeat=\"true\"><picker>" + choices + "</picker>" + choices + "</picker>")),
            "");
  // Every choice made at once is over the bound (with the templates built once, 19 backdrops of
  // 320 x 180).
  const std::string drawn = "pixels a frame with a sprite of assets/levels/meadow/sky.png";
  EXPECT_NE(checkFault(text("<group>" + choices + "</group>")).find(drawn), std::string::npos);
  // A choice that alone is over the bound: 14 more backdrops.
  const std::string heavy =
      R"(<group prefabid="heavy">)" + destroyedPiecesRepeat(R"(<sprite image="sky.png"/>)", 14) + "</group>";
  const std::string heavyFault =
      checkFault(text("<picker>" + choices + R"(<spawnprefab id="heavy" x="0" y="0"/></picker>)", heavy));
  EXPECT_EQ(heavyFault.find("it would draw " + std::to_string(19 * 320 * 180) + " " + drawn), 0u)
      << heavyFault;

  // Listed, and it plays.
  std::filesystem::create_directories(root + "/assets/levels/pickers");
  std::filesystem::copy_file(root + "/assets/levels/meadow/sky.png", root + "/assets/levels/pickers/sky.png");
  writeStage("pickers", R"(<localizations><tl language="English" name="Pickers" flavor="Sky after sky."/>)"
                        R"(</localizations><music file="m.ogg"/>)" +
                            picker);
  TraceCapture t;
  LevelDataMap::loadLevelData();
  pm::Ref<LevelData> listed;
  for (const auto& r : LevelDataMap::get_array())
    if (r->folder == "assets/levels/pickers/") listed = r;
  ASSERT_TRUE(listed) << ::testing::PrintToString(t.lines());
  auto stage = listed->makeLevel();
  built.push_back(stage);
  PmG::get_state()->add(stage);
  for (int i = 0; i < 10; ++i) frameAndMix();
  // Its own sprites (five backdrops and the picker's) and one backdrop picked.
  EXPECT_EQ(stagetest::groupMembers(stage.get()), 5 + 1 + 1);
  EXPECT_EQ(stage->budget().spent(StageBudget::Kind::DrawnPixels), 6 * 320 * 180 + 16 * 16);
  EXPECT_EQ(t.count("Stage events cut"), 0) << ::testing::PrintToString(t.lines());
}
