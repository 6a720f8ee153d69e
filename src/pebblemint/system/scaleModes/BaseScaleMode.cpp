/*
 * Turns a stage size into the game's scale and position. Each measurement runs in a fixed order:
 * game size, device size, scale, offsets, then the move of the game object. A subclass can change
 * the fit by overriding updateGameSize, and the later steps follow from its result.
 */
#include "pebblemint/system/scaleModes/BaseScaleMode.h"

#include <cmath>

#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/math/PmPoint.h"

PM_CLASS_DEF(BaseScaleMode, pm::Object, "pebblemint.system.scaleModes.BaseScaleMode")

void BaseScaleMode::construct() {
  pm::Object::construct();
  deviceSize = PmPoint::get();
  gameSize = PmPoint::get();
  scale = PmPoint::get();
  offset = PmPoint::get();
}

void BaseScaleMode::onMeasure(int32_t width, int32_t height) {
  if (width <= 0 || height <= 0) return;  // no area: keep the last measurement
  // Restored first, because the scale below divides by these sizes.
  PmG::width = PmG::initialWidth;
  PmG::height = PmG::initialHeight;
  updateGameSize(width, height);
  updateDeviceSize(width, height);
  updateScaleOffset();
  updateGamePosition();
}

void BaseScaleMode::updateGameSize(int32_t width, int32_t height) { gameSize->set(width, height); }

void BaseScaleMode::updateDeviceSize(int32_t width, int32_t height) { deviceSize->set(width, height); }

void BaseScaleMode::updateScaleOffset() {
  // With a logical width of 640 and a start-up zoom of 1, a game 1280 wide on the stage gives a
  // scale of 2.
  scale->set_x(gameSize->x / (PmG::width * PmG::initialZoom));
  scale->set_y(gameSize->y / (PmG::height * PmG::initialZoom));
  updateOffsetX();
  updateOffsetY();
}

void BaseScaleMode::updateOffsetX() {
  double space = deviceSize->x - gameSize->x;
  switch (horizontalAlign) {
    case PmHorizontalAlign::LEFT: offset->set_x(0); break;
    // Rounds up to a whole pixel: a stage of 801 and a game of 640 leave 161, half is 80.5, and
    // the offset is 81.
    case PmHorizontalAlign::CENTER: offset->set_x(std::ceil(space * 0.5)); break;
    case PmHorizontalAlign::RIGHT: offset->set_x(space); break;
  }
}

void BaseScaleMode::updateOffsetY() {
  double space = deviceSize->y - gameSize->y;
  switch (verticalAlign) {
    case PmVerticalAlign::TOP: offset->set_y(0); break;
    case PmVerticalAlign::CENTER: offset->set_y(std::ceil(space * 0.5)); break;
    case PmVerticalAlign::BOTTOM: offset->set_y(space); break;
  }
}

void BaseScaleMode::updateGamePosition() {
  // Without a game object the offset is still computed and kept.
  if (!PmG::game) return;
  PmG::game->x = offset->x;
  PmG::game->y = offset->y;
}

PmHorizontalAlign BaseScaleMode::set_horizontalAlign(PmHorizontalAlign value) {
  horizontalAlign = value;
  // The points exist only after construct; before that the alignment is just stored, and the first
  // measurement applies it.
  if (offset) {
    updateOffsetX();
    updateGamePosition();
  }
  return value;
}

PmVerticalAlign BaseScaleMode::set_verticalAlign(PmVerticalAlign value) {
  verticalAlign = value;
  if (offset) {
    updateOffsetY();
    updateGamePosition();
  }
  return value;
}
