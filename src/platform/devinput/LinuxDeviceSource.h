/*
 * Declares an implementation with no fields of its own, so the shared object from instance() keeps
 * nothing between calls; what links them is the descriptor that open() returns, which the caller
 * holds and must hand back to close().
 */
#pragma once
// LinuxDeviceSource: DeviceSource over the real system calls (opendir/readdir, stat, open, ioctl,
// read, time).
#include "platform/devinput/DeviceSource.h"

namespace platform {

class LinuxDeviceSource : public DeviceSource {
 public:
  static LinuxDeviceSource& instance();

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
};

}  // namespace platform
