#pragma once
// PmAnimation: a list of frame indices played at a frame rate, once or in a loop, forwards or
// backwards, with flips the sprite applies while the animation is current.
//
// States by (finished, paused): stopped (true, true) after construction and stop/reset/finish;
// running (false, false); paused (false, true); ended (true, false) after a one-shot animation
// passes its last position or a zero-rate animation starts. Only a running animation steps.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pebblemint/animation/PmBaseAnimation.h"

class PmAnimation : public PmBaseAnimation {
  PM_CLASS(PmAnimation)
 public:
  using FrameList = PmAnimationController::FrameList;

  int32_t frameRate = 0;
  int32_t curFrame = 0;
  // Seconds each frame is shown; 0 when the frame rate is 0 or less (the animation never steps).
  double delay = 0;
  bool finished = true;
  bool paused = true;
  bool looped = true;
  bool reversed = false;
  bool flipX = false;
  bool flipY = false;
  // The frame indices in playing order; the list given at construction, not a copy. Null after
  // destroy.
  FrameList frames;
  double _frameTimer = 0;

  void construct(PmAnimationController* parent = nullptr, std::optional<std::string> name = std::nullopt,
                 FrameList frames = nullptr, int32_t frameRate = 0, bool looped = true, bool flipX = false,
                 bool flipY = false);

  int32_t get_frameRate() const { return frameRate; }
  int32_t set_frameRate(int32_t value);
  int32_t get_curFrame() const { return curFrame; }
  // Moves to a position: one outside the playing direction's range picks a random position, one
  // past the end of a one-shot animation finishes it; a finished animation reports its finish.
  int32_t set_curFrame(int32_t value);
  int32_t get_numFrames() const { return frames ? static_cast<int32_t>(frames->size()) : 0; }

  void play(bool force = false, bool reversed = false, int32_t frame = 0);
  void restart();
  void stop();
  void reset();
  void finish();
  void pause();
  void resume();
  void reverse();
  void update(double elapsed) override;
  pm::Ref<PmBaseAnimation> clone(PmAnimationController* newParent) override;
  void destroy() override;
};
