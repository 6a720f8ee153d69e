// The engine splash: the pieces and caption colours at their times, the jingle, the layout on
// resize, and the settings it restores when it hands over.
#include <vector>

#include "TestDirs.h"
#include "../core/EngineTestSupport.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/system/PmSplash.h"
#include "pebblemint/system/frontEnds/SoundFrontEnd.h"
#include "platform/assets/Assets.h"
#include "platform/geom/Point.h"
#include "platform/sound/SoundMixer.h"

using namespace enginetest;

namespace {

class PmSplashTest : public EngineTest {
 protected:
  void SetUp() override {
    platform::SoundMixer::instance().reset();
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    EngineTest::SetUp();
  }
  void TearDown() override {
    if (PmG::sound) PmG::sound->destroy(true);
    EngineTest::TearDown();
    platform::Assets::setRoot("");
    platform::SoundMixer::instance().reset();
  }
  // One program frame: the engine's frame (one step with the measured time), then the mixer's.
  void programFrame(int32_t ms) {
    frame(ms);
    platform::SoundMixer::instance().frame();
  }
  PmSplash& splash() { return *pm::dynamicRef<PmSplash>(pm::Ref<PmBasic>(game->_state)); }
};

bool drawnAt(PmSplash& s, double x, double y) {
  return s._gfx->hitTest(platform::Point(x, y));
}

}  // namespace

TEST_F(PmSplashTest, PiecesAndCaptionColoursAtTheirTimesThenTheFades) {
  startGame(&LoggingState::staticClass(), false);
  PmSplash& s = splash();
  // Centres of the green, yellow, red, blue and light blue pieces.
  const double centres[5][2] = {{0, 0}, {-45, -40}, {45, -40}, {-45, 40}, {45, 40}};
  const uint32_t colours[5] = {0x00B922, 0xFFC132, 0xF5274E, 0x3641FF, 0x04CDFB};
  EXPECT_EQ(s._text->text(), "Pebblemint");
  EXPECT_EQ(s._text->textColor(), 0xFFFFFFu);
  for (auto& c : centres) EXPECT_FALSE(drawnAt(s, c[0], c[1]));
  // 10 ms steps: the pieces come at 0.041, 0.184, 0.334, 0.495 and 0.636 s.
  const int stepsToPiece[5] = {5, 19, 34, 50, 64};
  int steps = 0;
  for (int piece = 0; piece < 5; ++piece) {
    while (steps < stepsToPiece[piece] - 1) {
      programFrame(10);
      ++steps;
    }
    EXPECT_EQ(s._curPart, piece) << "before piece " << piece;
    programFrame(10);
    ++steps;
    EXPECT_EQ(s._curPart, piece + 1);
    EXPECT_EQ(s._text->textColor(), colours[piece]);
    for (int k = 0; k < 5; ++k)
      EXPECT_EQ(drawnAt(s, centres[k][0], centres[k][1]), k <= piece) << piece << "/" << k;
  }
  // The fades start at once (their first update is in the same step) and take 3 s with a
  // quadratic ease-out.
  double t = 0.01 / 3;
  EXPECT_NEAR(s._sprite->alpha, 1 - t * (2 - t), 1e-9);
  for (int i = 0; i < 149; ++i) programFrame(10);
  EXPECT_NEAR(s._sprite->alpha, 0.25, 1e-6);
  EXPECT_NEAR(s._text->alpha, 0.25, 1e-6);
}

TEST_F(PmSplashTest, TheJinglePlaysOnceAndEndsWithTheSplash) {
  startGame(&LoggingState::staticClass(), false);
  ASSERT_EQ(PmG::sound->list->length, 1);
  auto jingle = pm::dynamicRef<PmSound>(PmG::sound->list->memberAt(0));
  ASSERT_TRUE(jingle);
  // The jingle file, kept encoded and decoded as it plays: the length of a whole decode, not held
  // decoded by the asset library.
  ASSERT_TRUE(jingle->_sound && jingle->_sound->pcm());
  EXPECT_TRUE(jingle->_sound->pcm()->streamed());
  EXPECT_EQ(platform::Assets::cache.sounds.count("pebblemint/sounds/pebblemint.ogg"), 0u);
  auto whole = platform::Assets::getSound("pebblemint/sounds/pebblemint.ogg", false);
  ASSERT_TRUE(whole);
  EXPECT_EQ(jingle->_sound->pcm()->frames(), whole->pcm()->frames());
  EXPECT_TRUE(jingle->get_playing());
  EXPECT_EQ(jingle->get_volume(), 1);
  EXPECT_FALSE(jingle->looped);
  EXPECT_FALSE(jingle->autoDestroy);
  EXPECT_FALSE(jingle->persist);
  EXPECT_EQ(jingle->group, PmG::sound->defaultSoundGroup);
  EXPECT_EQ(jingle->endTime, std::nullopt);
  EXPECT_EQ(platform::SoundMixer::instance().voicesInUse(), 1);
  // Half-way through the splash it still plays; at the hand-over the switch destroys it.
  for (int i = 0; i < 100; ++i) programFrame(17);
  EXPECT_TRUE(jingle->get_playing());
  EXPECT_NEAR(jingle->get_time(), 99 * 1000.0 * 735 / 44100, 1e-6);
  int frames = 0;
  while (count("state.create") == 0 && frames < 400) {
    programFrame(17);
    ++frames;
  }
  ASSERT_EQ(count("state.create"), 1);
  EXPECT_FALSE(jingle->exists);
  EXPECT_EQ(platform::SoundMixer::instance().voicesInUse(), 0);
}

TEST_F(PmSplashTest, ResizingKeepsTheLogoCentredAndTheCaptionFullWidth) {
  startGame(&LoggingState::staticClass(), false);
  PmSplash& s = splash();
  EXPECT_EQ(s._sprite->x, 480);
  EXPECT_EQ(s._sprite->y, 250);
  EXPECT_EQ(s._text->y, 330);
  EXPECT_EQ(s._text->width(), 960);
  s.onResize(1280, 720);
  EXPECT_EQ(s._sprite->x, 640);
  EXPECT_EQ(s._sprite->y, 340);
  EXPECT_EQ(s._text->x, 0);
  EXPECT_EQ(s._text->y, 420);
  EXPECT_EQ(s._text->width(), 1280);
  EXPECT_EQ(s._sprite->scaleX, 1);
  EXPECT_EQ(s._text->scaleY, 1);
}

TEST_F(PmSplashTest, TheHandOverRestoresTheSettingsAndRemovesTheLogo) {
  startGame();
  PmG::cameras->set_bgColor(0xFF336699);
  PmG::keys->enabled = false;
  PmSplash::nextState = &LoggingState::staticClass();
  auto s = pm::make<PmSplash>();
  PmG::switchState(s);
  programFrame(17);
  ASSERT_EQ(game->_state, pm::Ref<PmState>(s));
  EXPECT_EQ(PmG::cameras->get_bgColor(), 0xFF000000u);
  EXPECT_FALSE(PmG::fixedTimestep);
  EXPECT_FALSE(PmG::autoPause);
  EXPECT_TRUE(s->_sprite->parent());
  EXPECT_TRUE(s->_text->parent());
  auto sprite = s->_sprite;
  auto text = s->_text;
  int frames = 0;
  while (count("state.create") < 2 && frames < 400) {
    programFrame(17);
    ++frames;
  }
  ASSERT_EQ(count("state.create"), 2);
  EXPECT_EQ(PmG::cameras->get_bgColor(), 0xFF336699u);
  EXPECT_TRUE(PmG::fixedTimestep);
  EXPECT_TRUE(PmG::autoPause);
  EXPECT_TRUE(PmG::keys->enabled);  // whatever it was before
  EXPECT_FALSE(sprite->parent());
  EXPECT_FALSE(text->parent());
}
