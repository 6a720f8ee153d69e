/*
 * Sizes the game for a stage by pinning one axis and deriving the other from the game's own ratio.
 */
#include "pebblemint/system/scaleModes/RatioScaleMode.h"

#include <cmath>

#include "pebblemint/PmG.h"
#include "pebblemint/math/PmPoint.h"

PM_CLASS_DEF(RatioScaleMode, BaseScaleMode, "pebblemint.system.scaleModes.RatioScaleMode")

void RatioScaleMode::updateGameSize(int32_t width, int32_t height) {
  double ratio = static_cast<double>(PmG::width) / PmG::height;
  double windowRatio = static_cast<double>(width) / height;
  bool fitWidth = ratio > windowRatio;  // false when either is not a number
  // Game 640x320, stage 1000x400: ratio 2 is below 2.5, so height 400 gives 800x400; filling gives
  // 1000x500.
  if (fillScreen) fitWidth = !fitWidth;
  if (fitWidth) {
    gameSize->set_x(width);
    gameSize->set_y(std::floor(gameSize->x / ratio));
  } else {
    gameSize->set_y(height);
    gameSize->set_x(std::floor(gameSize->y * ratio));
  }
}
