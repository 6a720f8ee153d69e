#pragma once
// PadProbe: one scan of the input event devices for gamepads.
//
// A scan lists the device folder (default "/dev/input") and records the wall-clock time at its
// start (a missing folder finds nothing and still records the time). An entry counts only when
// its whole name is "event<number>"; its file is examined only when it changed at or after the
// previous scan's start and is not already open. The device is opened and kept when it reports
// key and absolute events, the X and Y axes, and one of the buttons TRIGGER (0x120), GAMEPAD
// (0x130) or 1 (0x101). Axes are the absolute codes 0..63 whose range query succeeds with
// minimum ≠ maximum, buttons the key codes 256..767, both numbered densely in ascending code order.
// Not thread-safe: the caller serialises scans (and holds its device lock while scanning).
#include <array>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "platform/devinput/DeviceSource.h"

namespace platform {

struct PadDescription {
  static constexpr int AXIS_CODES = 64;
  static constexpr int FIRST_BUTTON = 256;
  static constexpr int BUTTON_CODES = 512;  // key codes 256..767

  std::string path;
  int fd = -1;            // open, owned by whoever takes the description (close it through the source)
  std::string name;       // the device name cut to 127 bytes, or the path when it has none
  uint16_t vendor = 0, product = 0;
  int axisCount = 0, buttonCount = 0;
  std::array<int, AXIS_CODES> axisSlots{};          // code -> dense axis index, or -1
  std::array<InputAbsInfo, AXIS_CODES> axisRanges{};
  std::array<int, BUTTON_CODES> buttonSlots{};      // code - 256 -> dense button index, or -1
};

class PadProbe {
 public:
  explicit PadProbe(DeviceSource& source, std::string directory = "/dev/input");

  // One scan; returns the pads opened by it. `isOpen(path)` answers whether a path is already open.
  std::vector<PadDescription> scan(const std::function<bool(const std::string&)>& isOpen = nullptr);
  time_t lastScanTime() const { return _lastScanTime; }

  // Whether a directory entry name is "event<number>" and nothing more.
  static bool isEventName(const std::string& name);
  // (float)(value − min) / (float)(max − min) × 2 − 1, the differences as wrapping 32-bit integers.
  static float normalise(int32_t value, int32_t minimum, int32_t maximum);

 private:
  bool probe(const std::string& path, PadDescription& pad);

  DeviceSource& _source;
  std::string _directory;
  time_t _lastScanTime = 0;
};

}  // namespace platform
