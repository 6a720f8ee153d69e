#include "pebblemint/system/scaleModes/RatioScaleMode.h"

#include <cmath>

#include "pebblemint/PmG.h"

PM_CLASS_DEF(RatioScaleMode, BaseScaleMode, "pebblemint.system.scaleModes.RatioScaleMode")

void RatioScaleMode::updateGameSize(int32_t width, int32_t height) {
  if (PmG::width <= 0 || PmG::height <= 0 || height <= 0) return BaseScaleMode::updateGameSize(width, height);
  double ratio = static_cast<double>(PmG::width) / PmG::height;
  double realRatio = static_cast<double>(width) / height;
  bool scaleY = realRatio < ratio;
  if (fillScreen) scaleY = !scaleY;
  if (scaleY) {
    gameSizeX = width;
    gameSizeY = std::floor(gameSizeX / ratio);
  } else {
    gameSizeY = height;
    gameSizeX = std::floor(gameSizeY * ratio);
  }
}
