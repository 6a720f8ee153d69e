#pragma once
// Test support for sounds: a running game object (so PmG::sound, the timer and tween managers and
// the keyboard exist), the mixer on its fixed clock, and made-up sounds of a known length and level.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "TestDirs.h"
#include "../core/EngineTestSupport.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/sound/PmSoundGroup.h"
#include "platform/assets/Assets.h"
#include "platform/sound/PcmBuffer.h"
#include "platform/sound/Sound.h"
#include "platform/sound/SoundChannel.h"
#include "platform/sound/SoundMixer.h"

namespace soundtest {

// A sound of `ms` milliseconds whose every sample is `level` (both sides).
inline pm::Ref<platform::Sound> tone(double ms, float level = 0.5f) {
  auto pcm = std::make_shared<platform::PcmBuffer>();
  size_t frames = static_cast<size_t>(std::llround(ms * platform::PcmBuffer::RATE / 1000.0));
  pcm->samples.assign(frames * 2, platform::PcmBuffer::fromFloat(level));
  return pm::make<platform::Sound>(std::shared_ptr<const platform::PcmBuffer>(pcm));
}

inline platform::SoundMixer& mixer() {
  return platform::SoundMixer::instance();
}

// Milliseconds the fixed-clock mixer plays per frame.
constexpr double MS_PER_FRAME = 1000.0 * platform::SoundMixer::FRAMES_PER_STEP / platform::PcmBuffer::RATE;

class SoundTest : public enginetest::EngineTest {
 protected:
  void SetUp() override {
    mixer().reset();
    platform::Assets::setRoot(GLURB_SOURCE_DIR);
    EngineTest::SetUp();
    startGame();
  }
  void TearDown() override {
    if (PmG::sound) PmG::sound->destroy(true);
    EngineTest::TearDown();
    platform::Assets::setRoot("");
    mixer().reset();
  }

  // One frame of a sound that nobody else updates: its update (as in an engine step), then the
  // mixer's frame (as the application loop does after the step).
  static void tick(PmSound* s, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      if (s) s->update(1.0 / 60);
      mixer().frame();
    }
  }
  // One frame of the whole program: an engine step (the front end updates its sounds), then the mixer.
  void gameFrame(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      frame(17);
      mixer().frame();
    }
  }
  static double channelVolume(PmSound* s) {
    return s->_channel ? s->_channel->get_soundTransform().volume : -1;
  }
};

}  // namespace soundtest
