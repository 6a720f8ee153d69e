#pragma once
// The native gamepad reader: finds gamepads among the Linux input event devices, reads every open
// pad on a thread of its own and queues what happens for the main thread. A module of plain
// functions (prefix Gamepad_) and process-wide state, independent of the engine's object model.
//
// - Gamepad_init sets the module up and runs a first scan; Gamepad_detectDevices scans again (from
//   any thread). Scans serialise on a lock of their own and take the device list's lock only for a
//   moment, so a slow device never holds up the main thread's poll. A scan opens only device files
//   that appeared or changed since the previous scan began and are not open yet.
// - Each open pad is a PadDevice with a reader thread. The reader writes the pad's button and axis
//   state (read by any thread without a lock, element by element) and queues button and axis
//   changes. When its device goes away (end of file or a read error) the reader unlinks its own
//   record from the device list and only then queues Removed with it.
// - Gamepad_processEvents (main thread) drains the queue, calling the registered listeners, and
//   releases the records of removed pads: a record taken from the device list stays valid until
//   the next drain.
// - Gamepad_shutdown stops every reader by a stop flag and a wake-up (never by cancelling a thread
//   blocked on its descriptor), waits for them without holding the device lock, and releases
//   everything; a Removed event already queued for a record that shutdown took is never released
//   twice.
// - Devices that exist but cannot be opened (no read permission: the "input" group) are reported
//   by one trace line per scan that meets them, with the reason; the pads that can be read still
//   work. No devices at all is silent.
//
// Tests serve made-up devices through Gamepad_setDeviceSource (a platform::DeviceSource whose event
// streams are pipes).
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/devinput/DeviceSource.h"
#include "platform/devinput/PadProbe.h"
#include "platform/devinput/PadReader.h"

struct PadDevice;

// The reader's private part of a pad.
struct PadReaderState : platform::PadReader::Sink {
  PadDevice* device = nullptr;  // the record this belongs to (owned by it)
  int file = -1;
  std::string path;
  platform::PadDescription description;  // slots and ranges found at open
  std::unique_ptr<platform::PadReader> thread;

  void onButton(int button, bool down, double time) override;
  void onAxis(int axis, float value, float previous, double time) override;
  void onEnd() override;
};

// One open pad.
struct PadDevice {
  uint32_t id = 0;
  std::string name;
  int usbVendor = 0;
  int usbProduct = 0;
  uint32_t axisCount = 0;
  uint32_t buttonCount = 0;
  PadReaderState reader;

  // The current state (written by the reader thread; safe from any thread).
  bool buttonDown(uint32_t button) const;
  float axisValue(uint32_t axis) const;
};

enum PadEventKind : uint32_t {
  GAMEPAD_EVENT_DEVICE_ATTACHED = 0,
  GAMEPAD_EVENT_DEVICE_REMOVED = 1,
  GAMEPAD_EVENT_BUTTON_DOWN = 2,
  GAMEPAD_EVENT_BUTTON_UP = 3,
  GAMEPAD_EVENT_AXIS_MOVED = 4,
};

struct PadButtonChange {
  PadDevice* device = nullptr;
  double time = 0;
  uint32_t button = 0;
  bool down = false;
};

struct PadAxisChange {
  PadDevice* device = nullptr;
  double time = 0;
  uint32_t axis = 0;
  float value = 0;
  float previous = 0;
};

using GamepadDeviceCallback = void (*)(PadDevice* device, void* context);
using GamepadButtonCallback = void (*)(PadDevice* device, uint32_t button, double time, void* context);
using GamepadAxisCallback = void (*)(PadDevice* device, uint32_t axis, float value, float previous, double time,
                                     void* context);

void Gamepad_init();
void Gamepad_detectDevices();
uint32_t Gamepad_numDevices();
// The record at `index`, or null; valid on the main thread until the next Gamepad_processEvents.
PadDevice* Gamepad_deviceAtIndex(uint32_t index);
void Gamepad_processEvents();
void Gamepad_shutdown();
bool Gamepad_isInitialized();

// The lock of the device list (recursive): hold it while walking the list so that no pad leaves
// it during the walk. Reader threads take it only to unlink their record.
std::recursive_mutex& Gamepad_devicesMutex();

void Gamepad_deviceAttachFunc(GamepadDeviceCallback callback, void* context);
void Gamepad_deviceRemoveFunc(GamepadDeviceCallback callback, void* context);
void Gamepad_buttonDownFunc(GamepadButtonCallback callback, void* context);
void Gamepad_buttonUpFunc(GamepadButtonCallback callback, void* context);
void Gamepad_axisMoveFunc(GamepadAxisCallback callback, void* context);

// Where devices are found: the real system and "/dev/input" by default. Null restores the default.
// Takes effect at the next Gamepad_init (call it while the module is shut down). The scan time is
// kept per source: a new source starts with a fresh scan time.
void Gamepad_setDeviceSource(platform::DeviceSource* source, const std::string& directory = "/dev/input");
