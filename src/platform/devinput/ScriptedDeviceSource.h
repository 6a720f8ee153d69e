#pragma once
// ScriptedDeviceSource: the gamepads of a scripted run (`--input FILE` with `joy` commands), served
// to the gamepad reader as input event devices, so that a scripted pad goes the way of a real one:
// found by a scan of the device folder, opened, probed for its name, USB ids, buttons and axes,
// and read on its reader thread from an event stream (a pipe).
//
// A scripted pad DEV (0-63) is the file "event<DEV>" of DIRECTORY while it is connected. It has 32
// buttons (key codes 0x120-0x13F, so button B is the reader's button B), the axes X, Y, Z, RX,
// RY, RZ, throttle and rudder (-32768..32767; reader axes 0-7) and the hat (codes 0x10, 0x11,
// -1..1; reader axes 8 and 9). Its model gives its name and USB ids: xinput and ps4 are pads the
// shipped bindings know, mayflash an adapter they know, unknown, ouya and wii pads they do not.
// Changes of a pad that is not open are not queued (a device opened later reports only what
// happens after; its axes' current values are in their range queries, as on a real device).
// `remove` ends the stream: the reader meets its end as when a pad is unplugged.
//
// Threads: the script (main thread) calls add/remove/button/axis/hat; scans and reader threads
// call the DeviceSource operations; everything is under one lock except the blocking read.
// recordsWritten and writerClosed let the reader's owner wait until a reader has taken in
// everything written, so that a scripted run repeats exactly.
#include <atomic>
#include <map>
#include <mutex>
#include <string>

#include "platform/devinput/DeviceSource.h"

namespace platform {

class ScriptedDeviceSource : public DeviceSource {
 public:
  static constexpr const char* DIRECTORY = "/scripted/input";
  static constexpr int BUTTONS = 32;
  static constexpr int FIRST_BUTTON_CODE = 0x120;
  static constexpr int STICK_AXES = 8;
  static constexpr int HAT_X_CODE = 0x10;
  static constexpr int HAT_Y_CODE = 0x11;
  static constexpr int MAX_DEVICES = 64;

  static ScriptedDeviceSource& instance();

  // A scripted run turns the source on before the game starts: its pads are then the only ones.
  void enable() { _enabled = true; }
  bool enabled() const { return _enabled; }

  // The script's commands. A device used before `add` is added as model 0 first; out-of-range
  // devices, buttons and axes are ignored.
  void add(int device, int model);
  void remove(int device);
  void button(int device, int button, bool down);
  void axis(int device, int axis, double value);
  void hat(int device, int x, int y);

  // Records written to the stream of an open descriptor; whether its stream was ended.
  uint64_t recordsWritten(int fd);
  bool writerClosed(int fd);

  // Removes every device and forgets the descriptors (tests).
  void reset();

  std::optional<std::vector<std::string>> listDirectory(const std::string& dir) override;
  std::optional<time_t> modificationTime(const std::string& path) override;
  int open(const std::string& path) override;
  void close(int fd) override;
  bool eventBits(int fd, int type, uint8_t* bits, size_t len) override;
  int deviceName(int fd, char* buf, size_t len) override;
  bool deviceId(int fd, InputDeviceId& id) override;
  bool absInfo(int fd, int code, InputAbsInfo& info) override;
  ssize_t read(int fd, void* buf, size_t len) override;
  time_t now() override;

 private:
  struct Device {
    int model = 0;
    int32_t axes[STICK_AXES] = {};
    int32_t hatX = 0, hatY = 0;
  };
  // An open descriptor: the read end of a pipe whose write end the source keeps.
  struct Stream {
    int device = -1;
    int writeEnd = -1;
    uint64_t written = 0;
    bool closed = false;
  };

  Device* deviceLocked(int device, bool create);
  void writeLocked(int device, uint16_t type, uint16_t code, int32_t value);
  void endStreamsLocked(int device);
  static int deviceOfPath(const std::string& path);

  std::mutex _mutex;
  std::atomic<bool> _enabled{false};
  std::map<int, Device> _devices;
  std::map<int, Stream> _streams;  // by read descriptor
};

}  // namespace platform
