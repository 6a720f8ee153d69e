#include "pebblemint/system/scaleModes/BaseScaleMode.h"

#include <cmath>

#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"

PM_CLASS_DEF(BaseScaleMode, pm::Object, "pebblemint.system.scaleModes.BaseScaleMode")

void BaseScaleMode::onMeasure(int32_t width, int32_t height) {
  // A stage with no area (a minimised window) keeps the last scale: pointer positions are divided
  // by it, and a zero scale would make them meaningless.
  if (width <= 0 || height <= 0) return;
  PmG::width = PmG::initialWidth;
  PmG::height = PmG::initialHeight;
  updateGameSize(width, height);
  updateDeviceSize(width, height);
  updateScaleOffset();
  updateGamePosition();
}

void BaseScaleMode::updateGameSize(int32_t width, int32_t height) {
  gameSizeX = width;
  gameSizeY = height;
}

void BaseScaleMode::updateDeviceSize(int32_t width, int32_t height) {
  deviceSizeX = width;
  deviceSizeY = height;
}

void BaseScaleMode::updateScaleOffset() {
  double zoom = PmG::initialZoom != 0 ? PmG::initialZoom : 1;
  scaleX = PmG::width > 0 ? gameSizeX / (PmG::width * zoom) : 1;
  scaleY = PmG::height > 0 ? gameSizeY / (PmG::height * zoom) : 1;
  offsetX = std::floor((deviceSizeX - gameSizeX) * 0.5);
  offsetY = std::floor((deviceSizeY - gameSizeY) * 0.5);
}

void BaseScaleMode::updateGamePosition() {
  if (!PmG::game) return;
  PmG::game->x = offsetX;
  PmG::game->y = offsetY;
}
