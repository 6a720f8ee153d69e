/*
 * Carries out the device calls directly on the system and turns kernel structures into the
 * program's own, so callers need no Linux headers. It also packs and unpacks the 24-byte event
 * record, whose layout the assertions below tie to the kernel's.
 */
#include "platform/devinput/LinuxDeviceSource.h"

#include <dirent.h>
#include <fcntl.h>
#include <linux/input.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>

namespace platform {

// decode() and encode() use fixed offsets, so a platform with another event size must fail to
// build rather than misread events.
static_assert(sizeof(struct input_event) == InputEventRecord::SIZE, "input_event is 24 bytes on this machine");
static_assert(sizeof(struct input_absinfo) == sizeof(InputAbsInfo));
static_assert(sizeof(struct input_id) == sizeof(InputDeviceId));

// Copying field by field lets the bytes start at any address, with no alignment needed. The
// offsets are 0, 8, 16, 18 and 20; the caller must supply all 24 bytes.
InputEventRecord InputEventRecord::decode(const uint8_t* bytes) {
  InputEventRecord r;
  std::memcpy(&r.sec, bytes, 8);
  std::memcpy(&r.usec, bytes + 8, 8);
  std::memcpy(&r.type, bytes + 16, 2);
  std::memcpy(&r.code, bytes + 18, 2);
  std::memcpy(&r.value, bytes + 20, 4);
  return r;
}

void InputEventRecord::encode(uint8_t* bytes) const {
  std::memcpy(bytes, &sec, 8);
  std::memcpy(bytes + 8, &usec, 8);
  std::memcpy(bytes + 16, &type, 2);
  std::memcpy(bytes + 18, &code, 2);
  std::memcpy(bytes + 20, &value, 4);
}

LinuxDeviceSource& LinuxDeviceSource::instance() {
  static LinuxDeviceSource source;
  return source;
}

std::optional<std::vector<std::string>> LinuxDeviceSource::listDirectory(const std::string& dir) {
  DIR* d = ::opendir(dir.c_str());
  if (!d) return std::nullopt;
  std::vector<std::string> names;
  while (dirent* e = ::readdir(d)) {
    if (std::strcmp(e->d_name, ".") == 0 || std::strcmp(e->d_name, "..") == 0) continue;
    names.emplace_back(e->d_name);
  }
  ::closedir(d);
  return names;
}

std::optional<time_t> LinuxDeviceSource::modificationTime(const std::string& path) {
  struct stat st {};
  if (::stat(path.c_str(), &st) != 0) return std::nullopt;
  return st.st_mtime;
}

// O_CLOEXEC keeps the descriptor from leaking into programs started with exec.
int LinuxDeviceSource::open(const std::string& path) { return ::open(path.c_str(), O_RDONLY | O_CLOEXEC); }

void LinuxDeviceSource::close(int fd) {
  if (fd >= 0) ::close(fd);
}

bool LinuxDeviceSource::eventBits(int fd, int type, uint8_t* bits, size_t len) {
  // On success this ioctl returns the number of bytes copied, not 0, hence the test for a negative
  // result.
  return ::ioctl(fd, EVIOCGBIT(type, len), bits) >= 0;
}

int LinuxDeviceSource::deviceName(int fd, char* buf, size_t len) { return ::ioctl(fd, EVIOCGNAME(len), buf); }

bool LinuxDeviceSource::deviceId(int fd, InputDeviceId& id) {
  struct input_id raw {};
  // The caller's structure is written only after the ioctl succeeds, so a failure leaves it
  // unchanged.
  if (::ioctl(fd, EVIOCGID, &raw) < 0) return false;
  id = {raw.bustype, raw.vendor, raw.product, raw.version};
  return true;
}

bool LinuxDeviceSource::absInfo(int fd, int code, InputAbsInfo& info) {
  struct input_absinfo raw {};
  if (::ioctl(fd, EVIOCGABS(code), &raw) < 0) return false;
  info = {raw.value, raw.minimum, raw.maximum, raw.fuzz, raw.flat, raw.resolution};
  return true;
}

ssize_t LinuxDeviceSource::read(int fd, void* buf, size_t len) { return ::read(fd, buf, len); }

time_t LinuxDeviceSource::now() { return ::time(nullptr); }

}  // namespace platform
