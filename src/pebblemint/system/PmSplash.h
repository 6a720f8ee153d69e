#pragma once
// PmSplash: the engine's splash, shown once before the first real state. While it runs the engine
// steps once per frame with the measured time, keeps running without focus and ignores the
// keyboard; it restores these settings and the cameras' background, then switches to a new
// instance of PmSplash::nextState.
//
// Present so far: the settings it saves and restores, the timing of its five steps and of the
// fade (hand-over at 0.636 + 3 s of game time) over a black screen. The logo, caption, jingle and
// fade drawing come with the engine's default assets and tweens.
#include <cstdint>
#include <vector>

#include "pebblemint/PmState.h"

class PmTimer;

class PmSplash : public PmState {
  PM_CLASS(PmSplash)
 public:
  // Class of the state shown after the splash (set by the game object before it requests it).
  static const pm::ClassInfo* nextState;
  // Length of the fade after the last step, in seconds.
  static constexpr double FADE_SECONDS = 3.0;

  std::vector<double> _times;
  std::vector<uint32_t> _colors;
  int32_t _curPart = 0;
  uint32_t _cachedBgColor = 0;
  bool _cachedTimestep = true;
  bool _cachedAutoPause = true;

  void construct(int32_t maxSize = 0) {
    _curPart = 0;
    PmState::construct(maxSize);
  }
  void create() override;
  void destroy() override;
  void timerCallback(PmTimer* timer);
  // End of the fade: restores the settings and requests the next state.
  void onComplete();
};
