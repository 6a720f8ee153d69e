#pragma once
// PmGamepad: one controller the platform reports, held by the gamepad manager under its device
// id: its model and the mapping made for it, one input cell per raw control used so far (made on
// first use, indexed by raw id), the latest axis values, the hat and ball positions, and its dead
// zone (the manager's global dead zone when that is set).
//
// The manager's event handlers press and release cells and store axis lists between steps; once
// per step `update` presses and releases the cells that mirror axes and ages every cell. Queries
// go by logical id (through the mapping) or by raw id, directly or through the query lists
// (`pressed.A`, `justPressed.ANY`, `analog.value.LEFT_STICK_X` …). A negative raw id has no cell
// and tests false everywhere.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Ref.h"
#include "pebblemint/input/gamepad/PmGamepadAttachment.h"
#include "pebblemint/input/gamepad/PmGamepadDeadZoneMode.h"
#include "pebblemint/input/gamepad/PmGamepadModel.h"
#include "pebblemint/input/gamepad/lists/PmGamepadAnalogList.h"
#include "pebblemint/input/gamepad/lists/PmGamepadButtonList.h"
#include "pebblemint/input/gamepad/lists/PmGamepadMotionValueList.h"
#include "pebblemint/input/gamepad/lists/PmGamepadPointerValueList.h"
#include "pebblemint/input/gamepad/mappings/PmGamepadMapping.h"
#include "pebblemint/util/IPmDestroyable.h"

class PmGamepadButton;
class PmGamepadManager;
class PmPoint;
class PmVector;

class PmGamepad : public pm::Object, public IPmDestroyable {
  PM_CLASS(PmGamepad)
 public:
  int32_t id = 0;
  PmGamepadModel model = PmGamepadModel::XINPUT;
  PmGamepadModel detectedModel = PmGamepadModel::XINPUT;
  pm::Ref<PmGamepadMapping> mapping;
  bool connected = true;
  // Unset until set_attachment is called (the first mapping keeps its own default, NONE).
  std::optional<PmGamepadAttachment> attachment;
  PmGamepadDeadZoneMode deadZoneMode = PmGamepadDeadZoneMode::INDEPENDENT_AXES;
  pm::Ref<PmGamepadButtonList> pressed;
  pm::Ref<PmGamepadButtonList> justPressed;
  pm::Ref<PmGamepadButtonList> justReleased;
  pm::Ref<PmGamepadAnalogList> analog;
  pm::Ref<PmGamepadMotionValueList> motion;
  pm::Ref<PmGamepadPointerValueList> pointer;
  // From the point pool; back to it at destroy.
  PmPoint* hat = nullptr;
  PmPoint* ball = nullptr;
  std::vector<double> axis;
  bool axisActive = false;
  // The owner (not held: the manager outlives its gamepads); null after destroy.
  PmGamepadManager* manager = nullptr;
  double _deadZone = 0.15;
  std::vector<pm::Ref<PmGamepadButton>> buttons;

  void construct(int32_t deviceID, PmGamepadManager* manager = nullptr,
                 std::optional<PmGamepadModel> model = std::nullopt,
                 std::optional<PmGamepadAttachment> attachment = std::nullopt);

  PmGamepadModel set_model(PmGamepadModel model);
  pm::Ref<PmGamepadMapping> createMappingForModel(PmGamepadModel model);
  PmGamepadAttachment set_attachment(PmGamepadAttachment attachment);
  double get_deadZone() const;
  double set_deadZone(double value);

  // The cell of a raw id, made on first use; null for a negative raw id.
  PmGamepadButton* getButton(int32_t rawID);
  void handleAxisMove(int32_t axisIndex, double value, double lastValue);
  void handleAxisMoveSub(PmGamepadAnalogStick* stick, int32_t axisIndex, double value, double lastValue,
                         std::optional<int> direction = std::nullopt);
  void update();
  void reset();
  void destroy() override;

  bool checkStatusRaw(int32_t rawID, int32_t status) const;
  bool checkStatus(int32_t ID, int32_t status) const;
  bool anyPressedRaw(const std::vector<int32_t>& rawIDs) const;
  bool anyJustPressedRaw(const std::vector<int32_t>& rawIDs) const;
  bool anyJustReleasedRaw(const std::vector<int32_t>& rawIDs) const;
  bool anyPressed(const std::vector<int32_t>& IDs) const;
  bool anyJustPressed(const std::vector<int32_t>& IDs) const;
  bool anyJustReleased(const std::vector<int32_t>& IDs) const;
  bool anyButton(int32_t state = 1) const;
  bool anyInput() const;
  // The first cell (in raw-id order) held down (pressed or just pressed); -1 when none.
  int32_t firstPressedRawID() const;
  int32_t firstJustPressedRawID() const;
  int32_t firstJustReleasedRawID() const;
  int32_t firstPressedID() const;
  int32_t firstJustPressedID() const;
  int32_t firstJustReleasedID() const;

  double getAxisValue(int32_t axisIndex) const;
  double getAxisRaw(int32_t axisIndex) const;
  double getAnalogAxisValueIndependent(int32_t axisIndex) const;
  double getAnalogAxisValueCircular(const PmGamepadAnalogStick* stick, int32_t axisIndex) const;
  double getAnalogXAxisValue(const PmGamepadAnalogStick* stick) const;
  double getAnalogYAxisValue(const PmGamepadAnalogStick* stick) const;
  double getXAxisRaw(const PmGamepadAnalogStick* stick) const { return getAnalogXAxisValue(stick); }
  double getYAxisRaw(const PmGamepadAnalogStick* stick) const { return getAnalogYAxisValue(stick); }
  double getXAxis(int32_t ID) const;
  double getYAxis(int32_t ID) const;
  // A vector from the pool, owned by the caller.
  PmVector* getAnalogAxes(int32_t ID) const;
  double getAxis(int32_t ID);
  bool isAxisForAnalogStick(int32_t axisIndex) const;
  PmGamepadAnalogStick* getAnalogStickByAxis(int32_t axisIndex) const;
  double applyAxisFlip(double value, int32_t axisIndex) const;

  std::string toString() const;

 private:
  // The cell of a raw id if it exists; makes none.
  PmGamepadButton* cellAt(int32_t rawID) const;
  bool anyRawWithStatus(const std::vector<int32_t>& rawIDs, int32_t a, int32_t b) const;
  bool anyWithStatus(const std::vector<int32_t>& IDs, int32_t a, int32_t b) const;
  int32_t firstRawWithStatus(int32_t a, int32_t b) const;
};
