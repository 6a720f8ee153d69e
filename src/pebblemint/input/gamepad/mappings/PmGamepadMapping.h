#pragma once
// PmGamepadMapping: the base of the per-model mappings between the raw ids a controller reports
// (button numbers and axis indices, one number space per model; -1 for none) and the engine's
// logical ids (PmGamepadInputID). It also holds the model's two stick descriptors (shared with
// every mapping of the model, possibly null) and answers which axes are inverted, which carry
// motion sensors, which raw button mirrors an axis and which button stands in for a missing axis.
//
// The base knows nothing of any controller: nothing translates and no axis is special. Models
// override what they need. Construction: flags false and attachment NONE; a given attachment goes
// through the virtual set_attachment; then the virtual initValues.
#include <cstdint>
#include <initializer_list>
#include <optional>
#include <utility>

#include "core/Object.h"
#include "core/Ref.h"
#include "pebblemint/input/gamepad/PmGamepadAnalogStick.h"
#include "pebblemint/input/gamepad/PmGamepadAttachment.h"
#include "pebblemint/input/gamepad/mappings/Manufacturer.h"

class PmGamepadMapping : public pm::Object {
  PM_CLASS(PmGamepadMapping)
 public:
  bool supportsMotion = false;
  bool supportsPointer = false;
  pm::Ref<PmGamepadAnalogStick> leftStick;
  pm::Ref<PmGamepadAnalogStick> rightStick;
  PmGamepadAttachment attachment = PmGamepadAttachment::NONE;
  std::optional<Manufacturer> manufacturer;

  void construct(std::optional<PmGamepadAttachment> attachment = std::nullopt);

  virtual void initValues() {}
  virtual int32_t getID(int32_t rawID);
  virtual int32_t getRawID(int32_t ID);
  virtual bool isAxisForMotion(int32_t axisIndex);
  virtual bool isAxisFlipped(int32_t axisIndex);
  virtual int32_t axisIndexToRawID(int32_t axisIndex);
  virtual int32_t checkForFakeAxis(int32_t ID);
  virtual PmGamepadAttachment set_attachment(PmGamepadAttachment attachment);

  // leftStick for LEFT_ANALOG_STICK, rightStick for RIGHT_ANALOG_STICK, null for any other id.
  PmGamepadAnalogStick* getAnalogStick(int32_t ID) const;

 protected:
  using Table = std::initializer_list<std::pair<int32_t, int32_t>>;
  // The value paired with `key` in `table`; -1 when the key is not there.
  static int32_t lookup(Table table, int32_t key);
  // The digital stick direction a raw id stands for: compared with leftStick's up, down, left and
  // right, then rightStick's (a missing stick matches nothing); -1 when none matches.
  int32_t stickDirectionID(int32_t rawID) const;
  // The raw id of a digital stick direction (LEFT_STICK_DIGITAL_UP … RIGHT_STICK_DIGITAL_LEFT) read
  // from the given descriptors; -1 for any other id or a missing descriptor.
  static int32_t stickDirectionRawID(int32_t ID, const PmGamepadAnalogStick* left, const PmGamepadAnalogStick* right);
  // The first of leftStick's x, leftStick's y, rightStick's x, rightStick's y that is `axisIndex`
  // gives the matching raw id of the four; nullopt when none matches (missing sticks match nothing).
  std::optional<int32_t> stickAxisRawID(int32_t axisIndex, int32_t leftX, int32_t leftY, int32_t rightX,
                                        int32_t rightY) const;
};
