// The title screen: presses that leave and those that do not, the attract cycle (two demos, then
// the intro), presses during a demo and its fades, the life of a demo match and its timers, the
// screen without stages, the hot keys, the menu-time achievement and the time scale.
#include <gtest/gtest.h>

#include <memory>

#include "TitleTestSupport.h"
#include "game/states/ControllerTestState.h"
#include "game/states/MainMenuState.h"
#include "game/glurbLevel/LevelEvent.h"
#include "pebblemint/PmBasic.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"
#include "pebblemint/graphics/frames/PmFrame.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/display/BitmapData.h"
#include "platform/sound/Sound.h"

namespace {

using titletest::TitleMenuTest;

class TitleTest : public TitleMenuTest {
 protected:
  TitleState* title = nullptr;
  void SetUp() override {
    TitleMenuTest::SetUp();
    title = open(pm::make<TitleState>());
  }
  // Runs until the time-out has built a demo and the fade has created it.
  void runToDemo() {
    while (!title->attractActive) frame();
    run(1.1);
  }
  void endDemoByMusic() {
    ASSERT_TRUE(PmG::sound->music->onComplete);
    PmG::sound->music->onComplete();
  }
  size_t activeCount() { return GlurbInputManager::get_activeInputs()->size(); }
};

TEST_F(TitleTest, JumpSwapOrStartLeaveForTheMainMenuAttackDoesNot) {
  press(0, InputButtons::AttackButton);
  frame();
  EXPECT_EQ(current(), title);
  for (auto button : {InputButtons::JumpButton, InputButtons::SwapButton, InputButtons::StartButton}) {
    title = open(pm::make<TitleState>());
    press(1, button);
    frame();
    auto* menu = currentAs<MainMenuState>();
    ASSERT_NE(menu, nullptr) << pm::enumName(button);
    EXPECT_FALSE(menu->_skipIntro);
    // Every known input navigates the menu.
    ASSERT_TRUE(GlurbInteractable::_inputs);
    EXPECT_EQ(GlurbInteractable::_inputs->size(), 2u);
  }
}

TEST_F(TitleTest, TwoDemosThenTheIntro) {
  EXPECT_EQ(title->attractCounter, 0);
  run(24.5);
  EXPECT_FALSE(title->attractActive);
  EXPECT_EQ(title->attractState, nullptr);
  run(0.6);
  // The first time-out: the demo is built, waiting hidden behind the fade.
  ASSERT_TRUE(title->attractActive);
  ASSERT_NE(title->attractState, nullptr);
  EXPECT_FALSE(title->attractState->active);
  EXPECT_FALSE(title->attractState->visible);
  EXPECT_EQ(activeCount(), 8u);
  for (const auto& source : *GlurbInputManager::get_activeInputs()) EXPECT_TRUE(source.input->isAttract());
  run(1.1);
  // At full black the demo match is created and runs inside the title.
  EXPECT_TRUE(title->attractState->active);
  EXPECT_TRUE(title->attractState->visible);
  EXPECT_EQ(title->attractState->charArray.size(), 8u);
  EXPECT_EQ(GameState::MAINSTATE, title->attractState);
  EXPECT_EQ(current(), title);

  endDemoByMusic();
  EXPECT_FALSE(title->attractActive);
  EXPECT_DOUBLE_EQ(title->attractTimer, TitleState::NEXT_ATTRACT_TIME);
  run(1.1);
  EXPECT_EQ(title->attractState, nullptr);
  // The active inputs fall back to every local input.
  EXPECT_EQ(activeCount(), 2u);

  // The countdown to the next demo started with the demo's end, not its fade.
  run(13.5);
  EXPECT_FALSE(title->attractActive);
  run(0.6);
  ASSERT_TRUE(title->attractActive);
  EXPECT_EQ(title->attractCounter, 2);
  run(1.1);
  endDemoByMusic();
  run(1.1);
  EXPECT_EQ(title->attractState, nullptr);
  run(13.5);
  EXPECT_EQ(current(), title);
  run(0.6);
  // The third time-out restarts the intro.
  EXPECT_NE(current(), title);
  EXPECT_EQ(currentAs<MainMenuState>(), nullptr);
  if (auto* next = currentAs<TitleState>()) {
    EXPECT_EQ(next->attractCounter, 0);
  }
}

TEST_F(TitleTest, APressEndsTheDemoAndOnlyASecondPressLeaves) {
  runToDemo();
  press(0, InputButtons::JumpButton);
  EXPECT_FALSE(title->attractActive);
  EXPECT_EQ(current(), title);
  run(1.1);
  EXPECT_EQ(title->attractState, nullptr);
  EXPECT_EQ(current(), title);
  press(0, InputButtons::StartButton);
  frame();
  EXPECT_NE(currentAs<MainMenuState>(), nullptr);
}

TEST_F(TitleTest, TwoPressesInOneStepEndTheDemoAndLeave) {
  runToDemo();
  players[0]->jumpPressed = true;
  players[1]->swapPressed = true;
  frame();
  releaseEdges();
  frame();
  EXPECT_NE(currentAs<MainMenuState>(), nullptr);
}

TEST_F(TitleTest, APressDuringTheFadeInStillCreatesTheDemoThenRemovesIt) {
  while (!title->attractActive) frame();
  run(0.5);
  press(0, InputButtons::JumpButton);
  EXPECT_FALSE(title->attractActive);
  run(0.6);
  // Full black of the first fade: the demo was created all the same.
  ASSERT_NE(title->attractState, nullptr);
  EXPECT_TRUE(title->attractState->active);
  run(0.5);
  EXPECT_EQ(title->attractState, nullptr);
  EXPECT_EQ(current(), title);
}

// Starts a stage delay the first time it is stepped, as a stage's `wait` does.
class DelayStarter : public PmBasic {
  PM_CLASS(DelayStarter)
 public:
  std::shared_ptr<int> fired = std::make_shared<int>(0);
  bool started = false;
  void update(double) override {
    if (started) return;
    started = true;
    auto count = fired;
    LevelEvent::delay(3, [count] { ++*count; });
  }
};
PM_CLASS_DEF(DelayStarter, PmBasic, "tests.DelayStarter")

// The demo's timers are its own: a delay its stage starts runs with the demo, and an ended demo is
// destroyed at once, its pending delays with it (they never reach into the destroyed stage).
TEST_F(TitleTest, AnEndedDemoIsDestroyedAtOnceWithItsPendingDelays) {
  runToDemo();
  pm::Ref<GameState> demo = title->attractState;
  ASSERT_NE(demo->ownTimers, nullptr);
  auto starter = pm::make<DelayStarter>();
  demo->add(starter);
  const size_t screenTimers = PmTimer::globalManager->_timers.size();
  const size_t demoTimers = demo->ownTimers->_timers.size();
  frame();
  ASSERT_TRUE(starter->started);
  // Listed with the demo, not with the screen's timers; outside the demo the global manager is back.
  EXPECT_EQ(demo->ownTimers->_timers.size(), demoTimers + 1);
  EXPECT_EQ(PmTimer::globalManager->_timers.size(), screenTimers);
  EXPECT_NE(PmTimer::globalManager, demo->ownTimers);
  run(3.1);
  EXPECT_EQ(*starter->fired, 1);

  // A second delay is pending when the demo ends.
  starter->started = false;
  frame();
  endDemoByMusic();
  run(1.1);
  EXPECT_EQ(title->attractState, nullptr);
  EXPECT_EQ(demo->level, nullptr);
  EXPECT_EQ(demo->ownTimers, nullptr);
  EXPECT_EQ(GameState::MAINSTATE, nullptr);
  run(3.1);
  EXPECT_EQ(*starter->fired, 1);
  EXPECT_EQ(current(), title);
}

TEST_F(TitleTest, LeavingDuringTheDemosFadeOutStopsItsMusicAndInputs) {
  runToDemo();
  pm::Ref<GameState> demo = title->attractState;
  pm::Ref<PmSound> music = PmG::sound->music;
  EXPECT_TRUE(music->onComplete);
  press(0, InputButtons::JumpButton);  // ends the demo: the fade out starts
  press(1, InputButtons::JumpButton);  // leaves before the demo's end has run
  frame();
  ASSERT_NE(currentAs<MainMenuState>(), nullptr);
  // What the demo's end would have done: no callback into the old title, the title music, every
  // local input active again; and the demo match is gone.
  EXPECT_FALSE(PmG::sound->music->onComplete);
  EXPECT_FALSE(PmG::sound->music->_paused);
  EXPECT_EQ(activeCount(), 2u);
  EXPECT_EQ(demo->level, nullptr);
  EXPECT_EQ(GameState::MAINSTATE, nullptr);
}

// A packed stage plays a music of its own, not the shared one: the demo ends with that music, and
// the demo's end stops and destroys it (it does not play on under the title).
TEST_F(TitleTest, ADemoOnAPackedStageEndsWithItsOwnMusicAndTakesItAlong) {
  installFixture("factory");
  LevelDataMap::_array = std::vector<pm::Ref<LevelData>>{LevelDataMap::loadPackedData("factory")};
  title = open(pm::make<TitleState>());
  runToDemo();
  pm::Ref<GameState> demo = title->attractState;
  ASSERT_NE(demo, nullptr);
  pm::Ref<PmSound> stageMusic = demo->stageMusic;
  ASSERT_NE(stageMusic, nullptr);
  EXPECT_NE(stageMusic, PmG::sound->music);
  EXPECT_TRUE(stageMusic->active);
  ASSERT_TRUE(stageMusic->onComplete);
  EXPECT_FALSE(PmG::sound->music->onComplete);
  stageMusic->onComplete();
  run(1.1);
  EXPECT_EQ(title->attractState, nullptr);
  EXPECT_EQ(demo->level, nullptr);
  EXPECT_FALSE(stageMusic->exists);
  EXPECT_FALSE(stageMusic->active);
  EXPECT_EQ(demo->stageMusic, nullptr);
  EXPECT_FALSE(PmG::sound->music->_paused);

  // Leaving during the next demo's fade out: its packed music goes as well.
  run(15.2);
  run(1.1);
  pm::Ref<PmSound> second = title->attractState ? title->attractState->stageMusic : nullptr;
  ASSERT_NE(second, nullptr);
  press(0, InputButtons::JumpButton);
  press(1, InputButtons::JumpButton);
  frame();
  ASSERT_NE(currentAs<MainMenuState>(), nullptr);
  EXPECT_FALSE(second->exists);
}

// The stage music is decoded for its match only, and an ended demo's stage files leave the asset
// library at once (the match itself lives on until the screen goes): demos do not pile up stage
// data. Files of other folders stay, a folder whose name merely starts the same way included.
TEST_F(TitleTest, AnEndedDemoLeavesNoneOfItsStagesFilesCached) {
  runToDemo();
  pm::Ref<GameState> demo = title->attractState;
  ASSERT_NE(demo, nullptr);
  const std::string folder = demo->levelSelect->folder;
  ASSERT_EQ(folder.back(), '/');
  auto& cache = platform::Assets::cache;
  auto cachedInFolder = [&] {
    size_t n = 0;
    for (const auto& entry : cache.sounds) n += entry.first.rfind(folder, 0) == 0;
    for (const auto& entry : cache.bitmaps) n += entry.first.rfind(folder, 0) == 0;
    return n;
  };
  ASSERT_TRUE(demo->stageMusic);
  EXPECT_GT(demo->stageMusic->get_length(), 0);
  EXPECT_EQ(cachedInFolder(), 0u);
  const std::string sibling = folder.substr(0, folder.size() - 1) + "lark/x.wav";
  cache.sounds[folder + "fanfare.wav"] = pm::make<platform::Sound>();
  cache.bitmaps[folder + "bg.png"] = platform::BitmapData::create(2, 2);
  cache.sounds[sibling] = pm::make<platform::Sound>();
  cache.sounds["assets/Sound/kept.wav"] = pm::make<platform::Sound>();
  endDemoByMusic();
  run(1.1);
  EXPECT_EQ(title->attractState, nullptr);
  EXPECT_EQ(demo->level, nullptr);
  EXPECT_EQ(cachedInFolder(), 0u);
  EXPECT_EQ(cache.sounds.count(sibling), 1u);
  EXPECT_EQ(cache.sounds.count("assets/Sound/kept.wav"), 1u);
  cache.removeSound(sibling);
  cache.removeSound("assets/Sound/kept.wav");
}

TEST_F(TitleTest, WithoutStagesTimeOutsOnlyCountAndTheThirdRestartsTheIntro) {
  LevelDataMap::reset();
  LevelDataMap::_array.emplace();
  title = open(pm::make<TitleState>());
  // Held so that a later screen cannot take its address (the intro may hand over to a new title).
  pm::Ref<TitleState> first(title);
  coretest::TraceCapture traces;
  run(25.5);
  EXPECT_EQ(title->attractCounter, 1);
  EXPECT_FALSE(title->attractActive);
  EXPECT_EQ(title->attractState, nullptr);
  EXPECT_EQ(traces.count("No stages: no attract demo"), 1);
  run(15.2);
  EXPECT_EQ(title->attractCounter, 2);
  EXPECT_EQ(current(), title);
  run(15.2);
  EXPECT_NE(current(), title);
}

TEST_F(TitleTest, HotKeys) {
  pressKeys({PmKey::C});
  pressKeys({PmKey::CONTROL, PmKey::C});
  pressKeys({PmKey::SHIFT, PmKey::C});
  EXPECT_EQ(current(), title);
  pressKeys({PmKey::ESCAPE});  // in a window: nothing
  EXPECT_EQ(current(), title);
  PmG::keys->updateKeyStates(PmKey::CONTROL, true);
  PmG::keys->updateKeyStates(PmKey::SHIFT, true);
  frame();
  pressKeys({PmKey::C});
  PmG::keys->updateKeyStates(PmKey::CONTROL, false);
  PmG::keys->updateKeyStates(PmKey::SHIFT, false);
  EXPECT_NE(currentAs<ControllerTestState>(), nullptr);
}

TEST_F(TitleTest, MenuTimeMarksTheAchievementAndTheTimeScaleStaysOne) {
  TitleState::noStartTime = 959.9;
  EXPECT_FALSE(LifetimeStats::get_Instance()->hasAchievement("1_23"));
  PmG::timeScale = 0.3;
  run(0.2);
  EXPECT_TRUE(LifetimeStats::get_Instance()->hasAchievement("1_23"));
  EXPECT_DOUBLE_EQ(PmG::timeScale, 1);
  // The count goes on in the main menu and is never reset by leaving.
  press(0, InputButtons::JumpButton);
  frame();
  const double before = TitleState::noStartTime;
  run(1);
  EXPECT_GT(TitleState::noStartTime, before + 0.9);
}

TEST_F(TitleTest, TheLogoFollowsTheLanguage) {
  EXPECT_STREQ(TitleState::logoForLanguage().path, TitleState::LOGO);
  EXPECT_EQ(TitleState::logoForLanguage().x, -2);
  EXPECT_EQ(TitleState::logoForLanguage().y, 46);
  for (int32_t i = 0; i < LocalizationStrings::languageCount; ++i) {
    LocalizationStrings::set_language(i);
    const std::string name = LocalizationStrings::languageName();
    const auto logo = TitleState::logoForLanguage();
    if (name == "Chinese (T)" || name == "Chinese (S)") {
      EXPECT_EQ(logo.frameWidth, 209) << name;
      EXPECT_EQ(logo.x, 55);
      EXPECT_EQ(logo.y, 30);
      EXPECT_EQ(logo.restY, 0);
    } else {
      EXPECT_EQ(logo.frameWidth, 324) << name;
      EXPECT_EQ(logo.restY, 10);
    }
  }
  LocalizationStrings::set_language(0);
}

}  // namespace

namespace {

// The logo sheets are 6 x 5 grids; the "shine" runs through them row by row.
TEST_F(TitleTest, TheLogoSheetIsCutRowByRow) {
  for (const char* id : {TitleState::LOGO}) {
    if (platform::Assets::exists(id)) continue;
    auto bitmap = platform::BitmapData::create(1944, 420, true, 0xFFFFFFFFu);
    auto graphic = PmG::bitmap->add(bitmap, false, std::string(id));
    graphic->persist = true;
    graphic->set_destroyOnNoUse(false);
  }
  title = open(pm::make<TitleState>());
  ASSERT_EQ(title->bigTitle->numFrames, 30);
  const auto& frames = *title->bigTitle->frames->frames;
  EXPECT_EQ(frames[5]->frame->x, 5 * 324);
  EXPECT_EQ(frames[5]->frame->y, 0);
  EXPECT_EQ(frames[6]->frame->x, 0);
  EXPECT_EQ(frames[6]->frame->y, 84);
  EXPECT_EQ(frames[29]->frame->y, 4 * 84);
  EXPECT_EQ(title->bigTitle->x, -2);
  EXPECT_EQ(title->bigTitle->y, 46);
}

}  // namespace
