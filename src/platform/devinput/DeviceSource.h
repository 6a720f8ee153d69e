#pragma once
// DeviceSource: the system calls the gamepad reader makes on Linux input event devices, behind an
// interface so that tests can serve devices from pipes and files (LinuxDeviceSource is the real
// one). Every call may be made from any thread.
#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// struct input_id
struct InputDeviceId {
  uint16_t bustype = 0, vendor = 0, product = 0, version = 0;
};

// struct input_absinfo
struct InputAbsInfo {
  int32_t value = 0, minimum = 0, maximum = 0, fuzz = 0, flat = 0, resolution = 0;
};

// One struct input_event as read from a device: 24 bytes on x86-64 (tv_sec, tv_usec as 64-bit
// integers, then type and code as 16-bit and value as 32-bit integers, native byte order).
struct InputEventRecord {
  static constexpr size_t SIZE = 24;
  int64_t sec = 0, usec = 0;
  uint16_t type = 0, code = 0;
  int32_t value = 0;

  // sec + usec × 0.000001
  double time() const { return static_cast<double>(sec) + static_cast<double>(usec) * 0.000001; }
  static InputEventRecord decode(const uint8_t* bytes);
  void encode(uint8_t* bytes) const;
};

class DeviceSource {
 public:
  virtual ~DeviceSource() = default;

  // Entry names of a directory (without "." and ".."), or nullopt when it cannot be read.
  virtual std::optional<std::vector<std::string>> listDirectory(const std::string& dir) = 0;
  // The modification time of a file, or nullopt when stat fails.
  virtual std::optional<time_t> modificationTime(const std::string& path) = 0;
  // Opens read-only and blocking; -1 on failure. The descriptor must be pollable.
  virtual int open(const std::string& path) = 0;
  virtual void close(int fd) = 0;
  // EVIOCGBIT(type, len): type 0 asks for the event types. False on failure.
  virtual bool eventBits(int fd, int type, uint8_t* bits, size_t len) = 0;
  // EVIOCGNAME(len): the ioctl's result (bytes written, ≤ 0 on failure).
  virtual int deviceName(int fd, char* buf, size_t len) = 0;
  virtual bool deviceId(int fd, InputDeviceId& id) = 0;
  virtual bool absInfo(int fd, int code, InputAbsInfo& info) = 0;
  // read(2): bytes read, 0 at the end, -1 on failure (errno set).
  virtual ssize_t read(int fd, void* buf, size_t len) = 0;
  // Wall-clock seconds.
  virtual time_t now() = 0;
};

}  // namespace platform
