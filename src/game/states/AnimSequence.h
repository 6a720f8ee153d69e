#pragma once
// AnimSequence: the base of every scene of the intro. A scene is a group of sprites with a
// timeline on the intro clock (IntroAnimationState::animTimer, in seconds, shared by every scene).
// It starts hidden; each update runs the members' updates, then copies the clock into
// `_internalTimer`, which the scene's own update reads to run its timeline.
//
// Timeline rule of every scene: `_stamps` holds absolute times on the intro clock, ascending
// (written as seconds and frames of 1/60 s, see timeStampToTime). While the clock is below stamp 0
// nothing happens. Each stamp has at most one one-time step, counted by `_segmentCounter`: a call
// runs the first pending step and returns, so a long frame runs the pending steps one per call and
// never skips one; between two stamps a, b a moving value is set directly from the clock with
// f = (t - a) / (b - a). The step at stamp 0 sets `visible`. A scene hands the chain on by storing
// its successor in `next` (the intro state takes it once and sets `next` back to null) and says it
// is done by setting `finished`.
//
// Pictures: scenes load their images by path through the graphics cache; a missing picture leaves
// its sprite without frames (the asset library reports the file) and the scene plays on. Tweens a
// scene starts on its own sprites are kept (`keepTween`) and cancelled when the scene is destroyed
// before they end, so that no tween writes to a sprite that has gone.
#include <cstdint>
#include <vector>

#include <string>

#include "core/Ref.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/tweens/PmTween.h"

class AnimSequence : public PmTypedGroup {
  PM_CLASS(AnimSequence)
 public:
  // Set by the scene when its timeline is over; the intro state then removes it.
  bool finished = false;
  // The successor this scene hands over; taken (and set back to null) by the intro state.
  pm::Ref<AnimSequence> next;
  // One-time timeline steps done so far.
  int32_t _segmentCounter = 0;
  // The timeline's stamps in seconds on the intro clock, ascending (set by the scene).
  std::vector<double> _stamps;
  // The intro clock as read at the end of the last update.
  double _internalTimer = 0;

  // No size limit; the scene starts hidden.
  void construct();
  void destroy() override;
  // The members' updates, then the intro clock into `_internalTimer`.
  void update(double elapsed) override;

  // A stamp written as whole seconds and frames of 1/60 s: seconds + frames / 60.
  static double timeStampToTime(int32_t seconds, double frames);
  // The frame numbers from `first` to `last`, both included, ascending.
  static std::vector<int32_t> frameRange(int32_t first, int32_t last);

 protected:
  // A sprite at (x, y) showing the whole image; not added.
  static pm::Ref<PmSprite> image(double x, double y, const std::string& path);
  // A sprite at (x, y) showing frame 0 of the sheet cut into frames of w x h; not added.
  static pm::Ref<PmSprite> sheet(double x, double y, const std::string& path, int32_t w, int32_t h);
  // When the sprite's animation next finishes: the hook clears itself, then `animation` plays (so
  // the end of that one calls nothing).
  static void playOnFinish(PmSprite& sprite, const std::string& animation);
  // Keeps a tween started on this scene's sprites, so that destroy can cancel it.
  void keepTween(const pm::Ref<PmTween>& tween);

 private:
  std::vector<pm::Ref<PmTween>> _tweens;
};
