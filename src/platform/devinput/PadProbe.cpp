/*
 * Finds gamepads in a device folder, dropping unsuitable entries before any device is opened. scan
 * filters the listing by name, change time and the caller's isOpen, then hands each remaining path
 * to probe, which opens the device and queries its capabilities. An accepted device keeps its
 * descriptor open in the returned description, while probe closes a rejected one itself.
 */
#include "platform/devinput/PadProbe.h"

#include <linux/input.h>

#include <cstdio>
#include <cstring>

#include "core/Numbers.h"

namespace platform {

namespace {
bool testBit(const uint8_t* bits, int bit) { return (bits[bit / 8] >> (bit % 8)) & 1; }
}  // namespace

PadProbe::PadProbe(DeviceSource& source, std::string directory) : _source(source), _directory(std::move(directory)) {}

bool PadProbe::isEventName(const std::string& name) {
  int n = 0, len = 0;
  // %n is not counted in sscanf's result, so 1 means a number was read. "event7x" gives len 6
  // against a size of 7 and is refused below.
  if (std::sscanf(name.c_str(), "event%d%n", &n, &len) < 1) return false;
  return static_cast<size_t>(len) == name.size() && name.find('\0') == std::string::npos;
}

// The range must not be empty, or this divides by zero; probe gives such axes no slot. With
// 0..255, the value 255 gives 255 / 255 * 2 - 1 = 1.
float PadProbe::normalise(int32_t value, int32_t minimum, int32_t maximum) {
  const float num = static_cast<float>(pm::sub32(value, minimum));
  const float den = static_cast<float>(pm::sub32(maximum, minimum));
  return num / den * 2.0f - 1.0f;
}

std::vector<PadDescription> PadProbe::scan(const std::function<bool(const std::string&)>& isOpen) {
  std::vector<PadDescription> found;
  const time_t start = _source.now();
  const time_t previous = _lastScanTime;
  // Stored before the listing, so a file that changes while this scan runs still passes the next
  // scan's time check.
  _lastScanTime = start;
  auto names = _source.listDirectory(_directory);
  if (!names) return found;
  for (const auto& name : *names) {
    if (!isEventName(name)) continue;
    const std::string path = _directory + "/" + name;
    auto mtime = _source.modificationTime(path);
    if (!mtime || *mtime < previous) continue;
    if (isOpen && isOpen(path)) continue;
    bool again = false;
    // A name listed twice must not be opened twice, and isOpen need not know the pads opened
    // during this scan.
    for (auto& p : found) again = again || p.path == path;
    if (again) continue;
    PadDescription pad;
    if (probe(path, pad)) found.push_back(std::move(pad));
  }
  return found;
}

bool PadProbe::probe(const std::string& path, PadDescription& pad) {
  const int fd = _source.open(path);
  if (fd < 0) return false;
  uint8_t evbits[(EV_MAX + 1 + 7) / 8] = {};
  uint8_t keybits[(KEY_MAX + 1 + 7) / 8] = {};
  uint8_t absbits[(ABS_MAX + 1 + 7) / 8] = {};
  if (!_source.eventBits(fd, 0, evbits, sizeof evbits) || !_source.eventBits(fd, EV_KEY, keybits, sizeof keybits) ||
      !_source.eventBits(fd, EV_ABS, absbits, sizeof absbits)) {
    _source.close(fd);
    return false;
  }
  const bool isPad = testBit(evbits, EV_KEY) && testBit(evbits, EV_ABS) && testBit(absbits, ABS_X) &&
                     testBit(absbits, ABS_Y) &&
                     (testBit(keybits, BTN_TRIGGER) || testBit(keybits, BTN_GAMEPAD) || testBit(keybits, BTN_1));
  if (!isPad) {
    _source.close(fd);
    return false;
  }
  pad.path = path;
  pad.fd = fd;
  char name[128] = {};
  if (_source.deviceName(fd, name, sizeof name) > 0) pad.name.assign(name, strnlen(name, 127));
  else pad.name = path;
  InputDeviceId id;
  if (_source.deviceId(fd, id)) {
    pad.vendor = id.vendor;
    pad.product = id.product;
  }
  pad.axisSlots.fill(-1);
  pad.buttonSlots.fill(-1);
  for (int code = 0; code < PadDescription::AXIS_CODES; ++code) {
    if (!testBit(absbits, code)) continue;
    InputAbsInfo info;
    // A skipped axis uses up no index: if codes 0, 1 and 3 qualify, they get slots 0, 1 and 2.
    if (_source.absInfo(fd, code, info) && info.minimum != info.maximum) {
      pad.axisRanges[static_cast<size_t>(code)] = info;
      pad.axisSlots[static_cast<size_t>(code)] = pad.axisCount++;
    }
  }
  for (int code = PadDescription::FIRST_BUTTON; code < PadDescription::FIRST_BUTTON + PadDescription::BUTTON_CODES;
       ++code) {
    if (testBit(keybits, code)) pad.buttonSlots[static_cast<size_t>(code - PadDescription::FIRST_BUTTON)] = pad.buttonCount++;
  }
  return true;
}

}  // namespace platform
