// The intro's nineteen scenes on the real engine loop: for every scene the step in which it joins
// the intro, shows, names its successor and leaves, derived from its stamps (the clock advancing
// by the headless program's 16/17 ms frames) and the intro's queue rule; the member place of every
// scene on the first and on a later intro; positions, frames and alphas at chosen clock values;
// the pictures held only while a scene that shows them is alive and released when the intro ends;
// a skip by jump, swap or start in every scene, with no intro sound left playing; the title image
// by language, the sun's easing, and the picture files at their sizes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "../../pebblemint/core/EngineTestSupport.h"
#include "TestDirs.h"
#include "core/TraceCapture.h"
#include "game/GlurbSound.h"
#include "game/MenuMusic.h"
#include "game/glurbInput/Gamepad.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/states/IntroAnimationState.h"
#include "game/states/ScreenRoutes.h"
#include "game/states/intro/AngelDevilSequence.h"
#include "game/states/intro/ArenaSequence.h"
#include "game/states/intro/BeamBopSequence.h"
#include "game/states/intro/BombSequence.h"
#include "game/states/intro/ComicSequence.h"
#include "game/states/intro/ElementalSequence.h"
#include "game/states/intro/IntroAssetPaths.h"
#include "game/states/intro/JumpSequence.h"
#include "game/states/intro/JungleSequence.h"
#include "game/states/intro/KingKnightSequence.h"
#include "game/states/intro/NeonGenesisRudavorevovivaSequence.h"
#include "game/states/intro/PresentedBySequence.h"
#include "game/states/intro/RainbowSequence.h"
#include "game/states/intro/SecondJumpSequence.h"
#include "game/states/intro/SunSequence.h"
#include "game/states/intro/TeleSequence.h"
#include "game/states/intro/ThiefSequence.h"
#include "game/states/intro/WingWaveSequence.h"
#include "game/states/intro/WizSequence.h"
#include "game/states/intro/YeeHawSequence.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/devinput/FakeDeviceSource.h"

namespace {

// A stamp as seconds and frames of 1/60 s.
double st(int seconds, int frames) {
  return seconds + frames / 60.0;
}

// One scene of the chain: its class, the clock at which it shows, names its successor (none: the
// arena; "at construction": the neon genesis scene) and ends (strictly after, but the wing and wave
// scene ends at its last stamp).
struct Row {
  const char* name;
  std::function<bool(pm::Object*)> is;
  std::function<pm::Ref<AnimSequence>()> make;
  double show;
  std::optional<double> names;
  double end;
  bool endsAtStamp = false;
  bool namesAtConstruction = false;
};

template <typename T>
std::function<bool(pm::Object*)> is() {
  return [](pm::Object* o) { return dynamic_cast<T*>(o) != nullptr; };
}
template <typename T>
std::function<pm::Ref<AnimSequence>()> make() {
  return [] { return pm::Ref<AnimSequence>(pm::make<T>()); };
}

const std::vector<Row>& chain() {
  static const std::vector<Row> rows = {
      {"presented-by", is<PresentedBySequence>(), make<PresentedBySequence>(), -2.5, -0.5, 0.0},
      {"sun", is<SunSequence>(), make<SunSequence>(), 0, st(5, 4), st(5, 9)},
      {"jungle", is<JungleSequence>(), make<JungleSequence>(), st(5, 14), st(6, 35), st(6, 42)},
      {"comic", is<ComicSequence>(), make<ComicSequence>(), st(6, 42), st(8, 18), st(8, 23)},
      {"king and knight", is<KingKnightSequence>(), make<KingKnightSequence>(), st(8, 30), st(11, 0),
       st(12, 13)},
      {"elemental", is<ElementalSequence>(), make<ElementalSequence>(), st(12, 13), st(13, 0), st(13, 20)},
      {"jump", is<JumpSequence>(), make<JumpSequence>(), st(13, 19), st(13, 19), st(14, 27)},
      {"teleport", is<TeleSequence>(), make<TeleSequence>(), st(14, 27), st(14, 27), st(15, 44)},
      {"angel and devil", is<AngelDevilSequence>(), make<AngelDevilSequence>(), st(15, 44), st(15, 44),
       st(17, 34)},
      {"yee-haw", is<YeeHawSequence>(), make<YeeHawSequence>(), st(17, 34), st(17, 34), st(20, 44)},
      {"wizard", is<WizSequence>(), make<WizSequence>(), st(20, 44), st(25, 0), st(25, 17)},
      {"second jump", is<SecondJumpSequence>(), make<SecondJumpSequence>(), st(25, 17), st(25, 17),
       st(26, 50)},
      {"rainbow", is<RainbowSequence>(), make<RainbowSequence>(), st(26, 50), st(26, 50), st(27, 52)},
      {"beam and bop", is<BeamBopSequence>(), make<BeamBopSequence>(), st(27, 52), st(27, 52), st(28, 59)},
      {"bomb", is<BombSequence>(), make<BombSequence>(), st(28, 59), st(30, 41), st(31, 30)},
      {"neon genesis", is<NeonGenesisRudavorevovivaSequence>(), make<NeonGenesisRudavorevovivaSequence>(),
       st(31, 31), std::nullopt, st(32, 38), false, true},
      {"wing and wave", is<WingWaveSequence>(), make<WingWaveSequence>(), st(32, 38), st(34, 41), st(35, 32),
       true},
      {"thief", is<ThiefSequence>(), make<ThiefSequence>(), st(35, 32), st(35, 32), st(37, 20)},
      {"arena", is<ArenaSequence>(), make<ArenaSequence>(), st(37, 20), std::nullopt, st(42, 0)},
  };
  return rows;
}

// Stands for the title screen.
class IntroTitle : public PmState {
  PM_CLASS(IntroTitle)
 public:
  void construct() { PmState::construct(); }
};
PM_CLASS_DEF(IntroTitle, PmState, "tests.IntroTitle")

const std::string INTRO_FOLDER = "assets/ui/Intro Animation/";
bool isIntroPicture(const std::string& key) {
  return key.rfind(INTRO_FOLDER, 0) == 0;
}

}  // namespace

class IntroSequences : public enginetest::EngineTest {
 protected:
  devtest::FakeDeviceSource devices;
  int titleRequests = 0;
  int frameCount = 0;
  std::optional<coretest::TraceCapture> traces;  // while a test runs

  void SetUp() override {
    EngineTest::SetUp();
    IntroAnimationState::resetClock();
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    devices.dirMissing = true;
    Gamepad_setDeviceSource(&devices, "/fake/input");
    ScreenRoutes::overrides.title = [this] {
      ++titleRequests;
      return pm::make<IntroTitle>();
    };
    LocalizationStrings::readLanguageData();
    LocalizationStrings::set_language(0);
    traces.emplace();
  }
  void TearDown() override {
    traces.reset();
    ScreenRoutes::overrides.title = nullptr;
    GlurbInputManager::shutdown();
    Gamepad_setDeviceSource(nullptr);
    IntroAnimationState::resetClock();
    MenuMusic::clear();
    platform::Assets::setRoot("");
    EngineTest::TearDown();
  }

  void startIntro() {
    stage = pm::make<platform::Stage>(960, 540);
    game = pm::make<PmGame>(320, 180, &IntroAnimationState::staticClass(), 3.0, 60, 60, true, false);
    game->getTimer = [this] { return clock; };
    GlurbInputManager::initialize();
    stage->addChild(*game);
    frameCount = 0;
  }
  void restart() {
    GlurbInputManager::shutdown();
    enginetest::resetEngineGlobals();
    IntroAnimationState::resetClock();
    titleRequests = 0;
    game = nullptr;
    stage = nullptr;
  }
  // One frame as the headless program steps: 16 or 17 ms, 1/60 s on average.
  void headlessFrame() {
    const int ms =
        static_cast<int>(std::lround((frameCount + 1) * 1000.0 / 60) - std::lround(frameCount * 1000.0 / 60));
    ++frameCount;
    frame(ms);
  }
  IntroAnimationState* intro() { return dynamic_cast<IntroAnimationState*>(game->_state.get()); }
  // The live scene of that class (a failure when there is none).
  template <typename T>
  T* scene() {
    if (intro())
      for (int32_t i = 0; i < intro()->length; ++i)
        if (auto* s = dynamic_cast<T*>(intro()->memberAt(i).get())) return s;
    throw std::runtime_error(std::string("no live scene ") + typeid(T).name());
  }
  // The graphics keys that the intro's live scenes show.
  std::set<std::string> shownKeys() {
    std::set<std::string> keys;
    if (!intro()) return keys;
    for (int32_t i = 0; i < intro()->length; ++i) {
      auto* s = dynamic_cast<AnimSequence*>(intro()->memberAt(i).get());
      if (!s) continue;
      auto collect = [&](AnimSequence* seq) {
        for (int32_t j = 0; j < seq->length; ++j)
          if (auto* sprite = dynamic_cast<PmSprite*>(seq->memberAt(j).get()))
            if (sprite->graphic && sprite->graphic->key) keys.insert(*sprite->graphic->key);
      };
      collect(s);
      if (s->next) collect(s->next.get());
      if (s->next && s->next->next) collect(s->next->next.get());
    }
    return keys;
  }
  std::vector<std::string> cachedIntroPictures() {
    std::vector<std::string> out;
    for (const auto& [key, graphic] : PmG::bitmap->_cache)
      if (isIntroPicture(key)) out.push_back(key);
    for (const auto& [key, bitmap] : platform::Assets::cache.bitmaps)
      if (isIntroPicture(key)) out.push_back("asset library: " + key);
    return out;
  }
  void key(const char* name, bool down) { PmG::keys->updateKeyStates(PmKey::fromString(name), down); }
};

// Which chain row a member is.
static int rowOf(pm::Object* o) {
  for (size_t i = 0; i < chain().size(); ++i)
    if (chain()[i].is(o)) return static_cast<int>(i);
  return -1;
}

// The steps of every scene on the first intro (from the presented-by scene) and on a later one
// (from the sun scene), against the stamps and the queue rule; with the member places of the table
// of places, and the pictures cached only while a live scene shows them.
TEST_F(IntroSequences, EveryScenesStepsFollowItsStampsOnTheFirstAndOnALaterIntro) {
  for (const bool first : {true, false}) {
    SCOPED_TRACE(first ? "first intro" : "later intro");
    restart();
    if (!first) IntroAnimationState::_skipPresented = true;
    startIntro();
    const int f0 = first ? 0 : 1;
    const size_t n = chain().size();
    std::vector<int> join(n, -2), shown(n, -2), left(n, -2), place(n, -1);
    std::vector<double> clocks;
    int titleStep = -1;
    join[static_cast<size_t>(f0)] = -1;
    std::vector<std::string> strayPictures;
    for (int k = 0; k < 3000 && titleStep < 0; ++k) {
      headlessFrame();
      clocks.push_back(IntroAnimationState::animTimer);
      if (titleRequests > 0) titleStep = k;
      std::vector<bool> present(n, false);
      for (int32_t i = 0; i < intro()->length; ++i) {
        auto* s = dynamic_cast<AnimSequence*>(intro()->memberAt(i).get());
        if (!s) continue;
        const int r = rowOf(s);
        ASSERT_GE(r, 0);
        present[static_cast<size_t>(r)] = true;
        if (join[static_cast<size_t>(r)] == -2) join[static_cast<size_t>(r)] = k;
        if (place[static_cast<size_t>(r)] < 0) place[static_cast<size_t>(r)] = i;
        const bool visible = dynamic_cast<NeonGenesisRudavorevovivaSequence*>(s)
                                 ? s->visible && s->memberAt(0)->visible
                                 : s->visible;
        if (visible && shown[static_cast<size_t>(r)] == -2) shown[static_cast<size_t>(r)] = k;
      }
      for (size_t r = 0; r < n; ++r)
        if (!present[r] && join[r] != -2 && left[r] == -2) left[r] = k;
      const std::set<std::string> keys = shownKeys();
      for (const auto& key : cachedIntroPictures())
        if (!keys.count(key) && key.rfind("asset library: ", 0) != 0) strayPictures.push_back(key);
    }
    ASSERT_GE(titleStep, 0) << "the intro never ended";
    EXPECT_EQ(strayPictures, std::vector<std::string>{}) << "pictures of scenes that have left";

    auto stepAt = [&](double stamp, bool strict) {
      for (size_t k = 0; k < clocks.size(); ++k)
        if (strict ? clocks[k] > stamp : clocks[k] >= stamp) return static_cast<int>(k);
      return -1;
    };
    // The expected steps, scene by scene, from the stamps and the queue rule.
    std::vector<int> eJoin(n, -2), eShow(n, -2), eLeft(n, -2), eName(n, -2);
    for (size_t r = static_cast<size_t>(f0); r < n; ++r) {
      const Row& row = chain()[r];
      const bool opening = r == static_cast<size_t>(f0);
      if (opening)
        eJoin[r] = -1;
      else if (r == static_cast<size_t>(f0) + 1)
        eJoin[r] = eName[r - 1];
      else
        eJoin[r] = std::max(eName[r - 1], eLeft[r - 2] + 1);
      const int firstUpdate = opening ? 0 : eJoin[r] + 1;
      eShow[r] = std::max(stepAt(row.show, false), firstUpdate);
      if (row.names)
        eName[r] = std::max(stepAt(*row.names, false), firstUpdate);
      else if (row.namesAtConstruction)
        eName[r] = eJoin[r];
      const int finish = std::max(stepAt(row.end, !row.endsAtStamp), firstUpdate);
      eLeft[r] = opening ? finish : std::max(finish, eLeft[r - 1] + 1);
      SCOPED_TRACE(row.name);
      EXPECT_EQ(join[r], eJoin[r]) << "joins";
      EXPECT_EQ(shown[r], eShow[r]) << "shows";
      // Scenes alternate between two places; on a later intro the sun takes place 0.
      EXPECT_EQ(place[r], static_cast<int>((r - static_cast<size_t>(f0)) % 2)) << "place";
      if (r + 1 < n) {
        EXPECT_EQ(left[r], eLeft[r]) << "leaves";
      }
    }
    // The arena, the last scene, ends the intro: the title is asked for in the step it finishes.
    EXPECT_EQ(titleStep, eLeft[n - 1]);
    EXPECT_EQ(left[n - 1], -2) << "the last scene stays drawn until the switch";
    if (!first) {
      EXPECT_EQ(join[0], -2) << "no presented-by scene on a later intro";
    }
    EXPECT_TRUE(PmG::fixedTimestep);
    headlessFrame();  // the switch: every intro picture goes
    EXPECT_EQ(cachedIntroPictures(), std::vector<std::string>{});
    EXPECT_EQ(traces->lines(), std::vector<std::string>{}) << "no trace line during the intro";
    traces->clear();
  }
}

// Each scene alone, its clock jumping from before its first stamp to exactly its last: the steps
// run one per call and none is skipped (the sun's first step lets the call go on, the neon genesis
// scene shows one still per call), the successor is named exactly once, and at exactly the last
// stamp the scene has not finished (the wing and wave scene has: it ends at its stamp); a clock
// just past it finishes every scene.
TEST_F(IntroSequences, AClockJumpRunsEveryStepOnePerCallAndTheLastStampIsExclusive) {
  startIntro();
  struct Steps {
    int32_t count;          // one-time steps in all
    int32_t firstCall = 1;  // steps done by the first call
  };
  const std::vector<Steps> steps = {{3}, {6, 2}, {4}, {3}, {6}, {2}, {1}, {1}, {1}, {1},
                                    {3}, {1},    {1}, {1}, {6}, {7}, {2}, {1}, {4}};
  ASSERT_EQ(steps.size(), chain().size());
  for (size_t r = 0; r < chain().size(); ++r) {
    const Row& row = chain()[r];
    SCOPED_TRACE(row.name);
    pm::Ref<AnimSequence> s = row.make();
    int named = 0;
    if (s->next) {  // named at construction
      ++named;
      s->next->destroy();
      s->next = nullptr;
    }
    IntroAnimationState::animTimer = row.show - 1;
    s->update(0);
    EXPECT_EQ(s->_segmentCounter, 0);
    IntroAnimationState::animTimer = row.end;
    for (int32_t call = 1; call <= steps[r].count + 2; ++call) {
      s->update(0);
      EXPECT_EQ(s->_segmentCounter, std::min(steps[r].count, call - 1 + steps[r].firstCall))
          << "call " << call;
      if (s->next) {
        ++named;
        s->next->destroy();
        s->next = nullptr;
      }
    }
    EXPECT_EQ(named, row.names || row.namesAtConstruction ? 1 : 0);
    if (auto* arena = dynamic_cast<ArenaSequence*>(s.get())) {
      EXPECT_EQ(arena->_uppercut->animation->get_name(), std::optional<std::string>("hop"));
    }
    if (auto* king = dynamic_cast<KingKnightSequence*>(s.get())) {
      EXPECT_EQ(king->_bg->animation->get_name(), std::optional<std::string>("shift"));
      EXPECT_EQ(king->_bigKnight->animation->get_name(), std::optional<std::string>("milady"));
    }
    EXPECT_EQ(s->finished, row.endsAtStamp);
    IntroAnimationState::animTimer = std::nextafter(row.end, 100.0);
    s->update(0);
    EXPECT_TRUE(s->finished);
    s->destroy();
  }
}

// Positions, alphas and frames at chosen clock values, from the scenes' formulas with the clock
// value of that step.
TEST_F(IntroSequences, PositionsFramesAndAlphasFollowTheClock) {
  startIntro();
  struct Probe {
    double at;
    std::function<void(double t)> check;
  };
  auto frameOf = [](PmSprite* s) { return s->animation->frameIndex; };
  const double H = 180;
  const std::vector<Probe> probes = {
      {-2.3,
       [&](double t) { EXPECT_DOUBLE_EQ(scene<PresentedBySequence>()->_cover->alpha, 1 - (t + 2.5) / 0.5); }},
      {-0.8,
       [&](double t) {
         EXPECT_DOUBLE_EQ(scene<PresentedBySequence>()->_presented->alpha, 1 - (t + 1) / 0.5);
       }},
      {-0.2,
       [&](double t) {
         auto* p = scene<PresentedBySequence>();
         EXPECT_DOUBLE_EQ(p->_zandrelSprite->alpha, 1 - (t + 0.5) / 0.5);
         EXPECT_EQ(p->_presented->alpha, 0);
         EXPECT_FALSE(scene<SunSequence>()->visible);  // named at -0.5, drawn from 0
       }},
      {0.5,
       [&](double) {
         auto* s = scene<SunSequence>();
         EXPECT_EQ(s->_sunSprite->x, 160);
         EXPECT_EQ(s->_sunSprite->y, 90);
         EXPECT_EQ(frameOf(s->_sunSprite.get()), 0);
       }},
      {2.0, [&](double) { EXPECT_EQ(frameOf(scene<SunSequence>()->_sunSprite.get()), 12); }},
      {3.0,
       [&](double t) {
         EXPECT_DOUBLE_EQ(scene<SunSequence>()->_spaceBG->x,
                          -518 * (t - st(2, 21)) / (st(3, 43) - st(2, 21)));
       }},
      {4.0,
       [&](double) {
         auto* s = scene<SunSequence>();
         EXPECT_EQ(s->_spaceBG->x, -518);
         EXPECT_FALSE(s->_sunSprite->visible);
         EXPECT_TRUE(s->_bigRivid->visible && s->_bigSun->visible);
         EXPECT_GT(s->_bigRivid->scale->x, 1);
         EXPECT_LT(s->_bigSun->scale->x, 1);
       }},
      {5.3,
       [&](double t) {
         EXPECT_DOUBLE_EQ(scene<JungleSequence>()->_tinySun->y,
                          27 * (t - st(5, 14)) / (st(5, 36) - st(5, 14)));
       }},
      {6.0,
       [&](double t) {
         auto* j = scene<JungleSequence>();
         const double d = (t - st(5, 36)) * 22 * 25;
         EXPECT_DOUBLE_EQ(j->_beetle->x, d - 372);
         EXPECT_DOUBLE_EQ(j->_beetle->y, 118 - d);
         EXPECT_DOUBLE_EQ(j->_beetleWipe->x, std::min(0.0, d - 372 + d - 320));
         EXPECT_EQ(j->_tinySun->y, 27);
         EXPECT_EQ(j->_fireFlies.size(), 8u);
         for (const auto& fly : j->_fireFlies) EXPECT_EQ(std::abs(fly->velocity->x), 10);
       }},
      {8.2, [&](double) { EXPECT_EQ(frameOf(scene<ComicSequence>()->_comicFrames.get()), 8); }},
      {8.95,
       [&](double t) {
         auto* k = scene<KingKnightSequence>();
         const double d = (t - st(8, 52)) * 30 * 8;
         EXPECT_DOUBLE_EQ(k->_leftBlob->x, 103 - d);
         EXPECT_DOUBLE_EQ(k->_rightBlob->x, 286 + d);
         EXPECT_EQ(k->_kingSlam->alpha, 1);
         EXPECT_EQ(k->_bigKing->y, -19);  // the drop has ended
       }},
      {9.12,
       [&](double t) {
         auto* k = scene<KingKnightSequence>();
         EXPECT_DOUBLE_EQ(k->_leftBlob->alpha, 1 - (t - st(9, 4)) / (st(9, 10) - st(9, 4)));
         EXPECT_DOUBLE_EQ(k->_kingSlam->alpha, k->_leftBlob->alpha);
       }},
      {9.8,
       [&](double t) {
         auto* k = scene<KingKnightSequence>();
         const double e = (t - st(9, 23)) * 30;
         EXPECT_DOUBLE_EQ(k->_bigKing->x, 130 - 16 * e);
         EXPECT_DOUBLE_EQ(k->_knightBack->x, 14 * e - 102);
         EXPECT_EQ(k->_leftBlob->alpha, 0);
       }},
      {11.5,
       [&](double t) {
         auto* k = scene<KingKnightSequence>();
         const double e = (t - st(10, 43)) * 30;
         EXPECT_DOUBLE_EQ(k->_bigKnight->x, 320 - 16 * e);
         EXPECT_DOUBLE_EQ(k->_kingBack->x, 14 * e - 102);
         EXPECT_EQ(frameOf(k->_bg.get()), 15);      // "shift" has run through
         EXPECT_GE(frameOf(k->_bigKing.get()), 4);  // sparkling since the slam ended
       }},
      {st(12, 13) + 0.5,
       [&](double t) {
         auto* e = scene<ElementalSequence>();
         const double f = (t - st(12, 13)) * 60;
         EXPECT_DOUBLE_EQ(e->_wave->x, std::min(99.0, 7 * f - 120));
         EXPECT_DOUBLE_EQ(e->_flame->x, std::max(97.0, 456 - 11 * f));
         EXPECT_DOUBLE_EQ(e->_stone->x, std::min(100.0, 11 * f - 329));
         EXPECT_NEAR(e->_wave->x, 90, 0.5);
       }},
      {13.1,
       [&](double) {
         auto* e = scene<ElementalSequence>();
         EXPECT_EQ(e->_wave->x, 99);
         EXPECT_EQ(e->_flame->x, 97);
         EXPECT_EQ(e->_stone->x, 100);
         EXPECT_TRUE(e->_zzz->visible);
       }},
      {13.4,
       [&](double) {
         auto* j = scene<JumpSequence>();
         for (PmSprite* s : {j->_bunny.get(), j->_lightning.get(), j->_puddle.get()})
           EXPECT_EQ(frameOf(s), 1);
       }},
      {14.4,
       [&](double) {
         auto* j = scene<JumpSequence>();
         for (PmSprite* s : {j->_bunny.get(), j->_lightning.get(), j->_puddle.get()}) {
           EXPECT_EQ(frameOf(s), 0);
           EXPECT_EQ(s->acceleration->y, 150);
         }
       }},
      {st(14, 27) + 0.01, [&](double) { EXPECT_EQ(frameOf(scene<TeleSequence>()->_teleport.get()), 4); }},
      {15.7, [&](double) { EXPECT_EQ(frameOf(scene<TeleSequence>()->_teleport.get()), 27); }},
      {17.52, [&](double) { EXPECT_EQ(frameOf(scene<AngelDevilSequence>()->_splitFrames.get()), 60); }},
      {20.7,
       [&](double) {
         auto* y = scene<YeeHawSequence>();
         EXPECT_GT(frameOf(y->_bebopText.get()), 60);
         EXPECT_LT(frameOf(y->_bebopText.get()), 122);  // never reaches its last frame
       }},
      {23.8,
       [&](double t) {
         auto* w = scene<WizSequence>();
         EXPECT_DOUBLE_EQ(w->_bigSand->y, H * (1 - (t - st(23, 35)) / (st(24, 5) - st(23, 35))));
         EXPECT_EQ(frameOf(w->_wizFrames.get()), 54);  // "cast" followed "others"
       }},
      {24.5,
       [&](double t) {
         auto* w = scene<WizSequence>();
         const double f = (t - st(24, 5)) / (st(25, 0) - st(24, 5));
         EXPECT_DOUBLE_EQ(w->_bigSand->y, H * f);
         EXPECT_DOUBLE_EQ(w->_jumpBG->y, H * (f - 1));
       }},
      {25.1,
       [&](double) {
         auto* w = scene<WizSequence>();
         EXPECT_EQ(w->_bigSand->y, 180);
         EXPECT_EQ(w->_jumpBG->y, 0);
       }},
      {28.9, [&](double) { EXPECT_EQ(frameOf(scene<BeamBopSequence>()->_shootFrames.get()), 15); }},
      {29.25,
       [&](double) {
         auto* b = scene<BombSequence>();
         EXPECT_EQ(frameOf(b->_smallBomb.get()), 1);
         EXPECT_FALSE(b->_bg2->visible);
       }},
      {29.7,
       [&](double) {
         auto* b = scene<BombSequence>();
         EXPECT_TRUE(b->_bg2->visible && b->_medBomb->visible);
         EXPECT_EQ(frameOf(b->_medBomb.get()), 1);
         EXPECT_FALSE(b->_bigBomb->visible);
       }},
      {31.2,
       [&](double) {
         auto* b = scene<BombSequence>();
         EXPECT_EQ(frameOf(b->_bigBomb.get()), 8);
         EXPECT_EQ(frameOf(b->_bombSplode.get()), 2);
       }},
      {31.85,
       [&](double) {
         auto* v = scene<NeonGenesisRudavorevovivaSequence>();
         for (int32_t i = 0; i < 7; ++i) EXPECT_EQ(v->memberAt(i)->visible, i < 3) << i;
       }},
      {33.0,
       [&](double) {
         auto* w = scene<WingWaveSequence>();
         EXPECT_LT(w->_clouds[0]->x, 147);  // drifting since the scene joined
         EXPECT_EQ(w->_bg->y, 0);
         EXPECT_DOUBLE_EQ(w->_bigWing->velocity->x, 44);
         for (size_t i = 0; i < w->_smallWings.size(); ++i)
           EXPECT_DOUBLE_EQ(w->_smallWings[i]->velocity->x, 35 + WingWaveSequence::WINGS[i].extraSpeed);
       }},
      {35.2,
       [&](double) {
         auto* w = scene<WingWaveSequence>();
         EXPECT_NEAR(w->_bg->y, -350, 8);  // 175 pixels for each of the step's two updates
       }},
      {37.3, [&](double) { EXPECT_EQ(frameOf(scene<ThiefSequence>()->_mergeFrames.get()), 71); }},
      {37.6,
       [&](double t) {
         auto* a = scene<ArenaSequence>();
         const double f = (t - st(37, 20)) / (st(37, 55) - st(37, 20));
         EXPECT_DOUBLE_EQ(a->_bg->y, 11 * f - 51);
         EXPECT_DOUBLE_EQ(a->_arena->y, a->_bg->y + 45);
         EXPECT_DOUBLE_EQ(a->_cliff->y, 135 - 25 * f);
         EXPECT_DOUBLE_EQ(a->_kick->y, a->_cliff->y - 59);
         EXPECT_DOUBLE_EQ(a->_uppercut->y, a->_cliff->y + 17);
       }},
      {38.5,
       [&](double) {
         auto* a = scene<ArenaSequence>();
         EXPECT_EQ(a->_bg->y, -40);
         EXPECT_EQ(a->_arena->y, 5);
         EXPECT_EQ(a->_cliff->y, 110);
         EXPECT_EQ(a->_kick->y, 51);
         EXPECT_EQ(a->_uppercut->y, 127);
       }},
      {39.1,
       [&](double t) {
         auto* a = scene<ArenaSequence>();
         const double f = (t - st(38, 58)) / (st(39, 13) - st(38, 58));
         EXPECT_DOUBLE_EQ(a->_uppercut->x, 144 - 21 * f);
         EXPECT_DOUBLE_EQ(a->_uppercut->y, 90 * std::pow(f - 0.65, 2) - 39 + 127);
       }},
      {42.0,
       [&](double) {
         auto* a = scene<ArenaSequence>();
         EXPECT_NEAR(a->_title->y, 46, 0.5);  // revealed: the English title
         EXPECT_NEAR(a->_titleBg->y, 0, 0.5);
         EXPECT_NEAR(a->_copyright->x, 170, 1e-9);
         EXPECT_NEAR(a->_copyright->y, 140, 0.5);
       }},
  };
  size_t next = 0;
  for (int k = 0; k < 3000 && next < probes.size() && titleRequests == 0; ++k) {
    headlessFrame();
    const double t = IntroAnimationState::animTimer;
    while (next < probes.size() && t >= probes[next].at) {
      SCOPED_TRACE("clock " + std::to_string(t) + " (probe at " + std::to_string(probes[next].at) + ")");
      probes[next].check(t);
      ++next;
    }
  }
  EXPECT_EQ(next, probes.size()) << "probes not reached";
}

// A just-pressed jump, swap or start in any scene leaves for the title in the next step; the intro
// track stops and the intro's pictures go. The presented-by and sun scenes play from the intro's
// start; every later scene opens the intro at its middle with the intro track playing, as it does
// in a whole intro from 1 s on (so that each case decodes the pictures of one or two scenes only).
TEST_F(IntroSequences, APressInAnySceneGoesToTheTitleWithNoIntroSoundLeft) {
  const std::vector<const char*> keys = {"Q", "SPACE", "R", "C",
                                         "ENTER"};  // the two players' jump, swap, start
  for (size_t r = 0; r < chain().size(); ++r) {
    const Row& row = chain()[r];
    const double middle = (row.show + row.end) / 2;
    SCOPED_TRACE(row.name);
    restart();
    if (r >= 2) {
      IntroAnimationState::makeOpeningScene = [&row, middle](bool) {
        IntroAnimationState::animTimer = middle - 0.1;
        GlurbSound::playStreamedMusic(SunSequence::MUSIC, 1, false);
        IntroAnimationState::_musicStarted = true;
        return row.make();
      };
    }
    startIntro();
    IntroAnimationState::makeOpeningScene = nullptr;
    for (int k = 0; k < 600 && IntroAnimationState::animTimer < middle; ++k) frame(100);
    ASSERT_TRUE(intro());
    ASSERT_EQ(titleRequests, 0);
    ASSERT_TRUE(row.is(intro()->_sequences.front().get()) || r < 2);
    EXPECT_EQ(IntroAnimationState::_musicStarted, IntroAnimationState::animTimer >= 1.0);
    if (IntroAnimationState::_musicStarted) {
      EXPECT_TRUE(PmG::sound->music->get_playing());
    }
    key(keys[r % keys.size()], true);
    frame(17);
    EXPECT_EQ(titleRequests, 1);
    frame(17);
    ASSERT_FALSE(intro());
    EXPECT_TRUE(PmG::fixedTimestep);
    EXPECT_FALSE(PmG::sound->music && PmG::sound->music->get_playing()) << "the intro track plays on";
    for (int32_t i = 0; PmG::sound->list && i < PmG::sound->list->length; ++i)
      if (auto* s = dynamic_cast<PmSound*>(PmG::sound->list->memberAt(i).get())) {
        EXPECT_FALSE(s->get_playing()) << "a sound plays on";
      }
    EXPECT_EQ(cachedIntroPictures(), std::vector<std::string>{});
  }
}

// The whole intro in each of the ten languages, one after another as the title replays it, in
// frames of 0.1 s (the longest step the intro takes): no trace line, and the arena reveals the
// title of the language. (The pictures are decoded once and kept for the run.)
TEST_F(IntroSequences, TheWholeIntroRunsInEveryLanguage) {
  const int languages = static_cast<int>(LocalizationStrings::languageNames->size());
  ASSERT_EQ(languages, 10);
  startIntro();
  for (const std::string& path : IntroAssetPaths::all()) PmG::bitmap->add(path)->persist = true;
  for (int language = 0; language < languages; ++language) {
    LocalizationStrings::set_language(language);
    const std::string name = LocalizationStrings::languageName();
    SCOPED_TRACE(name);
    traces->clear();
    titleRequests = 0;
    if (language > 0) {
      PmG::switchState(ScreenRoutes::intro());
      frame(17);
      ASSERT_TRUE(intro());
    }
    std::string revealed;
    for (int k = 0; k < 600 && titleRequests == 0; ++k) {
      frame(100);
      if (titleRequests == 0 && IntroAnimationState::animTimer > 41) {
        auto* title = scene<ArenaSequence>()->_title.get();
        revealed = title->graphic && title->graphic->key ? *title->graphic->key : "";
      }
    }
    EXPECT_EQ(titleRequests, 1);
    EXPECT_EQ(revealed, ArenaSequence::titleFor(name).path);
    EXPECT_EQ(traces->lines(), std::vector<std::string>{});
    frame(17);  // the title
  }
}

TEST(IntroScenes, TheArenaRevealsTheTitleOfTheLanguage) {
  struct Case {
    std::string language;
    std::string path;
    double y;
  };
  const std::vector<Case> cases = {{"Chinese (T)", "assets/ui/Chinese_Title_T.png", -240},
                                   {"Chinese (S)", "assets/ui/Chinese_Title_S.png", -240},
                                   {"English", "assets/ui/Updated_Title.png", -224},
                                   {"Japanese", "assets/ui/Updated_Title.png", -224},
                                   {"", "assets/ui/Updated_Title.png", -224}};
  for (const Case& c : cases) {
    const ArenaSequence::Title title = ArenaSequence::titleFor(c.language);
    EXPECT_EQ(title.path, c.path) << c.language;
    EXPECT_EQ(title.y, c.y) << c.language;
    EXPECT_EQ(title.frameWidth, c.y == -240 ? 209 : 324) << c.language;
  }
}

TEST(IntroScenes, TheSunsEasingKeepsItsEndsAndIsContinuous) {
  EXPECT_EQ(SunSequence::sunEase(0), 0);
  EXPECT_EQ(SunSequence::sunEase(1), 1);
  EXPECT_EQ(SunSequence::sunEase(0.25), 0.25);
  for (double r : {4.0, 5.0, 6.0}) {
    const double p = r / 8.2;
    EXPECT_NEAR(SunSequence::sunEase(p - 1e-12), SunSequence::sunEase(p + 1e-12), 1e-9) << r;
  }
  EXPECT_DOUBLE_EQ(SunSequence::sunEase(4.5 / 8.2), (1.75 * 4.5 - 3) / 8.2);    // the fast fifth part
  EXPECT_DOUBLE_EQ(SunSequence::sunEase(5.5 / 8.2), (0.25 * 5.5 + 4.5) / 8.2);  // the slow sixth
  EXPECT_EQ(SunSequence::SUN_PATH.size(), 19u);
}

// Every picture the scenes load exists in the asset tree at the size its sheet needs (the frame
// grid follows from it).
TEST(IntroScenes, ThePicturesShipAtTheirSizes) {
  struct Picture {
    std::string path;
    int width;
    int height;
  };
  const std::vector<Picture> pictures = {
      {IntroAssetPaths::thief_opening_main_sprite_320x180_72_frames__png, 2880, 1440},
      {IntroAssetPaths::thief_opening_background__png, 320, 180},
      {IntroAssetPaths::wiz_opening_bg__png, 320, 180},
      {IntroAssetPaths::wiz_opening_big_sand__png, 320, 180},
      {IntroAssetPaths::wiz_opening_main_320x180_55_frames__png, 2560, 1260},
      {IntroAssetPaths::arena_opening_dust__png, 213, 70},
      {IntroAssetPaths::arena_opening_mini_arena_106x102__png, 424, 408},
      {IntroAssetPaths::Arena_Cliff_Opening__png, 276, 71},
      {IntroAssetPaths::arena_opening_kick_glurb_73x77__png, 219, 77},
      {IntroAssetPaths::arena_opening_bg__png, 320, 260},
      {IntroAssetPaths::arena_opening_uppercut_glurb_82x60__png, 246, 60},
      {IntroAssetPaths::imp_and_angel_opening_sequence_320x180__png, 2560, 1440},
      {IntroAssetPaths::bomb_opening_large_230x177__png, 690, 531},
      {IntroAssetPaths::bomb_opening_bg_3__png, 320, 180},
      {IntroAssetPaths::bomb_opening_bg_2__png, 320, 180},
      {IntroAssetPaths::bomb_opening_explosion_320x180__png, 960, 180},
      {IntroAssetPaths::bomb_opening_bg_1__png, 320, 180},
      {IntroAssetPaths::bomb_opening_medium_179x160__png, 358, 160},
      {IntroAssetPaths::bomb_opening_small_103x102__png, 206, 102},
      {IntroAssetPaths::teleport_opening_bg__png, 320, 180},
      {IntroAssetPaths::teleport_opening_main_320x180__png, 1920, 900},
      {IntroAssetPaths::knight_opening_small_back__png, 67, 54},
      {IntroAssetPaths::king_opening_blob_right__png, 49, 33},
      {IntroAssetPaths::king_slam_opening__png, 222, 62},
      {IntroAssetPaths::king_opening_small_back__png, 54, 51},
      {IntroAssetPaths::knight_opening_big_223x153__png, 1338, 459},
      {IntroAssetPaths::king_opening_slam_168x173__png, 1176, 173},
      {IntroAssetPaths::king_and_knight_bg_320x180__png, 1280, 720},
      {IntroAssetPaths::king_opening_blob_left__png, 49, 33},
      {IntroAssetPaths::presented_by_zandrel__png, 320, 180},
      {IntroAssetPaths::opening_comic_book_split_320x180_9_frames__png, 960, 540},
      {IntroAssetPaths::sun_fade_in__png, 320, 180},
      {IntroAssetPaths::rainbow_jungle_opening_small_43x31__png, 129, 31},
      {IntroAssetPaths::rainbow_jungle_opening_bg__png, 320, 180},
      {IntroAssetPaths::rainbow_jungle_opening_plants_layer__png, 320, 180},
      {IntroAssetPaths::giant_beetle_opening_542x516__png, 1626, 516},
      {IntroAssetPaths::mushroom_glurb_opening_104x96__png, 520, 96},
      {IntroAssetPaths::rainbow_jungle_opening_tiny_sun__png, 23, 23},
      {IntroAssetPaths::rainbow_jungle_opening_fireflies_10x10__png, 50, 10},
      {IntroAssetPaths::opening_bebop_beam_320x180__png, 1280, 720},
      {IntroAssetPaths::elemental_opening_zz_46x42__png, 92, 42},
      {IntroAssetPaths::wave_glurb_opening__png, 120, 58},
      {IntroAssetPaths::stone_glurb_opening__png, 123, 59},
      {IntroAssetPaths::elemental_glurb_opening_bg__png, 320, 180},
      {IntroAssetPaths::flame_glurb_opening__png, 126, 57},
      {IntroAssetPaths::zandrel_pixel_logo_250x55__png, 1000, 220},
      {IntroAssetPaths::big_rivid_sprite__png, 99, 129},
      {IntroAssetPaths::stars_background__png, 960, 180},
      {IntroAssetPaths::big_sun__png, 150, 150},
      {IntroAssetPaths::opening_sun_83x83__png, 332, 332},
      {IntroAssetPaths::cloud_1__png, 48, 33},
      {IntroAssetPaths::wing_and_wave_bg__png, 320, 540},
      {IntroAssetPaths::cloud_2__png, 102, 38},
      {IntroAssetPaths::surfing_glurb_opening_134x115__png, 268, 230},
      {IntroAssetPaths::cloud_3__png, 75, 19},
      {IntroAssetPaths::opening_wing_glurb_small_83x71__png, 249, 71},
      {IntroAssetPaths::opening_wing_glurb_big_111x93__png, 333, 93},
      {IntroAssetPaths::vov_zandrel_portrait__png, 320, 180},
      {IntroAssetPaths::vov_blank__png, 320, 180},
      {IntroAssetPaths::vov_planet_rivid__png, 320, 180},
      {IntroAssetPaths::vov_glurb_diagram__png, 320, 180},
      {IntroAssetPaths::vov_zandrel__png, 320, 180},
      {IntroAssetPaths::vov_rivid__png, 320, 180},
      {IntroAssetPaths::vov_glurbs__png, 320, 180},
      {IntroAssetPaths::vov_vpx__png, 320, 180},
      {IntroAssetPaths::opening_rainbow_bg__png, 320, 180},
      {IntroAssetPaths::rainbow_glurb_opening_177x127__png, 708, 381},
      {IntroAssetPaths::glurb_jump_opening_bg__png, 320, 180},
      {IntroAssetPaths::glurbs_jumping_opening_2_320x180_50_sprites__png, 3200, 900},
      {IntroAssetPaths::lightning_opening_jump_76x79__png, 152, 79},
      {IntroAssetPaths::puddle_opening_jump_92x98__png, 184, 98},
      {IntroAssetPaths::bunny_opening_jump_80x92__png, 160, 92},
      {IntroAssetPaths::Opening_Bebop_Text_320x180_123__png, 3840, 1980},
      {IntroAssetPaths::yee_haw_132x107__png, 924, 642},
      {ArenaSequence::TITLE_BACKGROUND, 320, 680},
      {ArenaSequence::COPYRIGHT, 123, 19},
      {"assets/ui/Updated_Title.png", 1944, 420},
      {"assets/ui/Chinese_Title_T.png", 1254, 490},
      {"assets/ui/Chinese_Title_S.png", 1254, 490},
  };
  EXPECT_EQ(IntroAssetPaths::all().size(), 74u);
  std::set<std::string> unique(IntroAssetPaths::all().begin(), IntroAssetPaths::all().end());
  EXPECT_EQ(unique.size(), 74u);
  platform::Assets::setRoot(GLURB_SOURCE_DIR);
  for (const Picture& p : pictures) {
    // The size from the PNG header.
    const auto bytes = platform::Assets::getBytes(p.path);
    ASSERT_TRUE(bytes && bytes->size() > 24) << p.path;
    auto be32 = [&](size_t at) {
      return int((*bytes)[at]) << 24 | int((*bytes)[at + 1]) << 16 | int((*bytes)[at + 2]) << 8 |
             int((*bytes)[at + 3]);
    };
    EXPECT_EQ(be32(16), p.width) << p.path;
    EXPECT_EQ(be32(20), p.height) << p.path;
  }
  for (const char* sound : {PresentedBySequence::LOGO_SOUND, SunSequence::MUSIC})
    EXPECT_TRUE(platform::Assets::exists(sound)) << sound;
  platform::Assets::setRoot("");
}
