#pragma once
// OnlineSlide: the horizontal slides of the online screens. A piece enters from 320 pixels to the
// right (or to the left when the screen is entered going back) with quad-out, and leaves by 320
// pixels with quad-in; `after` runs a function once after a delay on the global timer manager,
// which the state switch clears. Main thread only.
#include <functional>

#include "pebblemint/PmObject.h"
#include "pebblemint/tweens/PmEase.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/motion/LinearMotion.h"
#include "pebblemint/util/PmTimerManager.h"
#include "pebblemint/util/PmTimer.h"

class OnlineSlide {
 public:
  OnlineSlide() = delete;
  static constexpr double kDistance = 320;

  // From (x ± 320, y) to its place, over `duration`, starting after `delay`.
  static void in(PmObject* piece, double delay, bool fromLeft, double duration = 0.6) {
    if (!piece) return;
    const double x = piece->x, y = piece->y;
    PmTween::linearMotion(piece, fromLeft ? x - kDistance : x + kDistance, y, x, y, duration, true,
                          PmTweenOptions(PmEase::quadOut, nullptr, std::nullopt, nullptr, nullptr, delay));
  }
  // From its place to (x ± 320, y).
  static void out(PmObject* piece, double delay, bool toRight, double duration = 0.5) {
    if (!piece) return;
    const double x = piece->x, y = piece->y;
    PmTween::linearMotion(piece, x, y, toRight ? x + kDistance : x - kDistance, y, duration, true,
                          PmTweenOptions(PmEase::quadIn, nullptr, std::nullopt, nullptr, nullptr, delay));
  }
  static void after(double seconds, std::function<void()> action) {
    auto timer = pm::make<PmTimer>();
    timer->start(seconds, [action = std::move(action)](PmTimer*) { action(); }, 1);
  }
};
