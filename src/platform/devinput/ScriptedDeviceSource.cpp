/*
 * Simulates input event devices with a table of pads and one pipe for each open descriptor. Script
 * commands update the pad in _devices and write encoded records to the pipes opened for it; the
 * query operations answer from the same table, and read takes the records out at the other end.
 * One mutex guards both maps, and the helpers ending in Locked expect the caller to hold it
 * already. A pad and its streams have separate lifetimes: removing the pad ends its streams, but
 * their entries stay until close.
 */
#include "platform/devinput/ScriptedDeviceSource.h"

#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <cmath>
#include <cstring>
#include <ctime>

namespace platform {

namespace {

// A row's position in kModels is the model code passed to add, so reordering the rows changes
// which pad a script gets.
struct Model {
  const char* name;
  uint16_t vendor, product;
};

// The models of the script's `joy add` (codes 0-5): what the pad reader sees of each.
// clang-format off
const Model kModels[] = {
    {"xinput", 0x045e, 0x028e},   // a pad the shipped bindings know by its USB ids
    {"unknown", 0x0000, 0x0000},  // ids no binding set names
    {"ps4", 0x054c, 0x09cc},
    {"ouya", 0x2836, 0x0001},
    {"mayflash", 0x0079, 0x1843},
    {"wii", 0x0000, 0x0000},
};
// clang-format on

const Model& modelOf(int code) {
  // A code outside the table falls back to row 0, so modelOf(-1) and modelOf(6) both give the
  // first model.
  const int n = static_cast<int>(sizeof kModels / sizeof kModels[0]);
  return kModels[code >= 0 && code < n ? code : 0];
}

void setBit(uint8_t* bits, size_t len, int bit) {
  // Bits beyond the caller's buffer are dropped. Bit 0x11 is 17, which lands in byte 2 as bit 1,
  // the layout PadProbe tests.
  if (bit >= 0 && static_cast<size_t>(bit / 8) < len) bits[bit / 8] |= static_cast<uint8_t>(1u << (bit % 8));
}

}  // namespace

ScriptedDeviceSource& ScriptedDeviceSource::instance() {
  static ScriptedDeviceSource* source = new ScriptedDeviceSource();  // reader threads may outlive main
  return *source;
}

int ScriptedDeviceSource::deviceOfPath(const std::string& path) {
  const std::string prefix = std::string(DIRECTORY) + "/event";
  // At most two characters may follow the prefix, so the number cannot overflow: "event63" gives
  // 63, while "event64" parses but fails the MAX_DEVICES check.
  if (path.compare(0, prefix.size(), prefix) != 0 || path.size() == prefix.size() ||
      path.size() > prefix.size() + 2)
    return -1;
  int n = 0;
  for (size_t i = prefix.size(); i < path.size(); ++i) {
    if (path[i] < '0' || path[i] > '9') return -1;
    n = n * 10 + (path[i] - '0');
  }
  return n < MAX_DEVICES ? n : -1;
}

// The pointer refers into the map, so it is good only while the lock is held and the device is not
// erased. With create set, a missing device appears with model 0, centred axes and a centred hat;
// an out-of-range number gives null either way.
ScriptedDeviceSource::Device* ScriptedDeviceSource::deviceLocked(int device, bool create) {
  if (device < 0 || device >= MAX_DEVICES) return nullptr;
  auto it = _devices.find(device);
  if (it != _devices.end()) return &it->second;
  if (!create) return nullptr;
  return &_devices[device];
}

void ScriptedDeviceSource::writeLocked(int device, uint16_t type, uint16_t code, int32_t value) {
  timespec ts{};
  ::clock_gettime(CLOCK_REALTIME, &ts);
  InputEventRecord record;
  record.sec = ts.tv_sec;
  record.usec = ts.tv_nsec / 1000;
  record.type = type;
  record.code = code;
  record.value = value;
  uint8_t bytes[InputEventRecord::SIZE];
  record.encode(bytes);
  // The same pad may be open more than once, and each open stream gets its own copy of the record.
  for (auto& [fd, stream] : _streams) {
    if (stream.device != device || stream.closed) continue;
    // The write end never blocks the script: a record that does not fit (a reader that stopped
    // reading) is dropped.
    if (::write(stream.writeEnd, bytes, sizeof bytes) == static_cast<ssize_t>(sizeof bytes)) ++stream.written;
  }
}

// Closing the write end lets the reader drain what is still in the pipe and then read 0, which
// PadReader treats as the end. The read end stays open because it belongs to whoever opened it.
void ScriptedDeviceSource::endStreamsLocked(int device) {
  for (auto& [fd, stream] : _streams) {
    if (stream.device != device || stream.closed) continue;
    ::close(stream.writeEnd);
    stream.writeEnd = -1;
    stream.closed = true;
  }
}

void ScriptedDeviceSource::add(int device, int model) {
  std::lock_guard<std::mutex> lock(_mutex);
  // A pad that already exists keeps its model, including one created earlier by a button, axis or
  // hat command.
  if (deviceLocked(device, false)) return;
  if (Device* d = deviceLocked(device, true)) d->model = model;
}

void ScriptedDeviceSource::remove(int device) {
  std::lock_guard<std::mutex> lock(_mutex);
  endStreamsLocked(device);
  _devices.erase(device);
}

void ScriptedDeviceSource::button(int device, int button, bool down) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (!deviceLocked(device, true) || button < 0 || button >= BUTTONS) return;
  // Button 0 is sent as code 0x120, which PadReader looks up at index 0x120 - 256 = 32 of its
  // button slots.
  writeLocked(device, EV_KEY, static_cast<uint16_t>(FIRST_BUTTON_CODE + button), down ? 1 : 0);
}

void ScriptedDeviceSource::axis(int device, int axis, double value) {
  std::lock_guard<std::mutex> lock(_mutex);
  Device* d = deviceLocked(device, true);
  // Not-a-number and infinities are refused here because the clamp lets a NaN through and lround
  // has no defined result for it.
  if (!d || axis < 0 || axis >= STICK_AXES || !std::isfinite(value)) return;
  const double v = value < -1 ? -1 : value > 1 ? 1 : value;
  // -1 -> -32768, 1 -> 32767 (the reader maps the range back onto -1..1).
  const int32_t raw = static_cast<int32_t>(std::lround((v + 1) / 2 * 65535)) - 32768;
  // Kept even when no stream is open, so absInfo can report the position to a later opener. An
  // input of 0 becomes lround(32767.5) - 32768 = 0.
  d->axes[axis] = raw;
  writeLocked(device, EV_ABS, static_cast<uint16_t>(axis), raw);
}

void ScriptedDeviceSource::hat(int device, int x, int y) {
  std::lock_guard<std::mutex> lock(_mutex);
  Device* d = deviceLocked(device, true);
  if (!d) return;
  // Only the sign counts, so hat(device, 5, -3) means x = 1 and y = -1. A direction that has not
  // changed sends no record.
  x = x < 0 ? -1 : x > 0 ? 1 : 0;
  y = y < 0 ? -1 : y > 0 ? 1 : 0;
  if (x != d->hatX) writeLocked(device, EV_ABS, HAT_X_CODE, x);
  if (y != d->hatY) writeLocked(device, EV_ABS, HAT_Y_CODE, y);
  d->hatX = x;
  d->hatY = y;
}

uint64_t ScriptedDeviceSource::recordsWritten(int fd) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _streams.find(fd);
  return it == _streams.end() ? 0 : it->second.written;
}

// An unknown descriptor gives false, so the answer for an ended stream is true only until close
// removes its entry.
bool ScriptedDeviceSource::writerClosed(int fd) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _streams.find(fd);
  return it != _streams.end() && it->second.closed;
}

void ScriptedDeviceSource::reset() {
  std::lock_guard<std::mutex> lock(_mutex);
  // The stream entries stay in _streams, so readers still holding a descriptor meet the end and
  // can close it as usual.
  for (auto& [device, d] : _devices) endStreamsLocked(device);
  _devices.clear();
}

std::optional<std::vector<std::string>> ScriptedDeviceSource::listDirectory(const std::string& dir) {
  if (dir != DIRECTORY && dir != std::string(DIRECTORY) + "/") return std::nullopt;
  std::lock_guard<std::mutex> lock(_mutex);
  std::vector<std::string> names;
  // The map is ordered by device number, so pads are listed, and therefore opened by a scan, in
  // the same order on each run.
  for (const auto& [device, d] : _devices) names.push_back("event" + std::to_string(device));
  return names;
}

std::optional<time_t> ScriptedDeviceSource::modificationTime(const std::string& path) {
  std::lock_guard<std::mutex> lock(_mutex);
  // Every connected pad counts as changed: the scan opens each one that is not open yet.
  if (!deviceLocked(deviceOfPath(path), false)) return std::nullopt;
  // now() reads the same clock, so unless it is set back this is never earlier than the previous
  // scan's start and passes the check in PadProbe::scan.
  return ::time(nullptr);
}

int ScriptedDeviceSource::open(const std::string& path) {
  std::lock_guard<std::mutex> lock(_mutex);
  const int device = deviceOfPath(path);
  if (!deviceLocked(device, false)) {
    errno = ENOENT;
    return -1;
  }
  // Only the write end is made non-blocking: a reader may wait in read, but the script must not
  // wait for a reader.
  int ends[2];
  if (::pipe2(ends, O_CLOEXEC) != 0) return -1;
  ::fcntl(ends[1], F_SETFL, O_NONBLOCK);
  _streams[ends[0]] = Stream{device, ends[1], 0, false};
  return ends[0];
}

void ScriptedDeviceSource::close(int fd) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _streams.find(fd);
  if (it == _streams.end()) return;
  if (it->second.writeEnd >= 0) ::close(it->second.writeEnd);
  // The system may hand the same number to a later pipe, so the old entry must not outlive the
  // descriptor.
  _streams.erase(it);
  ::close(fd);
}

bool ScriptedDeviceSource::eventBits(int fd, int type, uint8_t* bits, size_t len) {
  std::lock_guard<std::mutex> lock(_mutex);
  if (!_streams.count(fd)) return false;
  // Cleared first because setBit only adds bits; a type not handled below therefore succeeds with
  // no codes.
  std::memset(bits, 0, len);
  if (type == 0) {
    setBit(bits, len, EV_SYN);
    setBit(bits, len, EV_KEY);
    setBit(bits, len, EV_ABS);
  } else if (type == EV_KEY) {
    for (int b = 0; b < BUTTONS; ++b) setBit(bits, len, FIRST_BUTTON_CODE + b);
  } else if (type == EV_ABS) {
    for (int a = 0; a < STICK_AXES; ++a) setBit(bits, len, a);
    setBit(bits, len, HAT_X_CODE);
    setBit(bits, len, HAT_Y_CODE);
  }
  return true;
}

int ScriptedDeviceSource::deviceName(int fd, char* buf, size_t len) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _streams.find(fd);
  if (it == _streams.end() || len == 0) return -1;
  // The pad may have been removed while its descriptor is still open; model 0 then stands in for
  // it.
  const Device* d = deviceLocked(it->second.device, false);
  const std::string name =
      "Scripted pad " + std::to_string(it->second.device) + " (" + modelOf(d ? d->model : 0).name + ")";
  const size_t n = std::min(name.size(), len - 1);
  std::memcpy(buf, name.data(), n);
  buf[n] = '\0';
  // The length includes the terminating zero, so it is positive on success, as PadProbe::probe
  // requires before it uses the name.
  return static_cast<int>(n + 1);
}

bool ScriptedDeviceSource::deviceId(int fd, InputDeviceId& id) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _streams.find(fd);
  if (it == _streams.end()) return false;
  const Device* d = deviceLocked(it->second.device, false);
  const Model& m = modelOf(d ? d->model : 0);
  id = {BUS_USB, m.vendor, m.product, 1};
  return true;
}

bool ScriptedDeviceSource::absInfo(int fd, int code, InputAbsInfo& info) {
  std::lock_guard<std::mutex> lock(_mutex);
  auto it = _streams.find(fd);
  if (it == _streams.end()) return false;
  const Device* d = deviceLocked(it->second.device, false);
  if (code >= 0 && code < STICK_AXES) {
    info = {d ? d->axes[code] : 0, -32768, 32767, 0, 0, 0};
    return true;
  }
  if (code == HAT_X_CODE || code == HAT_Y_CODE) {
    // With the range -1..1, PadProbe::normalise returns the hat values unchanged: 0 gives 1 / 2 *
    // 2 - 1 = 0.
    info = {d ? (code == HAT_X_CODE ? d->hatX : d->hatY) : 0, -1, 1, 0, 0, 0};
    return true;
  }
  return false;
}

ssize_t ScriptedDeviceSource::read(int fd, void* buf, size_t len) {
  // Taken without the lock: a reader waiting here with the mutex held would block the script from
  // writing the record that wakes it.
  return ::read(fd, buf, len);
}

time_t ScriptedDeviceSource::now() {
  return ::time(nullptr);
}

}  // namespace platform
