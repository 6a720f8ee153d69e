/*
 * Copies native pad state into records keyed by native id and answers questions from those records
 * alone. Adoption creates a record. The poll moves its current values into the previous ones,
 * reads new ones and drops the records whose device is gone; the edge queries then compare the two
 * polls. The native device mutex is held while the device list is walked, but the pad map has no
 * lock of its own, which is why scanning is kept apart from adopting.
 */
#include "game/glurbInput/GlurbInput.h"

#include <linux/input.h>

#include <mutex>
#include <vector>

#include "game/glurbInput/Gamepad.h"

bool GlurbInput::init = false;
std::map<int, pm::Ref<GlurbPad>> GlurbInput::pads;

void GlurbInput::initialize() {
  // The flag also lets update start the reader again by itself after a shutdown.
  if (init) return;
  init = true;
  pads.clear();
  Gamepad_init();
  detectDevices();
}

void GlurbInput::reset() {
  // The init flag stays as it is, so a later update does not run initialize again; records come
  // back through adoptDevices.
  Gamepad_shutdown();
  Gamepad_init();
  pads.clear();
}

void GlurbInput::shutdown() {
  Gamepad_shutdown();
  pads.clear();
  init = false;
}

void GlurbInput::detectDevices() {
  scanDevices();
  adoptDevices();
}

void GlurbInput::scanDevices() { Gamepad_detectDevices(); }

void GlurbInput::adoptDevices() {
  // Held over the count and the whole walk, so that n, the index and the device pointer stay
  // consistent with each other.
  std::lock_guard<std::recursive_mutex> lock(Gamepad_devicesMutex());
  const uint32_t n = Gamepad_numDevices();
  for (uint32_t i = 0; i < n; ++i) {
    PadDevice* d = Gamepad_deviceAtIndex(i);
    const int id = static_cast<int>(d->id);
    // An existing record is kept whole, because replacing it would lose the previous poll's values
    // and with them the edges.
    if (pads.count(id)) continue;
    auto pad = pm::make<GlurbPad>();
    pad->deviceName = d->name;
    pad->product = GlurbPad::hex4(d->usbProduct);
    pad->vendor = GlurbPad::hex4(d->usbVendor);
    pad->numButtons = static_cast<int>(d->buttonCount);
    pad->numAxes = static_cast<int>(d->axisCount);
    // The slot table is indexed by the Linux axis code and yields the axis index that currentAxes
    // is keyed by; getHat takes a negative entry as no hat.
    pad->hatXAxis = d->reader.description.axisSlots[ABS_HAT0X];
    pad->hatYAxis = d->reader.description.axisSlots[ABS_HAT0Y];
    pads[id] = pad;
  }
}

void GlurbInput::update() {
  if (!init) initialize();
  Gamepad_processEvents();
  // Every record starts the poll unmarked, is marked when its device turns up in the walk, and is
  // erased at the end if it was not.
  for (auto& [id, pad] : pads) pad->updated = false;
  {
    std::lock_guard<std::recursive_mutex> lock(Gamepad_devicesMutex());
    const uint32_t n = Gamepad_numDevices();
    for (uint32_t i = 0; i < n; ++i) {
      PadDevice* d = Gamepad_deviceAtIndex(i);
      auto it = pads.find(static_cast<int>(d->id));
      if (it == pads.end()) continue;
      GlurbPad& pad = *it->second;
      pad.updated = true;
      for (uint32_t b = 0; b < d->buttonCount; ++b) {
        const int k = static_cast<int>(b);
        auto cur = pad.currentButtons.find(k);
        // The old value has to move before currentButtons is overwritten. A button that is up in
        // one poll and down in the next two gives last/current false/true and then true/true, so
        // the press shows in one step only.
        pad.lastButtons[k] = cur != pad.currentButtons.end() && cur->second;
        pad.currentButtons[k] = d->buttonDown(b);
      }
      for (uint32_t a = 0; a < d->axisCount; ++a) {
        const int k = static_cast<int>(a);
        auto cur = pad.currentAxes.find(k);
        pad.lastAxes[k] = cur != pad.currentAxes.end() ? cur->second : 0.0;
        pad.currentAxes[k] = static_cast<double>(d->axisValue(a));
      }
    }
  }
  // Ids are gathered first because erasing inside the range loop would invalidate its iterator.
  std::vector<int> gone;
  for (auto& [id, pad] : pads)
    if (!pad->updated) gone.push_back(id);
  for (int id : gone) pads.erase(id);
}

GlurbPad* GlurbInput::find(int pad) {
  auto it = pads.find(pad);
  return it == pads.end() ? nullptr : it->second.get();
}

std::string GlurbInput::getDeviceName(int pad) {
  GlurbPad* p = find(pad);
  return p ? p->deviceName : "";
}
std::string GlurbInput::getVendor(int pad) {
  GlurbPad* p = find(pad);
  return p ? p->vendor : "";
}
std::string GlurbInput::getProduct(int pad) {
  GlurbPad* p = find(pad);
  return p ? p->product : "";
}
int GlurbInput::getNumAxes(int pad) {
  GlurbPad* p = find(pad);
  return p ? p->numAxes : 0;
}
int GlurbInput::getNumButtons(int pad) {
  GlurbPad* p = find(pad);
  return p ? p->numButtons : 0;
}

bool GlurbInput::getButton(int pad, int button) {
  GlurbPad* p = find(pad);
  if (!p) return false;
  auto it = p->currentButtons.find(button);
  return it != p->currentButtons.end() && it->second;
}

bool GlurbInput::getButtonJustPressed(int pad, int button) {
  GlurbPad* p = find(pad);
  if (!p) return false;
  auto last = p->lastButtons.find(button);
  if (last == p->lastButtons.end()) return false;
  auto cur = p->currentButtons.find(button);
  return cur != p->currentButtons.end() && cur->second && !last->second;
}

bool GlurbInput::getButtonJustReleased(int pad, int button) {
  GlurbPad* p = find(pad);
  if (!p) return false;
  auto cur = p->currentButtons.find(button);
  if (cur == p->currentButtons.end()) return false;
  auto last = p->lastButtons.find(button);
  return !cur->second && last != p->lastButtons.end() && last->second;
}

double GlurbInput::getAxis(int pad, int axis) {
  GlurbPad* p = find(pad);
  if (!p) return 0;
  auto it = p->currentAxes.find(axis);
  return it == p->currentAxes.end() ? 0.0 : it->second;
}

bool GlurbInput::getAxisJustPressed(int pad, int axis, double threshold, double direction) {
  GlurbPad* p = find(pad);
  if (!p) return false;
  auto last = p->lastAxes.find(axis);
  if (last == p->lastAxes.end()) return false;
  const double cur = getAxis(pad, axis), prev = last->second;
  // The threshold itself counts as not pressed. With threshold 0.5 and direction -1, a move from
  // -0.5 to -0.6 is a press; a direction of 0 is handled as positive.
  if (direction < 0) return cur < -threshold && prev >= -threshold;
  return cur > threshold && prev <= threshold;
}

bool GlurbInput::getAxisJustReleased(int pad, int axis, double threshold, double direction) {
  GlurbPad* p = find(pad);
  if (!p) return false;
  auto last = p->lastAxes.find(axis);
  if (last == p->lastAxes.end()) return false;
  const double cur = getAxis(pad, axis), prev = last->second;
  // Mirrors the press test, so coming back to exactly the threshold is already a release.
  if (direction < 0) return cur >= -threshold && prev < -threshold;
  return cur <= threshold && prev > threshold;
}

bool GlurbInput::getAxisJustChanged(int pad, int axis) {
  GlurbPad* p = find(pad);
  if (!p) return false;
  auto last = p->lastAxes.find(axis);
  if (last == p->lastAxes.end()) return false;
  // An exact comparison without a dead zone: the smallest movement counts as a change.
  return getAxis(pad, axis) != last->second;
}

int GlurbInput::hatPosition(double value) { return value < -0.5 ? -1 : value > 0.5 ? 1 : 0; }

int GlurbInput::getHat(int pad, bool x) {
  GlurbPad* p = find(pad);
  if (!p) return 0;
  const int axis = x ? p->hatXAxis : p->hatYAxis;
  return axis < 0 ? 0 : hatPosition(getAxis(pad, axis));
}

bool GlurbInput::getHatJustReached(int pad, bool x, int position) {
  GlurbPad* p = find(pad);
  if (!p) return false;
  const int axis = x ? p->hatXAxis : p->hatYAxis;
  auto last = p->lastAxes.find(axis);
  // A pad without a hat gets no edge here, even for position 0, although getHat reports it as
  // standing at 0.
  if (axis < 0 || last == p->lastAxes.end()) return false;
  return getHat(pad, x) == position && hatPosition(last->second) != position;
}

bool GlurbInput::getHatJustLeft(int pad, bool x, int position) {
  GlurbPad* p = find(pad);
  if (!p) return false;
  const int axis = x ? p->hatXAxis : p->hatYAxis;
  auto last = p->lastAxes.find(axis);
  if (axis < 0 || last == p->lastAxes.end()) return false;
  return getHat(pad, x) != position && hatPosition(last->second) == position;
}
