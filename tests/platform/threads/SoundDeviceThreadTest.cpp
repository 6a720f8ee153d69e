#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/sound/SoundMixer.h"
#include "platform/sound/SoundTestUtil.h"

using platform::SoundMixer;

// The device clock: SDL's audio thread mixes while the main thread reads positions and takes the
// completion events, which run on the main thread only.
TEST(SoundDeviceThread, CompletesOnceOnTheMainThread) {
  ::setenv("SDL_AUDIODRIVER", "dummy", 0);
  auto& mixer = SoundMixer::instance();
  mixer.reset();
  if (!mixer.openDevice()) GTEST_SKIP() << "no audio device";
  auto sound = soundtest::constantSound(44100 / 20);  // 50 ms
  auto ch = sound->play();
  ASSERT_TRUE(ch);
  auto mainThread = std::this_thread::get_id();
  int done = 0;
  bool onMain = false;
  ch->addEventListener(platform::Event::SOUND_COMPLETE, [&](platform::Event&) {
    ++done;
    onMain = std::this_thread::get_id() == mainThread;
  });
  double last = 0;
  for (int i = 0; i < 1000 && done == 0; ++i) {
    mixer.frame();
    double p = ch->get_position();
    EXPECT_GE(p, last);
    last = p;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  for (int i = 0; i < 10; ++i) mixer.frame();
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(onMain);
  EXPECT_DOUBLE_EQ(ch->get_position(), 50.0);
  mixer.reset();
  EXPECT_FALSE(mixer.deviceOpen());
}
