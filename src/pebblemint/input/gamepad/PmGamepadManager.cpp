/*
 * Routes the stage's joystick events to gamepads and answers questions over all of them. Each
 * input event finds its gamepad through createByID, which makes one for a device not met before,
 * and then changes its cells, axes, hat or ball; update passes the step on to each gamepad.
 * Gamepads sit in one list under their device id and in another by position, and removal empties
 * the slot in both, so loops have to expect null entries.
 */
#include "pebblemint/input/gamepad/PmGamepadManager.h"

#include <cmath>

#include "pebblemint/input/gamepad/PmGamepad.h"
#include "pebblemint/input/gamepad/PmGamepadButton.h"
#include "pebblemint/input/gamepad/PmGamepadInputID.h"
#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"
#include "pebblemint/math/PmPoint.h"
#include "platform/app/Lib.h"
#include "platform/display/Stage.h"
#include "platform/events/Event.h"

PM_CLASS_DEF(PmGamepadManager, pm::Object, "pebblemint.input.gamepad.PmGamepadManager")

void PmGamepadManager::construct() {
  _activeGamepads.clear();
  _gamepads.clear();
  _stage = platform::Lib::stage();
  // Without a stage no listeners are added, and gamepads come only from direct calls.
  if (!_stage) return;
  using J = platform::JoystickEvent;
  _stage->addEventListener(J::AXIS_MOVE, pm::bind(this, &PmGamepadManager::handleAxisMove));
  _stage->addEventListener(J::BALL_MOVE, pm::bind(this, &PmGamepadManager::handleBallMove));
  _stage->addEventListener(J::BUTTON_DOWN, pm::bind(this, &PmGamepadManager::handleButtonDownEvent));
  _stage->addEventListener(J::BUTTON_UP, pm::bind(this, &PmGamepadManager::handleButtonUpEvent));
  _stage->addEventListener(J::HAT_MOVE, pm::bind(this, &PmGamepadManager::handleHatMove));
  _stage->addEventListener(J::DEVICE_REMOVED, pm::bind(this, &PmGamepadManager::handleDeviceRemoved));
  _stage->addEventListener(J::DEVICE_ADDED, pm::bind(this, &PmGamepadManager::handleDeviceAdded));
}

// Counts the gamepads present whether or not they have input, unlike getActiveGamepads, which asks
// for input.
int32_t PmGamepadManager::get_numActiveGamepads() const {
  int32_t n = 0;
  for (const auto& g : _gamepads)
    if (g) ++n;
  return n;
}

// The model matters only when the gamepad is made; for a device already known it is ignored. Each
// successful call moves lastActive, while firstActive is filled only when empty. A negative id
// gives null.
PmGamepad* PmGamepadManager::createByID(int32_t deviceID, std::optional<PmGamepadModel> model) {
  if (deviceID < 0) return nullptr;
  auto index = static_cast<size_t>(deviceID);
  if (index >= _gamepads.size()) _gamepads.resize(index + 1);
  pm::Ref<PmGamepad> gamepad = _gamepads[index];
  if (!gamepad) {
    gamepad = pm::make<PmGamepad>(deviceID, this, model);
    _gamepads[index] = gamepad;
    bool placed = false;
    // A new gamepad takes the first free position before the list grows: with devices 0 and 1
    // placed and 0 removed, device 2 gets position 0.
    for (auto& slot : _activeGamepads) {
      if (!slot) {
        slot = gamepad;
        placed = true;
        break;
      }
    }
    if (!placed) _activeGamepads.push_back(gamepad);
  }
  lastActive = gamepad;
  if (!firstActive) firstActive = gamepad;
  return gamepad.get();
}

void PmGamepadManager::removeByID(int32_t deviceID) {
  if (deviceID < 0 || static_cast<size_t>(deviceID) >= _gamepads.size()) return;
  // This reference keeps the gamepad alive while its slots are cleared and compared below.
  pm::Ref<PmGamepad> gamepad = _gamepads[static_cast<size_t>(deviceID)];
  if (!gamepad) return;
  gamepad->destroy();
  _gamepads[static_cast<size_t>(deviceID)] = nullptr;
  for (auto& slot : _activeGamepads) {
    if (slot == gamepad) {
      // Emptied, not erased, so the other gamepads keep their positions.
      slot = nullptr;
      break;
    }
  }
  if (lastActive == gamepad) lastActive = nullptr;
  if (firstActive == gamepad) firstActive = nullptr;
}

// Looks up by position in _activeGamepads, not by device id.
PmGamepad* PmGamepadManager::getByID(int32_t position) const {
  if (position < 0 || static_cast<size_t>(position) >= _activeGamepads.size()) return nullptr;
  return _activeGamepads[static_cast<size_t>(position)].get();
}

// Rounds to the nearest whole code, with halves going up: 2.5 becomes 3 and gives OUYA. Codes not
// listed, 1 among them, give UNKNOWN.
PmGamepadModel PmGamepadManager::getModelFromJoystick(double modelCode) {
  double nearest = std::floor(modelCode + 0.5);
  if (nearest == 0) return PmGamepadModel::XINPUT;
  if (nearest == 2) return PmGamepadModel::PS4;
  if (nearest == 3) return PmGamepadModel::OUYA;
  if (nearest == 4) return PmGamepadModel::MAYFLASH_WII_REMOTE;
  if (nearest == 5) return PmGamepadModel::WII_REMOTE;
  return PmGamepadModel::UNKNOWN;
}

void PmGamepadManager::handleButtonDown(int32_t deviceID, int32_t rawID) {
  PmGamepad* gamepad = createByID(deviceID);
  if (!gamepad) return;
  if (PmGamepadButton* cell = gamepad->getButton(rawID)) cell->press();
}

void PmGamepadManager::handleButtonUp(int32_t deviceID, int32_t rawID) {
  PmGamepad* gamepad = createByID(deviceID);
  if (!gamepad) return;
  if (PmGamepadButton* cell = gamepad->getButton(rawID)) cell->release();
}

void PmGamepadManager::copyToPointWithDeadzone(PmGamepad* gamepad, PmPoint* point,
                                               const platform::JoystickEvent& event) {
  double deadZone = gamepad->get_deadZone();
  point->x = std::fabs(event.x) < deadZone ? 0 : event.x;
  point->y = std::fabs(event.y) < deadZone ? 0 : event.y;
}

// Turns a hat axis change into button changes, releasing before pressing: going from -1 to 1
// releases the negative direction's cell and presses the positive one's. Only exactly -1 and 1
// count as a direction, so 0.5 presses nothing.
void PmGamepadManager::checkDpadAxisChange(int32_t deviceID, double oldValue, double newValue, int32_t negativeID,
                                           int32_t positiveID) {
  if (oldValue == newValue) return;
  PmGamepad* gamepad = createByID(deviceID);
  if (!gamepad) return;
  int32_t negativeRaw = gamepad->mapping->getRawID(negativeID);
  int32_t positiveRaw = gamepad->mapping->getRawID(positiveID);
  if (oldValue == -1) handleButtonUp(deviceID, negativeRaw);
  else if (oldValue == 1) handleButtonUp(deviceID, positiveRaw);
  if (newValue == -1) handleButtonDown(deviceID, negativeRaw);
  else if (newValue == 1) handleButtonDown(deviceID, positiveRaw);
}

void PmGamepadManager::handleAxisMove(platform::Event& e) {
  auto& event = static_cast<platform::JoystickEvent&>(e);
  pm::Ref<PmGamepad> gamepad = createByID(event.device);
  if (!gamepad) return;
  std::vector<double> values = event.axis;
  // Threshold crossings are found by comparing with the previous values, so the gamepad's list is
  // replaced only after the loop. An axis with no previous value counts from 0.
  const std::vector<double> old = gamepad->axis;
  for (size_t i = 0; i < values.size(); ++i) {
    auto index = static_cast<int32_t>(i);
    if (gamepad->isAxisForAnalogStick(index)) {
      gamepad->handleAxisMove(index, values[i], i < old.size() ? old[i] : 0);
    } else if (!gamepad->mapping->isAxisForMotion(index)) {
      // An axis that is neither a stick's nor a motion axis is moved from -1..1 to 0..1: -1
      // becomes 0 and 0 becomes 0.5.
      values[i] = (1 + values[i]) * 0.5;
    }
  }
  gamepad->axis = std::move(values);
  gamepad->axisActive = true;
}

void PmGamepadManager::handleBallMove(platform::Event& e) {
  auto& event = static_cast<platform::JoystickEvent&>(e);
  PmGamepad* gamepad = createByID(event.device);
  if (gamepad && gamepad->ball) copyToPointWithDeadzone(gamepad, gamepad->ball, event);
}

void PmGamepadManager::handleButtonDownEvent(platform::Event& e) {
  auto& event = static_cast<platform::JoystickEvent&>(e);
  handleButtonDown(event.device, event.id);
}

void PmGamepadManager::handleButtonUpEvent(platform::Event& e) {
  auto& event = static_cast<platform::JoystickEvent&>(e);
  handleButtonUp(event.device, event.id);
}

void PmGamepadManager::handleHatMove(platform::Event& e) {
  auto& event = static_cast<platform::JoystickEvent&>(e);
  PmGamepad* gamepad = createByID(event.device);
  if (!gamepad || !gamepad->hat) return;
  // Read before the copy below overwrites them; otherwise no change would be seen and no direction
  // cell would be worked.
  double oldX = gamepad->hat->x, oldY = gamepad->hat->y;
  copyToPointWithDeadzone(gamepad, gamepad->hat, event);
  checkDpadAxisChange(event.device, oldX, gamepad->hat->x, PmGamepadInputID::DPAD_LEFT, PmGamepadInputID::DPAD_RIGHT);
  checkDpadAxisChange(event.device, oldY, gamepad->hat->y, PmGamepadInputID::DPAD_UP, PmGamepadInputID::DPAD_DOWN);
}

void PmGamepadManager::handleDeviceRemoved(platform::Event& e) {
  removeByID(static_cast<platform::JoystickEvent&>(e).device);
}

void PmGamepadManager::handleDeviceAdded(platform::Event& e) {
  auto& event = static_cast<platform::JoystickEvent&>(e);
  // For this event x carries the model code, not a position.
  createByID(event.device, getModelFromJoystick(event.x));
}

// The list is taken by value, so ids are appended to a copy and the caller must use the result.
std::vector<int32_t> PmGamepadManager::getActiveGamepadIDs(std::vector<int32_t> list) const {
  for (const auto& g : _gamepads)
    if (g && g->anyInput()) list.push_back(g->id);
  return list;
}

std::vector<PmGamepad*> PmGamepadManager::getActiveGamepads(std::vector<PmGamepad*> list) const {
  for (const auto& g : _gamepads)
    if (g && g->anyInput()) list.push_back(g.get());
  return list;
}

// Picks by current input in device id order, independently of the firstActive field.
PmGamepad* PmGamepadManager::getFirstActiveGamepad() const {
  for (const auto& g : _gamepads)
    if (g && g->anyInput()) return g.get();
  return nullptr;
}

int32_t PmGamepadManager::getFirstActiveGamepadID() const {
  PmGamepad* g = getFirstActiveGamepad();
  return g ? g->id : -1;
}

bool PmGamepadManager::anyButton(int32_t state) const {
  for (const auto& g : _gamepads)
    if (g && g->anyButton(state)) return true;
  return false;
}

bool PmGamepadManager::anyInput() const {
  for (const auto& g : _gamepads)
    if (g && g->anyInput()) return true;
  return false;
}

// The raw id is looked up for each gamepad, since its own mapping decides where a logical id
// leads.
bool PmGamepadManager::anyHasState(int32_t ID, int32_t status) const {
  for (const auto& g : _gamepads)
    if (g && g->checkStatusRaw(g->mapping->getRawID(ID), status)) return true;
  return false;
}

// Returns the first nonzero value in device id order, not the largest. Movement within a gamepad's
// dead zone has already become 0, so that gamepad is passed over.
double PmGamepadManager::anyMovedXAxis(const PmGamepadAnalogStick* stick) const {
  for (const auto& g : _gamepads) {
    if (!g) continue;
    double v = g->getXAxisRaw(stick);
    if (v != 0) return v;
  }
  return 0;
}

double PmGamepadManager::anyMovedYAxis(const PmGamepadAnalogStick* stick) const {
  for (const auto& g : _gamepads) {
    if (!g) continue;
    double v = g->getYAxisRaw(stick);
    if (v != 0) return v;
  }
  return 0;
}

void PmGamepadManager::update() {
  for (size_t i = 0; i < _gamepads.size(); ++i) {
    // The local reference holds the gamepad for the length of its update, even if its slot is
    // emptied meanwhile.
    pm::Ref<PmGamepad> g = _gamepads[i];
    if (g) g->update();
  }
}

void PmGamepadManager::reset() {
  for (const auto& g : _gamepads)
    if (g) g->reset();
}

// Each gamepad is destroyed before the list drops it, so that it hands its pooled points back.
void PmGamepadManager::destroy() {
  for (auto& g : _gamepads)
    if (g) g->destroy();
  _gamepads.clear();
  firstActive = nullptr;
  lastActive = nullptr;
}
