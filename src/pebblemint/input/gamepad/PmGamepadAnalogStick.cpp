/*
 * Fills an analog stick's axis indices, direction cells, threshold and mode from optional
 * settings, and prints them for debugging.
 */
#include "pebblemint/input/gamepad/PmGamepadAnalogStick.h"

#include "core/Property.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmStringUtil.h"

PM_CLASS_DEF(PmGamepadAnalogStick, pm::Object, "pebblemint.input.gamepad.PmGamepadAnalogStick", PM_FIELD(x),
             PM_FIELD(y), PM_FIELD(rawUp), PM_FIELD(rawDown), PM_FIELD(rawLeft), PM_FIELD(rawRight),
             PM_FIELD(digitalThreshold))

void PmGamepadAnalogStick::construct(int32_t x, int32_t y, const std::optional<PmAnalogStickSettings>& settings) {
  // The defaults come first because a stick without settings returns early. A raw id of -1 gets no
  // cell from the gamepad, so that direction presses nothing, though the axis values can still be
  // read.
  rawUp = rawDown = rawLeft = rawRight = -1;
  digitalThreshold = 0.5;
  this->x = x;
  this->y = y;
  mode = PmAnalogToDigitalMode::BOTH;
  if (!settings) return;
  // Each setting falls back on its own: with only a threshold of 0.3 given, the mode is BOTH and
  // the four direction ids are -1.
  mode = settings->mode.value_or(PmAnalogToDigitalMode::BOTH);
  rawUp = settings->up.value_or(-1);
  rawDown = settings->down.value_or(-1);
  rawLeft = settings->left.value_or(-1);
  rawRight = settings->right.value_or(-1);
  digitalThreshold = settings->threshold.value_or(0.5);
}

std::string PmGamepadAnalogStick::toString() const {
  return PmStringUtil::getDebugString({LabelValuePair::weak("x", x), LabelValuePair::weak("y", y),
                                       LabelValuePair::weak("rawUp", rawUp), LabelValuePair::weak("rawDown", rawDown),
                                       LabelValuePair::weak("rawLeft", rawLeft),
                                       LabelValuePair::weak("rawRight", rawRight),
                                       LabelValuePair::weak("digitalThreshold", digitalThreshold),
                                       LabelValuePair::weak("mode", pm::enumToDynamic(mode))});
}
