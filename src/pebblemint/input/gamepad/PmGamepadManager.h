#pragma once
// PmGamepadManager: the engine's gamepad manager (PmG::gamepads), the fourth input manager. It
// listens to the platform stage's joystick events, keeps one gamepad per device id (made on the
// first event of any kind from that device, with the model a "deviceAdded" names; destroyed when
// the device is removed), presses and releases the gamepads' cells from button and hat events,
// stores axis, ball and hat values, and answers queries over all gamepads at once.
//
// Axis events: stick axes drive the sticks' digital direction cells and are stored as reported;
// other axes are rescaled from -1..1 to 0..1 unless they carry motion sensors. Events with a
// negative device id are ignored.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/Object.h"
#include "core/Ref.h"
#include "pebblemint/input/IPmInputManager.h"
#include "pebblemint/input/gamepad/PmGamepad.h"
#include "pebblemint/input/gamepad/PmGamepadModel.h"

namespace platform {
class Event;
class JoystickEvent;
class Stage;
}  // namespace platform
class PmGamepad;
class PmGamepadAnalogStick;
class PmPoint;

class PmGamepadManager : public pm::Object, public IPmInputManager {
  PM_CLASS(PmGamepadManager)
 public:
  pm::Ref<PmGamepad> firstActive;
  pm::Ref<PmGamepad> lastActive;
  std::optional<double> globalDeadZone;
  // By device id, with empty entries for ids without a gamepad.
  std::vector<pm::Ref<PmGamepad>> _gamepads;
  // The same gamepads in slots; a removed gamepad leaves an empty slot that the next one fills.
  std::vector<pm::Ref<PmGamepad>> _activeGamepads;
  // The stage the listeners are registered on (none without a stage); not held.
  platform::Stage* _stage = nullptr;

  void construct();

  int32_t get_numActiveGamepads() const;
  PmGamepad* createByID(int32_t deviceID, std::optional<PmGamepadModel> model = std::nullopt);
  void removeByID(int32_t deviceID);
  // The gamepad in slot `position` of the slot list (not the device id); null when none.
  PmGamepad* getByID(int32_t position) const;
  static PmGamepadModel getModelFromJoystick(double modelCode);

  void handleButtonDown(int32_t deviceID, int32_t rawID);
  void handleButtonUp(int32_t deviceID, int32_t rawID);
  void copyToPointWithDeadzone(PmGamepad* gamepad, PmPoint* point, const platform::JoystickEvent& event);
  void checkDpadAxisChange(int32_t deviceID, double oldValue, double newValue, int32_t negativeID, int32_t positiveID);

  // The stage's joystick listeners.
  void handleAxisMove(platform::Event& event);
  void handleBallMove(platform::Event& event);
  void handleButtonDownEvent(platform::Event& event);
  void handleButtonUpEvent(platform::Event& event);
  void handleHatMove(platform::Event& event);
  void handleDeviceRemoved(platform::Event& event);
  void handleDeviceAdded(platform::Event& event);

  std::vector<int32_t> getActiveGamepadIDs(std::vector<int32_t> list = {}) const;
  std::vector<PmGamepad*> getActiveGamepads(std::vector<PmGamepad*> list = {}) const;
  PmGamepad* getFirstActiveGamepad() const;
  int32_t getFirstActiveGamepadID() const;
  bool anyButton(int32_t state = 1) const;
  bool anyInput() const;
  bool anyHasState(int32_t ID, int32_t status) const;
  bool anyPressed(int32_t ID) const { return anyHasState(ID, 1); }
  bool anyJustPressed(int32_t ID) const { return anyHasState(ID, 2); }
  bool anyJustReleased(int32_t ID) const { return anyHasState(ID, -1); }
  double anyMovedXAxis(const PmGamepadAnalogStick* stick) const;
  double anyMovedYAxis(const PmGamepadAnalogStick* stick) const;

  void reset() override;
  void update() override;
  void onFocus() override {}
  void onFocusLost() override { reset(); }
  void destroy() override;
};
