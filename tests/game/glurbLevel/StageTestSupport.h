#pragma once
// Test support for the stages: a running engine (a game object on a stage of its own, stepped by a
// scripted clock, with the mixer's fixed clock when a test listens), a data root of the tests' own
// holding copies of the fixture stages under assets/levels/, the stage check's answer, a trace
// catcher, and a stand-in glurb and attack with the fields the stage code reads.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "TestDirs.h"
#include "core/Trace.h"
#include "core/TraceCapture.h"
#include "pebblemint/core/EngineTestSupport.h"
#include "game/glurbLevel/GlurbLevel.h"
#include "game/glurbLevel/LevelMatchLink.h"
#include "game/glurbLevel/LevelObject.h"
#include "game/glurbLevel/StageTrace.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/PmState.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/PmSplash.h"
#include "pebblemint/input/gamepad/PmGamepadManager.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/input/PmSwipe.h"
#include "pebblemint/input/touch/PmTouchManager.h"
#include "pebblemint/system/frontEnds/DebuggerFrontEnd.h"
#include "pebblemint/system/frontEnds/InputFrontEnd.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "pebblemint/system/frontEnds/VCRFrontEnd.h"
#include "pebblemint/system/scaleModes/RatioScaleMode.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/system/frontEnds/PluginFrontEnd.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/PmTweenManager.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "core/Error.h"
#include "platform/events/Event.h"
#include "platform/fs/FileSystem.h"
#include "platform/sound/SoundMixer.h"
#include "platform/storage/SharedObject.h"
#include "platform/xml/Xml.h"

namespace stagetest {

class EmptyState : public PmState {
  PM_CLASS(EmptyState)
};
PM_CLASS_DEF_INLINE(EmptyState, PmState, "stagetest.EmptyState")

// A glurb as far as hazards and triggers see one.
class FakeGlurb : public PmSprite {
  PM_CLASS(FakeGlurb)
 public:
  bool isRespawning = false;
  double stunTimer = 0;
  double invincibilityTimer = 0;
  double interruptTimer = 0;
  pm::Ref<PmSprite> stunEffect;
  int interrupts = 0;
  int squishChecks = 0;
  void construct(double x = 0, double y = 0, double w = 10, double h = 10) {
    PmSprite::construct(x, y);
    set_width(w);
    set_height(h);
    stunEffect = pm::make<PmSprite>();
    stunEffect->set_visible(false);
  }
  void interrupt() {
    ++interrupts;
    if (interruptTimer == 0) stunTimer = 0;
  }
  void checkSquish(PmObject*) { ++squishChecks; }
};
PM_CLASS_DEF_INLINE(FakeGlurb, PmSprite, "stagetest.FakeGlurb")

struct FakeAttack {
  bool isLethal = false;
};

// PmG as at process start: the engine tests' own reset.
using enginetest::resetEngineGlobals;

// The members of a group, destroyed ones included, down the whole tree.
inline int64_t groupMembers(PmTypedSpriteGroup* g) {
  int64_t n = 0;
  if (!g || !g->group) return 0;
  for (int32_t i = 0; i < g->group->length; ++i) {
    auto m = g->group->memberAt(i);
    if (!m) continue;
    ++n;
    if (auto* inner = dynamic_cast<PmTypedSpriteGroup*>(m.get())) n += groupMembers(inner);
  }
  return n;
}

// The pooled sounds of the engine's sound front end that play.
inline int soundsPlaying() {
  int n = 0;
  for (int32_t i = 0; PmG::sound && PmG::sound->list && i < PmG::sound->list->length; ++i)
    if (auto* s = dynamic_cast<PmSound*>(PmG::sound->list->memberAt(i).get()))
      if (s->exists && s->get_playing()) ++n;
  return n;
}

inline std::string sourceDir() { return GLURB_SOURCE_DIR; }
inline std::string fixtureDir() { return sourceDir() + "/tests/game/glurbLevel/stages"; }

class StageTest : public ::testing::Test {
 protected:
  pm::Ref<platform::Stage> stage;
  pm::Ref<PmGame> game;
  int32_t clock = 1000;
  std::string root, storeFolder;

  void SetUp() override {
    // One root and one store per test: ctest runs test processes side by side.
    root = glurbTestOwnFolder("stage_test_root");
    storeFolder = glurbTestOwnFolder("stage_test_store");
    platform::SharedObject::setStoreDirectory(storeFolder);
    platform::SharedObject::resetForTests();
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root + "/assets/levels");
    std::filesystem::create_directory_symlink(sourceDir() + "/pebblemint", root + "/pebblemint");
    platform::Assets::setRoot(root);
    resetEngineGlobals();
    stage = pm::make<platform::Stage>(960, 540);
    game = pm::make<PmGame>(320, 180, &EmptyState::staticClass(), 3.0, 60, 60, true, false);
    game->getTimer = [this] { return clock; };
    stage->addChild(*game);
    frame();
    PmG::random->set_initialSeed(4242);
    LevelMatchLink::clear();
    LevelObject::ClearRenderQueue();
    // The stage lines counted by an earlier test of the process are not this test's.
    StageTrace::endStage();
  }

  void TearDown() override {
    // Stages are torn down as a state would tear them down: their events may hold their objects.
    for (auto& s : built) s->destroy();
    built.clear();
    LevelObject::ClearRenderQueue();
    LevelMatchLink::clear();
    resetEngineGlobals();
    game = nullptr;
    stage = nullptr;
    // The root's path is the same for every test of the process, and the asset cache keys by the
    // path under it: what this test's files decoded to (or failed to) must not reach the next.
    platform::Assets::cache.clear();
    platform::Assets::setRoot("");
    platform::SharedObject::resetForTests();
    platform::SharedObject::setStoreDirectory("");
    std::error_code ignored;
    std::filesystem::remove_all(root, ignored);
    std::filesystem::remove_all(storeFolder, ignored);
  }

  // One engine step of 1/60 s (timers and tweens of the global managers advance).
  void frame(int32_t ms = 17) {
    clock += ms;
    platform::Event e(platform::Event::ENTER_FRAME);
    game->onEnterFrame(e);
  }

  // One engine step and one step of the mixer on its fixed clock, as the program's loop runs them.
  void frameAndMix() {
    frame();
    platform::SoundMixer::instance().frame();
  }

  // The stage check's answer for a `level` element text (the folder of the fixture `folderName`):
  // the fault it raised, or "" when the stage passes.
  static std::string checkFault(const std::string& levelXml, bool forMatch = false,
                                const std::string& folderName = "meadow") {
    auto doc = platform::Xml::parse(levelXml);
    try {
      GlurbLevel::check("assets/levels/" + folderName + "/", *doc->firstElement("level"), forMatch);
    } catch (const pm::Error& e) {
      return e.what();
    }
    return "";
  }

  // Copies a fixture stage folder into the test root's assets/levels/.
  void installFixture(const std::string& name, const std::string& as = "") {
    std::filesystem::copy(fixtureDir() + "/" + name, root + "/assets/levels/" + (as.empty() ? name : as),
                          std::filesystem::copy_options::recursive);
  }
  // Writes a stage folder with this level.xml text.
  void writeStage(const std::string& name, const std::string& text) {
    std::filesystem::create_directories(root + "/assets/levels/" + name);
    platform::FileSystem::writeAllText(root + "/assets/levels/" + name + "/level.xml", text);
  }

  // A stage built from a `level` element text (the folder of the fixture `folderName`).
  pm::Ref<GlurbLevel> build(const std::string& levelXml, const std::string& folderName = "meadow") {
    auto doc = platform::Xml::parse(levelXml);
    auto s = pm::make<GlurbLevel>("assets/levels/" + folderName + "/", doc->firstElement("level"));
    built.push_back(s);
    return s;
  }
  std::vector<pm::Ref<GlurbLevel>> built;

  // Steps a stage object by hand.
  static void step(PmBasic* o, int n = 1, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) o->update(dt);
  }
};

// A stage test on the meadow fixture whose stages run in the engine's state (their delays on its
// timers), with a sound front end of its own and the mixer on its fixed clock (`frameAndMix`),
// which may record what it mixes into `recording`.
class RunningStageTest : public StageTest {
 protected:
  std::string recording;

  void SetUp() override {
    StageTest::SetUp();
    installFixture("meadow");
    PmG::sound = pm::make<SoundFrontEnd>();
    platform::SoundMixer::instance().reset();
    recording = glurbTestOwnFolder("stage_sounds") + ".wav";
  }
  void TearDown() override {
    for (auto& s : built)
      if (PmG::get_state()) PmG::get_state()->remove(s, true);
    if (PmTimer::globalManager) PmTimer::globalManager->clear();
    platform::SoundMixer::instance().reset();
    std::remove(recording.c_str());
    StageTest::TearDown();
  }
};

}  // namespace stagetest
