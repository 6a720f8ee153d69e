// The global engine state and its front ends: the input and plugin lists, the mouse setter, the
// sound preferences, the developer-tool front ends, replay records, the version, URLs.
#include <gtest/gtest.h>

#include "EngineTestSupport.h"
#include "core/Trace.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/PmVersion.h"
#include "pebblemint/system/frontEnds/BitmapLogFrontEnd.h"
#include "pebblemint/system/frontEnds/ConsoleFrontEnd.h"
#include "pebblemint/system/frontEnds/LogFrontEnd.h"
#include "pebblemint/system/frontEnds/WatchFrontEnd.h"
#include "pebblemint/system/replay/CodeValuePair.h"
#include "pebblemint/system/replay/MouseRecord.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmSave.h"
#include "pebblemint/util/PmStringUtil.h"
#include "platform/system/System.h"

using namespace enginetest;

namespace {

// Adds nothing but a class name of its own, which is what the plugin list compares when it decides
// whether a plugin is already there.
class OtherTweenManager : public PmTweenManager {
  PM_CLASS(OtherTweenManager)
};

// Starts each test from the reset globals. PmG::vcr, sound and plugins are null until startGame
// runs, so tests that use them call it first.
class FrontEnds : public EngineTest {};

}  // namespace

PM_CLASS_DEF(OtherTweenManager, PmTweenManager, "enginetest.OtherTweenManager")

TEST_F(FrontEnds, InitListsTheInputManagersAndMakesTheFrontEnds) {
  startGame();
  auto& list = PmG::inputs->list;
  ASSERT_EQ(list.size(), 4u);
  // The list order is also the order of the update passes. asObject gives the object behind the
  // interface, so its address can be compared with the typed globals.
  EXPECT_EQ(list[0]->asObject(), PmG::keys.get());
  EXPECT_EQ(list[1]->asObject(), PmG::mouse.get());
  EXPECT_EQ(list[2]->asObject(), PmG::touches.get());
  EXPECT_EQ(list[3]->asObject(), PmG::gamepads.get());
  EXPECT_TRUE(PmG::vcr && PmG::sound && PmG::plugins);
  EXPECT_TRUE(PmG::renderTile);
  EXPECT_FALSE(PmG::renderBlit);
  // startGame passes zoom 3, which makes the 320 × 180 game fill the 960 × 540 stage.
  EXPECT_EQ(PmG::initialZoom, 3);
  EXPECT_EQ(PmCamera::defaultZoom, 3);
  EXPECT_EQ(PmG::save->name, "pebblemint");
  EXPECT_FALSE(PmG::get_onMobile());
  EXPECT_EQ(PmG::get_state(), game->_state.get());
}

TEST_F(FrontEnds, InputListRefusesASecondManagerOfTheSameClassAndRunsItsPasses) {
  startGame();
  auto second = pm::make<PmMouse>();
  EXPECT_EQ(PmG::inputs->add(second), second);  // returned, not listed
  EXPECT_EQ(PmG::inputs->list.size(), 4u);
  // Replacing the listed mouse keeps its place and destroys the old one through the setter.
  auto old = PmG::mouse;
  EXPECT_EQ(PmG::set_mouse(second), second);
  EXPECT_EQ(PmG::inputs->list[1]->asObject(), second.get());
  EXPECT_EQ(PmG::mouse, second);
  // The replaced mouse must have taken its handler off the signal; otherwise the next game start
  // would call a destroyed object.
  EXPECT_FALSE(PmG::signals->gameStarted->has(pm::bind(old.get(), &PmMouse::onGameStart)));
  // A mouse that is not listed cannot be replaced.
  auto stray = pm::make<PmMouse>();
  EXPECT_EQ(PmG::inputs->replace(stray, pm::make<PmMouse>()), nullptr);
  // Drops the engine's own managers so that only the logging ones answer, then forgets what
  // startGame logged.
  PmG::inputs->list.clear();
  events().clear();
  auto a = pm::make<LoggingInput>("a");
  PmG::inputs->add(a);
  PmG::inputs->add(pm::make<LoggingInput>("b"));  // same class name: refused
  PmG::inputs->update();
  PmG::inputs->onFocus();
  PmG::inputs->onFocusLost();
  PmG::inputs->onStateSwitch();
  // The pass resets the managers only while this flag is on, so the two switches around this line
  // leave a single "a.reset" in the log.
  PmG::inputs->resetOnStateSwitch = false;
  PmG::inputs->onStateSwitch();
  PmG::inputs->destroy();
  EXPECT_EQ(events(), (std::vector<std::string>{"a.update", "a.onFocus", "a.onFocusLost", "a.reset", "a.destroy"}));
  // destroy reaches the manager but does not empty the list.
  EXPECT_EQ(PmG::inputs->list.size(), 1u);
  // Was never listed, so no pass over the list would destroy it.
  stray->destroy();
  old = nullptr;
}

TEST_F(FrontEnds, PluginListHoldsTheTimerThenTheTweenManager) {
  startGame();
  auto& p = *PmG::plugins;
  ASSERT_EQ(p.list.size(), 2u);
  EXPECT_EQ(p.list[0], pm::Ref<PmBasic>(PmTimer::globalManager));
  EXPECT_EQ(p.list[1], pm::Ref<PmBasic>(PmTween::globalManager));
  // Invisible plugins are passed over when drawing; these two managers only need the update pass.
  EXPECT_FALSE(PmTimer::globalManager->visible);
  EXPECT_FALSE(PmTween::globalManager->visible);
  auto another = pm::make<PmTweenManager>();
  // add hands back its argument even when it refuses it, so only the list size tells that nothing
  // was added.
  EXPECT_EQ(p.add(another), another);
  EXPECT_EQ(p.list.size(), 2u);
  // A subclass has a class name of its own and is listed.
  auto other = p.add(pm::make<OtherTweenManager>());
  EXPECT_EQ(p.list.size(), 3u);
  EXPECT_EQ(p.get(PmTweenManager::staticClass()), pm::Ref<PmBasic>(PmTween::globalManager));
  // Takes out each plugin that is an instance of the class: the list goes from three entries to
  // one, the timer manager, and a second call finds nothing.
  EXPECT_TRUE(p.removeType(PmTweenManager::staticClass()));  // the subclass goes too
  EXPECT_FALSE(p.removeType(PmTweenManager::staticClass()));
  EXPECT_EQ(p.list.size(), 1u);
  EXPECT_EQ(p.remove(pm::Ref<PmBasic>(another)), pm::Ref<PmBasic>(another));  // not listed: nothing
  EXPECT_EQ(p.list.size(), 1u);
  // Neither of these is in the list any more, so the clean-up in resetEngineGlobals would miss
  // them.
  another->destroy();
  other->destroy();
}

TEST_F(FrontEnds, PluginPassesTestTheirFlags) {
  startGame();
  PmG::plugins->list.clear();
  auto a = PmG::plugins->add(pm::make<LoggingPlugin>("a"));
  // A state serves as the second plugin because another LoggingPlugin would have the same class
  // name and be refused.
  auto b = PmG::plugins->add(pm::make<LoggingState>("b"));
  a->active = false;
  b->exists = false;
  PmG::plugins->update(0.1);
  PmG::plugins->draw();
  // "state.create" was logged by startGame. An inactive plugin misses update but is still drawn;
  // one that does not exist misses both.
  EXPECT_EQ(events(), (std::vector<std::string>{"state.create", "a.draw"}));
}

TEST_F(FrontEnds, SoundReadsTheSavedVolumeAndMuteAndKeepsItsDefaultsWithoutASave) {
  struct Case {
    pm::Dynamic volume, mute;
    bool bound;
    double expectVolume;
    bool expectMuted;
  };
  // Numbers are clamped to 0..1, so 7 gives 1 and -2 gives 0. Missing values and values of the
  // wrong type give volume 1, not muted. The last row stores good values but has no bound save, so
  // they are not seen.
  const Case cases[] = {
      {0.4, true, true, 0.4, true},       {pm::Dynamic(), pm::Dynamic(), true, 1, false},
      {7, false, true, 1, false},         {-2, pm::Dynamic(), true, 0, false},
      {"loud", "yes", true, 1, false},    {0.4, true, false, 1, false},
  };
  for (const Case& c : cases) {
    auto store = platform::SharedObject::getLocal("pebblemint");
    // The values go into the store before the bind, and the sound front end is made last, because
    // it reads the save while it is constructed.
    store->dataObject()->set("volume", c.volume);
    store->dataObject()->set("mute", c.mute);
    PmG::save->bind("pebblemint");
    if (!c.bound) PmG::save->destroy();  // a failed bind leaves no record
    auto sound = pm::make<SoundFrontEnd>();
    EXPECT_DOUBLE_EQ(sound->get_volume(), c.expectVolume) << c.volume.toString();
    EXPECT_EQ(sound->muted, c.expectMuted) << c.mute.toString();
  }
  // The last row left the save unbound, so this one starts at volume 1 and not muted.
  auto sound = pm::make<SoundFrontEnd>();
  std::vector<double> heard;
  sound->volumeHandler = [&](double v) { heard.push_back(v); };
  sound->toggleMuted();
  sound->changeVolume(-0.25);  // unmutes, then lowers
  EXPECT_FALSE(sound->muted);
  // One call comes from muting, which reports 0, and one from changeVolume, which reports once
  // although it both unmutes and lowers.
  ASSERT_EQ(heard.size(), 2u);
  EXPECT_EQ(heard[0], 0);
}

TEST_F(FrontEnds, DebuggerKeepsItsFlagsAndPrecisionShapesDebugStrings) {
  auto& d = *PmG::debugger;
  EXPECT_EQ(d.precision, 3);
  EXPECT_EQ(d.toggleKeys, (std::vector<int32_t>{113, 192, 220}));
  int signalled = 0;
  // Both handlers share one counter; it stays at 0 because setting the flags here dispatches
  // neither signal.
  d.visibilityChanged->add([&] { ++signalled; });
  d.drawDebugChanged->add([&] { ++signalled; });
  EXPECT_TRUE(d.set_visible(true));
  EXPECT_TRUE(d.set_drawDebug(true));
  EXPECT_TRUE(d.visible && d.drawDebug);
  EXPECT_EQ(signalled, 0);
  EXPECT_EQ(d.addButton(PmHorizontalAlign::LEFT, nullptr, nullptr), nullptr);
  EXPECT_EQ(d.track(nullptr), nullptr);
  // 12.34567 is rounded to the given number of decimals. A negative precision counts as 0, so -2
  // gives 12 as well.
  const std::pair<int, const char*> cases[] = {{3, "(x: 12.346)"}, {0, "(x: 12)"}, {-2, "(x: 12)"}, {1, "(x: 12.3)"}};
  for (auto [precision, text] : cases) {
    d.precision = precision;
    EXPECT_EQ(PmStringUtil::getDebugString({LabelValuePair::weak("x", 12.34567)}), text) << precision;
  }
  // The other developer-tool front ends accept their calls.
  PmG::console->registerFunction("f", pm::Dynamic());
  PmG::watch->addQuick("q", 1);
  PmG::bitmapLog->clearAt();
  EXPECT_TRUE(PmG::console->autoPause && PmG::console->stepAfterCommand);
}

TEST_F(FrontEnds, LogRedirectionSilencesTracesAndPutsBackTheStandardFunction) {
  std::vector<std::string> lines;
  // The trace function is shared by the whole process, so the one found here is kept and put back
  // at the end.
  pm::TraceFunction previous = pm::setTraceFunction([&](const pm::Dynamic& v, const pm::PosInfos*) {
    lines.push_back(v.toString());
  });
  auto log = pm::make<LogFrontEnd>();  // records the function in force now
  // Installed after the log front end recorded its function. If switching redirection off brought
  // back this one, "other" would appear in place of "back".
  pm::setTraceFunction([&](const pm::Dynamic&, const pm::PosInfos*) { lines.push_back("other"); });
  log->set_redirectTraces(true);
  // Switching on twice must not make the silent function the one that is restored later.
  log->set_redirectTraces(true);
  pm::PosInfos pos{"F.cpp", 1, {pm::Dynamic(1), pm::Dynamic("x")}};
  pm::trace("silent", &pos);
  pm::trace("silent too");
  EXPECT_TRUE(lines.empty());
  log->set_redirectTraces(false);
  pm::trace("back");
  EXPECT_EQ(lines, (std::vector<std::string>{"back"}));
  EXPECT_FALSE(log->redirectTraces);
  // The lambdas hold `lines` by reference, so leaving one installed would let later traces write
  // to a vector that is gone.
  pm::setTraceFunction(previous);
}

TEST_F(FrontEnds, VcrShowsAndHidesTheSystemCursorOnce) {
  startGame();
  // Starts from a hidden cursor so that a call that shows it can be noticed.
  platform::Mouse::hide();
  auto& vcr = *PmG::vcr;
  vcr.resume();  // not paused: leaves the cursor alone
  EXPECT_FALSE(platform::Mouse::visible());
  vcr.pause();
  EXPECT_TRUE(platform::Mouse::visible());
  // Hidden by hand while still paused, so a second pause that showed the cursor again would be
  // caught.
  platform::Mouse::hide();
  vcr.pause();  // already paused
  EXPECT_FALSE(platform::Mouse::visible());
  vcr.resume();
  EXPECT_FALSE(vcr.paused);
  // With the system cursor in use by the engine mouse, only the flag changes.
  PmG::mouse->useSystemCursor = true;
  vcr.pause();
  EXPECT_FALSE(platform::Mouse::visible());
  EXPECT_TRUE(vcr.paused);
  vcr.resume();
  // Cursor visibility outlives the test, so it is put back.
  platform::Mouse::show();
  MouseRecord m(10, 20, 2, -1);
  CodeValuePair k(65, 1);
  EXPECT_EQ(m.button, 2);
  EXPECT_EQ(k.code, 65);
}

TEST_F(FrontEnds, VersionText) {
  EXPECT_EQ(PmG::VERSION.toString(), "Pebblemint 4.3.0");
  PmVersion::sha = "0123456789";
  // Only the first seven characters of the hash are appended, after an @.
  EXPECT_EQ(PmG::VERSION.toString(), "Pebblemint 4.3.0@0123456");
  // resetEngineGlobals does not touch the hash, so it is cleared here for later tests.
  PmVersion::sha.clear();
}

TEST_F(FrontEnds, UrlsGetASchemeUnlessTheyHaveALowerCaseOne) {
  EXPECT_EQ(PmG::urlFor("http://a.b/c"), "http://a.b/c");
  EXPECT_EQ(PmG::urlFor("https://a.b"), "https://a.b");
  // The scheme check is case-sensitive: an upper-case scheme is not recognised and gets a second
  // one in front.
  EXPECT_EQ(PmG::urlFor("HTTPS://a.b"), "http://HTTPS://a.b");
  EXPECT_EQ(PmG::urlFor("a.b; rm -rf /"), "http://a.b; rm -rf /");
  PmG::openURL("a.b");  // the platform opens nothing
}

TEST_F(FrontEnds, ResetKeepsSizeAndRatesAndReseedsTheGenerator) {
  startGame();
  int32_t seed = PmG::random->initialSeed;
  int changed = 0;
  // A new random seed may happen to equal the first one, so three resets are tried and one
  // difference is enough.
  for (int i = 0; i < 3; ++i) {
    PmG::reset();
    changed += PmG::random->initialSeed != seed;
  }
  EXPECT_GT(changed, 0);
  EXPECT_EQ(PmG::width, 320);
  EXPECT_EQ(PmG::height, 180);
  EXPECT_EQ(PmG::updateFramerate, 60);
  EXPECT_EQ(PmG::worldDivisions, 6);
}

TEST_F(FrontEnds, ResetStateRequestsANewInstanceOfTheCurrentClass) {
  startGame();
  // Used only as an address to compare with; the frame below replaces this state.
  PmState* before = game->_state.get();
  PmG::resetState();
  EXPECT_NE(game->_requestedState.get(), before);
  EXPECT_TRUE(LoggingState::staticClass().isInstance(game->_requestedState.get()));
  frame(17);
  // One create comes from startGame and one from the requested instance, which the frame has made
  // current.
  EXPECT_EQ(count("state.create"), 2);
}

TEST_F(FrontEnds, FullscreenFollowsTheStageDisplayState) {
  startGame();
  EXPECT_FALSE(PmG::get_fullscreen());
  // Set on the stage and not through PmG, which shows that the getter reads the stage and keeps no
  // flag of its own.
  stage->setDisplayState(platform::StageDisplayState::FULL_SCREEN_INTERACTIVE);
  EXPECT_TRUE(PmG::get_fullscreen());
  PmG::set_fullscreen(false);
  EXPECT_EQ(stage->displayState(), platform::StageDisplayState::NORMAL);
  PmG::resizeWindow(640, 360);
  EXPECT_EQ(stage->stageWidth(), 640);
}
