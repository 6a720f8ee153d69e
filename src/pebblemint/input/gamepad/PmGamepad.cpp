/*
 * Turns one controller's axis values, hat, ball and button cells into answers to queries. Axis
 * changes come in through handleAxisMove, which works the digital cells of a stick when a
 * threshold is crossed, while update works the cells that mirror an axis and then ages the whole
 * table. Queries by logical id go through the mapping to a raw id and on to the same cells or axis
 * list. The mapping is used without a null test, so set_model, which construct calls, has to come
 * first.
 */
#include "pebblemint/input/gamepad/PmGamepad.h"

#include <cmath>

#include "core/Property.h"
#include "pebblemint/input/gamepad/PmGamepadAnalogStick.h"
#include "pebblemint/input/gamepad/PmGamepadButton.h"
#include "pebblemint/input/gamepad/PmGamepadManager.h"
#include "pebblemint/input/gamepad/lists/PmGamepadAnalogList.h"
#include "pebblemint/input/gamepad/lists/PmGamepadButtonList.h"
#include "pebblemint/input/gamepad/lists/PmGamepadMotionValueList.h"
#include "pebblemint/input/gamepad/lists/PmGamepadPointerValueList.h"
#include "pebblemint/input/gamepad/mappings/LogitechMapping.h"
#include "pebblemint/input/gamepad/mappings/MFiMapping.h"
#include "pebblemint/input/gamepad/mappings/MayflashWiiRemoteMapping.h"
#include "pebblemint/input/gamepad/mappings/OUYAMapping.h"
#include "pebblemint/input/gamepad/mappings/PS4Mapping.h"
#include "pebblemint/input/gamepad/mappings/PSVitaMapping.h"
#include "pebblemint/input/gamepad/mappings/WiiRemoteMapping.h"
#include "pebblemint/input/gamepad/mappings/XInputMapping.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmVector.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "pebblemint/util/PmStringUtil.h"

PM_CLASS_DEF(PmGamepad, pm::Object, "pebblemint.input.gamepad.PmGamepad", PM_FIELD(id), PM_FIELD(connected),
             PM_FIELD(axisActive))

void PmGamepad::construct(int32_t deviceID, PmGamepadManager* manager, std::optional<PmGamepadModel> model,
                          std::optional<PmGamepadAttachment>) {
  _deadZone = 0.15;
  axisActive = false;
  buttons.clear();
  axis.assign(6, 0.0);
  ball = PmPoint::get(0, 0);
  hat = PmPoint::get(0, 0);
  connected = true;
  deadZoneMode = PmGamepadDeadZoneMode::INDEPENDENT_AXES;
  id = deviceID;
  this->manager = manager;
  pressed = pm::make<PmGamepadButtonList>(1, this);
  justPressed = pm::make<PmGamepadButtonList>(2, this);
  justReleased = pm::make<PmGamepadButtonList>(-1, this);
  analog = pm::make<PmGamepadAnalogList>(this);
  motion = pm::make<PmGamepadMotionValueList>(this);
  pointer = pm::make<PmGamepadPointerValueList>(this);
  // The attachment argument is not taken: the first mapping keeps its own default (NONE), and the
  // gamepad's attachment stays unset until set_attachment.
  set_model(model.value_or(PmGamepadModel::XINPUT));
  detectedModel = this->model;
}

// Builds the new mapping from the current attachment, so one set earlier carries over. Cells
// already made stay in the table under their raw ids.
PmGamepadModel PmGamepad::set_model(PmGamepadModel model) {
  this->model = model;
  mapping = createMappingForModel(model);
  return model;
}

pm::Ref<PmGamepadMapping> PmGamepad::createMappingForModel(PmGamepadModel model) {
  switch (model) {
    case PmGamepadModel::LOGITECH: return pm::make<LogitechMapping>(attachment);
    case PmGamepadModel::OUYA: return pm::make<OUYAMapping>(attachment);
    case PmGamepadModel::PS4: return pm::make<PS4Mapping>(attachment);
    case PmGamepadModel::PSVITA: return pm::make<PSVitaMapping>(attachment);
    case PmGamepadModel::MAYFLASH_WII_REMOTE: return pm::make<MayflashWiiRemoteMapping>(attachment);
    case PmGamepadModel::WII_REMOTE: return pm::make<WiiRemoteMapping>(attachment);
    case PmGamepadModel::MFI: return pm::make<MFiMapping>(attachment);
    // UNKNOWN has no case of its own and gets the XInput mapping.
    default: return pm::make<XInputMapping>(attachment);
  }
}

PmGamepadAttachment PmGamepad::set_attachment(PmGamepadAttachment attachment) {
  this->attachment = attachment;
  mapping->set_attachment(attachment);
  return attachment;
}

// The global value wins by being present, even when it is 0: with 0 set globally and 0.15 here,
// the result is 0. After destroy the manager is null and the gamepad's own value counts.
double PmGamepad::get_deadZone() const {
  if (manager && manager->globalDeadZone) return *manager->globalDeadZone;
  return _deadZone;
}

double PmGamepad::set_deadZone(double value) {
  _deadZone = value;
  return value;
}

PmGamepadButton* PmGamepad::cellAt(int32_t rawID) const {
  if (rawID < 0 || static_cast<size_t>(rawID) >= buttons.size()) return nullptr;
  return buttons[static_cast<size_t>(rawID)].get();
}

PmGamepadButton* PmGamepad::getButton(int32_t rawID) {
  // Every negative raw id has no cell (a model's button with a negative number never reads
  // pressed), as the status queries treat it.
  if (rawID < 0) return nullptr;
  // The table grows to reach the id and leaves gaps empty: raw id 5 on an empty table makes six
  // slots with only the last filled. Loops over the cells therefore have to test each slot.
  auto index = static_cast<size_t>(rawID);
  if (index >= buttons.size()) buttons.resize(index + 1);
  if (!buttons[index]) buttons[index] = pm::make<PmGamepadButton>(rawID);
  return buttons[index].get();
}

// Both values are flipped together so that the crossing test compares like with like: 0.8 after
// 0.1 on a flipped axis becomes -0.8 after -0.1, a move in the negative direction. Axes of neither
// stick change no cell here.
void PmGamepad::handleAxisMove(int32_t axisIndex, double value, double lastValue) {
  if (mapping->isAxisFlipped(axisIndex)) {
    value = -value;
    lastValue = -lastValue;
  }
  PmGamepadAnalogStick* stick = getAnalogStickByAxis(axisIndex);
  if (!stick) return;
  if (stick->mode == PmAnalogToDigitalMode::ONLY_DIGITAL || stick->mode == PmAnalogToDigitalMode::BOTH) {
    // Both directions are tried because one jump can leave one and enter the other: going from 0.9
    // to -0.9 with threshold 0.5 releases the positive cell and presses the negative one.
    handleAxisMoveSub(stick, axisIndex, value, lastValue, 1);
    handleAxisMoveSub(stick, axisIndex, value, lastValue, -1);
  }
}

// Acts only when the threshold is crossed, not while the axis stays beyond it. Multiplying by the
// direction lets one comparison serve both sides: direction -1, value -0.7, last value -0.2 and
// threshold 0.5 give a = 0.7 and b = 0.2, so the left or up cell is pressed.
void PmGamepad::handleAxisMoveSub(PmGamepadAnalogStick* stick, int32_t axisIndex, double value, double lastValue,
                                  std::optional<int> direction) {
  int dir = direction.value_or(1);
  int32_t rawID = -1;
  if (axisIndex == stick->x) rawID = dir < 0 ? stick->rawLeft : stick->rawRight;
  else if (axisIndex == stick->y) rawID = dir < 0 ? stick->rawUp : stick->rawDown;
  double t = stick->digitalThreshold;
  double a = value * dir;
  double b = lastValue * dir;
  if (a > t && b <= t) {
    if (PmGamepadButton* cell = getButton(rawID)) cell->press();
  } else if (a <= t && b > t) {
    if (PmGamepadButton* cell = getButton(rawID)) cell->release();
  }
}

void PmGamepad::update() {
  size_t n = axis.size();
  double deadZone = get_deadZone();
  for (size_t i = 0; i < n && i < axis.size(); ++i) {
    auto index = static_cast<int32_t>(i);
    // A negative raw id from the mapping means no cell mirrors this axis. Unlike the stick
    // directions, press or release is called on every update, not just on a change, and a value
    // exactly at the dead zone calls neither.
    if (PmGamepadButton* cell = getButton(mapping->axisIndexToRawID(index))) {
      double v = std::fabs(axis[i]);
      if (mapping->isAxisFlipped(index)) v = -v;
      if (v > deadZone) cell->press();
      else if (v < deadZone) cell->release();
    }
    axisActive = false;
  }
  // Ageing comes after the axis pass, so it also covers cells first made there.
  for (size_t i = 0; i < buttons.size(); ++i)
    if (buttons[i]) buttons[i]->update();
}

// Clears values in place and keeps the cells and the axis count, so the gamepad goes on working;
// destroy empties both lists.
void PmGamepad::reset() {
  for (const auto& cell : buttons)
    if (cell) cell->reset();
  for (double& v : axis) v = 0;
  if (hat) hat->set(0, 0);
  if (ball) ball->set(0, 0);
}

void PmGamepad::destroy() {
  connected = false;
  buttons.clear();
  axis.clear();
  manager = nullptr;
  hat = PmDestroyUtil::put(hat);
  ball = PmDestroyUtil::put(ball);
}

// Compares the exact state, so a cell that was just pressed (2) does not match a query for 1;
// anyPressed accepts both.
bool PmGamepad::checkStatusRaw(int32_t rawID, int32_t status) const {
  PmGamepadButton* cell = cellAt(rawID);
  return cell && cell->current == status;
}

bool PmGamepad::checkStatus(int32_t ID, int32_t status) const { return checkStatusRaw(mapping->getRawID(ID), status); }

// The two statuses are alternatives: callers pass 1 and 2 for held down, or one number twice to
// look for a single state. An empty list gives false.
bool PmGamepad::anyRawWithStatus(const std::vector<int32_t>& rawIDs, int32_t a, int32_t b) const {
  for (int32_t raw : rawIDs) {
    PmGamepadButton* cell = cellAt(raw);
    if (cell && (cell->current == a || cell->current == b)) return true;
  }
  return false;
}

bool PmGamepad::anyWithStatus(const std::vector<int32_t>& IDs, int32_t a, int32_t b) const {
  std::vector<int32_t> raw;
  raw.reserve(IDs.size());
  for (int32_t ID : IDs) raw.push_back(mapping->getRawID(ID));
  return anyRawWithStatus(raw, a, b);
}

bool PmGamepad::anyPressedRaw(const std::vector<int32_t>& rawIDs) const { return anyRawWithStatus(rawIDs, 1, 2); }
bool PmGamepad::anyJustPressedRaw(const std::vector<int32_t>& rawIDs) const { return anyRawWithStatus(rawIDs, 2, 2); }
bool PmGamepad::anyJustReleasedRaw(const std::vector<int32_t>& rawIDs) const {
  return anyRawWithStatus(rawIDs, -1, -1);
}
bool PmGamepad::anyPressed(const std::vector<int32_t>& IDs) const { return anyWithStatus(IDs, 1, 2); }
bool PmGamepad::anyJustPressed(const std::vector<int32_t>& IDs) const { return anyWithStatus(IDs, 2, 2); }
bool PmGamepad::anyJustReleased(const std::vector<int32_t>& IDs) const { return anyWithStatus(IDs, -1, -1); }

bool PmGamepad::anyButton(int32_t state) const {
  for (const auto& cell : buttons)
    if (cell && cell->hasState(state)) return true;
  return false;
}

bool PmGamepad::anyInput() const {
  if (anyButton()) return true;
  for (double v : axis)
    if (v != 0) return true;
  return (ball && (ball->x != 0 || ball->y != 0)) || (hat && (hat->x != 0 || hat->y != 0));
}

int32_t PmGamepad::firstRawWithStatus(int32_t a, int32_t b) const {
  for (const auto& cell : buttons)
    if (cell && (cell->current == a || cell->current == b)) return cell->ID;
  return -1;
}

int32_t PmGamepad::firstPressedRawID() const { return firstRawWithStatus(1, 2); }
int32_t PmGamepad::firstJustPressedRawID() const { return firstRawWithStatus(2, 2); }
int32_t PmGamepad::firstJustReleasedRawID() const { return firstRawWithStatus(-1, -1); }
// With no match, the -1 is passed through the mapping's getID as well.
int32_t PmGamepad::firstPressedID() const { return mapping->getID(firstPressedRawID()); }
int32_t PmGamepad::firstJustPressedID() const { return mapping->getID(firstJustPressedRawID()); }
int32_t PmGamepad::firstJustReleasedID() const { return mapping->getID(firstJustReleasedRawID()); }

// An index outside the stored list reads as 0. Stick axes are stored unflipped and get their sign
// here, on reading; other axes are returned as stored.
double PmGamepad::getAxisValue(int32_t axisIndex) const {
  if (axisIndex < 0 || static_cast<size_t>(axisIndex) >= axis.size()) return 0;
  double v = axis[static_cast<size_t>(axisIndex)];
  if (isAxisForAnalogStick(axisIndex) && mapping->isAxisFlipped(axisIndex)) v = -v;
  return v;
}

// The value must be strictly beyond the dead zone and is then returned unscaled: with 0.15, an
// input of 0.15 gives 0 and 0.2 gives 0.2.
double PmGamepad::getAxisRaw(int32_t axisIndex) const {
  double v = getAxisValue(axisIndex);
  return std::fabs(v) > get_deadZone() ? v : 0;
}

double PmGamepad::getAnalogAxisValueIndependent(int32_t axisIndex) const { return getAxisRaw(axisIndex); }

// Judges the stick as a whole: with a dead zone of 0.15, the position (0.12, 0.12) has a length of
// about 0.17, so each axis returns 0.12, where the independent mode gives 0 for both.
double PmGamepad::getAnalogAxisValueCircular(const PmGamepadAnalogStick* stick, int32_t axisIndex) const {
  if (!stick) return 0;
  PmVector* v = PmVector::get(getAxisValue(stick->x), getAxisValue(stick->y));
  double length = v->get_length();
  v->put();
  return length > get_deadZone() ? getAxisValue(axisIndex) : 0;
}

double PmGamepad::getAnalogXAxisValue(const PmGamepadAnalogStick* stick) const {
  if (!stick) return 0;
  if (deadZoneMode == PmGamepadDeadZoneMode::CIRCULAR) return getAnalogAxisValueCircular(stick, stick->x);
  return getAnalogAxisValueIndependent(stick->x);
}

double PmGamepad::getAnalogYAxisValue(const PmGamepadAnalogStick* stick) const {
  if (!stick) return 0;
  if (deadZoneMode == PmGamepadDeadZoneMode::CIRCULAR) return getAnalogAxisValueCircular(stick, stick->y);
  return getAnalogAxisValueIndependent(stick->y);
}

double PmGamepad::getXAxis(int32_t ID) const { return getAnalogXAxisValue(mapping->getAnalogStick(ID)); }
double PmGamepad::getYAxis(int32_t ID) const { return getAnalogYAxisValue(mapping->getAnalogStick(ID)); }

PmVector* PmGamepad::getAnalogAxes(int32_t ID) const { return PmVector::get(getXAxis(ID), getYAxis(ID)); }

// If the mapping names a fake axis cell for the control, its held state gives 1 or 0; -1 means
// there is none and the real axis is read. The method is not const because getButton may make the
// cell.
double PmGamepad::getAxis(int32_t ID) {
  int32_t fake = mapping->checkForFakeAxis(ID);
  if (fake != -1) {
    PmGamepadButton* cell = getButton(fake);
    return cell && (cell->current == 1 || cell->current == 2) ? 1 : 0;
  }
  double v = getAxisRaw(mapping->getRawID(ID));
  return mapping->isAxisFlipped(ID) ? -v : v;
}

bool PmGamepad::isAxisForAnalogStick(int32_t axisIndex) const { return getAnalogStickByAxis(axisIndex) != nullptr; }

// The left stick is tested first and wins an index that both share.
PmGamepadAnalogStick* PmGamepad::getAnalogStickByAxis(int32_t axisIndex) const {
  PmGamepadAnalogStick* l = mapping->leftStick.get();
  if (l && (axisIndex == l->x || axisIndex == l->y)) return l;
  PmGamepadAnalogStick* r = mapping->rightStick.get();
  if (r && (axisIndex == r->x || axisIndex == r->y)) return r;
  return nullptr;
}

double PmGamepad::applyAxisFlip(double value, int32_t axisIndex) const {
  return mapping->isAxisFlipped(axisIndex) ? -value : value;
}

// The dead zone shown is the one in force, so a global value appears here when set.
std::string PmGamepad::toString() const {
  return PmStringUtil::getDebugString({LabelValuePair::weak("id", id),
                                       LabelValuePair::weak("model", pm::enumToDynamic(model)),
                                       LabelValuePair::weak("deadZone", get_deadZone())});
}
