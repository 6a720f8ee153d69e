#include "game/glurbInput/Gamepad.h"

#include <linux/input.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>
#include <vector>

#include "core/Trace.h"
#include "platform/devinput/LinuxDeviceSource.h"
#include "platform/devinput/ScriptedDeviceSource.h"

namespace {

struct PadEvent {
  uint32_t deviceId = 0;
  uint32_t kind = 0;
  void* data = nullptr;
};

// Module state.
std::atomic<bool> inited{false};
std::recursive_mutex devicesMutex;
// Serialises scans (the probe's state and the opening of devices).
std::mutex scanMutex;
std::vector<PadDevice*> devices;  // numDevices is its size
uint32_t nextDeviceID = 0;
std::recursive_mutex eventQueueMutex;
std::vector<PadEvent> eventQueue;  // eventCount is its size; the capacity stays for reuse
bool inProcessEvents = false;
// Readers between unlinking their record and queueing its removal (shutdown waits for them).
std::atomic<int> endingReaders{0};

platform::DeviceSource* customSource = nullptr;
std::string directory = "/dev/input";
GamepadDeviceCallback attachCallback = nullptr;
void* attachContext = nullptr;
GamepadDeviceCallback removeCallback = nullptr;
void* removeContext = nullptr;
GamepadButtonCallback buttonDownCallback = nullptr;
void* buttonDownContext = nullptr;
GamepadButtonCallback buttonUpCallback = nullptr;
void* buttonUpContext = nullptr;
GamepadAxisCallback axisMoveCallback = nullptr;
void* axisMoveContext = nullptr;

// The pads of a scripted run, when no other source was set.
platform::ScriptedDeviceSource* scriptedSource() {
  auto& scripted = platform::ScriptedDeviceSource::instance();
  return !customSource && scripted.enabled() ? &scripted : nullptr;
}

platform::DeviceSource& source() {
  if (customSource) return *customSource;
  if (auto* scripted = scriptedSource()) return *scripted;
  return platform::LinuxDeviceSource::instance();
}

const std::string& deviceDirectory() {
  static const std::string scriptedDirectory = platform::ScriptedDeviceSource::DIRECTORY;
  return scriptedSource() ? scriptedDirectory : directory;
}

// A scripted run repeats exactly: before the queue is drained, every reader has taken in what the
// script wrote to its pad, and every pad the script unplugged has left the list with its removal
// queued (at most two seconds, in case a reader is stuck).
void settleScriptedPads(platform::ScriptedDeviceSource& scripted) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  for (;;) {
    bool settled = endingReaders.load() == 0;
    {
      std::lock_guard<std::recursive_mutex> lock(devicesMutex);
      for (PadDevice* d : devices) {
        const int fd = d->reader.file;
        if (scripted.writerClosed(fd) ||
            (d->reader.thread && d->reader.thread->recordsHandled() < scripted.recordsWritten(fd)))
          settled = false;
      }
    }
    if (settled || std::chrono::steady_clock::now() > deadline) return;
    std::this_thread::sleep_for(std::chrono::microseconds(100));
  }
}

void queueEvent(uint32_t deviceId, uint32_t kind, void* data) {
  std::lock_guard<std::recursive_mutex> lock(eventQueueMutex);
  eventQueue.push_back({deviceId, kind, data});
}

void disposeDevice(PadDevice* device) {
  if (!device) return;
  if (device->reader.thread) device->reader.thread->stop();  // joins a reader that ended by itself
  device->reader.thread.reset();
  if (device->reader.file >= 0) source().close(device->reader.file);
  delete device;
}

void freeEventData(const PadEvent& e) {
  switch (e.kind) {
    case GAMEPAD_EVENT_DEVICE_REMOVED: disposeDevice(static_cast<PadDevice*>(e.data)); break;
    case GAMEPAD_EVENT_BUTTON_DOWN:
    case GAMEPAD_EVENT_BUTTON_UP: delete static_cast<PadButtonChange*>(e.data); break;
    case GAMEPAD_EVENT_AXIS_MOVED: delete static_cast<PadAxisChange*>(e.data); break;
    default: break;
  }
}

// Watches the opens of a scan: a device file that exists but cannot be opened is remembered with
// the reason.
class OpenWatch : public platform::DeviceSource {
 public:
  explicit OpenWatch(platform::DeviceSource& inner) : _inner(inner) {}
  std::vector<std::pair<std::string, int>> failures;  // path, errno

  std::optional<std::vector<std::string>> listDirectory(const std::string& dir) override {
    return _inner.listDirectory(dir);
  }
  std::optional<time_t> modificationTime(const std::string& path) override { return _inner.modificationTime(path); }
  int open(const std::string& path) override {
    errno = 0;
    int fd = _inner.open(path);
    if (fd < 0) failures.emplace_back(path, errno);
    return fd;
  }
  void close(int fd) override { _inner.close(fd); }
  bool eventBits(int fd, int type, uint8_t* bits, size_t len) override { return _inner.eventBits(fd, type, bits, len); }
  int deviceName(int fd, char* buf, size_t len) override { return _inner.deviceName(fd, buf, len); }
  bool deviceId(int fd, platform::InputDeviceId& id) override { return _inner.deviceId(fd, id); }
  bool absInfo(int fd, int code, platform::InputAbsInfo& info) override { return _inner.absInfo(fd, code, info); }
  ssize_t read(int fd, void* buf, size_t len) override { return _inner.read(fd, buf, len); }
  time_t now() override { return _inner.now(); }

 private:
  platform::DeviceSource& _inner;
};

// The kernel's capability bit maps of an input device from sysfs (readable without opening the
// device): hex words, most significant first, each as wide as a long.
bool sysfsBit(const std::string& device, const char* map, int bit) {
  std::ifstream in("/sys/class/input/" + device + "/device/capabilities/" + map);
  if (!in) return false;
  std::vector<unsigned long long> words;
  std::string word;
  while (in >> word) words.push_back(std::strtoull(word.c_str(), nullptr, 16));
  const int bitsPerWord = static_cast<int>(sizeof(long) * 8);
  const size_t index = static_cast<size_t>(bit / bitsPerWord);
  if (index >= words.size()) return false;
  return (words[words.size() - 1 - index] >> (bit % bitsPerWord)) & 1ULL;
}

// Whether sysfs describes the device of an event file as a gamepad (the scan's gamepad test).
bool sysfsSaysGamepad(const std::string& path) {
  const std::string name = path.substr(path.rfind('/') + 1);
  return sysfsBit(name, "ev", EV_KEY) && sysfsBit(name, "ev", EV_ABS) && sysfsBit(name, "abs", ABS_X) &&
         sysfsBit(name, "abs", ABS_Y) &&
         (sysfsBit(name, "key", BTN_TRIGGER) || sysfsBit(name, "key", BTN_GAMEPAD) || sysfsBit(name, "key", BTN_1));
}

// One trace line for the gamepads a scan could not open. On the real device folder only devices
// that sysfs describes as gamepads count (keyboards and mice are often unreadable too); on any
// other folder every device file that cannot be opened counts.
void reportUnopened(const std::vector<std::pair<std::string, int>>& failures) {
  std::vector<std::pair<std::string, int>> pads;
  for (const auto& f : failures)
    if (customSource || sysfsSaysGamepad(f.first)) pads.push_back(f);
  if (pads.empty()) return;
  std::ostringstream line;
  line << "Gamepad: " << pads.size() << (pads.size() == 1 ? " gamepad" : " gamepads") << " cannot be opened (";
  for (size_t i = 0; i < pads.size(); ++i) {
    if (i) line << ", ";
    line << pads[i].first << ": " << (pads[i].second ? std::strerror(pads[i].second) : "refused");
  }
  line << "); reading gamepads needs read permission on " << directory
       << "/event* (on most systems: membership in the \"input\" group). Keyboard players still work.";
  PM_TRACE(line.str());
}

std::unique_ptr<OpenWatch> watch;
// The scan state (the previous scan's start time), kept across shutdown and init.
std::unique_ptr<platform::PadProbe> probe;

}  // namespace

bool PadDevice::buttonDown(uint32_t button) const {
  return reader.thread && reader.thread->buttonDown(static_cast<int>(button));
}

float PadDevice::axisValue(uint32_t axis) const {
  return reader.thread ? reader.thread->axisValue(static_cast<int>(axis)) : 0.0f;
}

void PadReaderState::onButton(int button, bool down, double time) {
  auto* change = new PadButtonChange{device, time, static_cast<uint32_t>(button), down};
  queueEvent(device->id, down ? GAMEPAD_EVENT_BUTTON_DOWN : GAMEPAD_EVENT_BUTTON_UP, change);
}

void PadReaderState::onAxis(int axis, float value, float previous, double time) {
  auto* change = new PadAxisChange{device, time, static_cast<uint32_t>(axis), value, previous};
  queueEvent(device->id, GAMEPAD_EVENT_AXIS_MOVED, change);
}

void PadReaderState::onEnd() {
  ++endingReaders;
  bool unlinked = false;
  {
    std::lock_guard<std::recursive_mutex> lock(devicesMutex);
    for (size_t i = 0; i < devices.size(); ++i) {
      if (devices[i] == device) {
        devices.erase(devices.begin() + static_cast<std::ptrdiff_t>(i));
        unlinked = true;
        break;
      }
    }
  }
  // A record that shutdown has already taken out of the list is released by shutdown.
  if (unlinked) queueEvent(device->id, GAMEPAD_EVENT_DEVICE_REMOVED, device);
  --endingReaders;
}

void Gamepad_setDeviceSource(platform::DeviceSource* src, const std::string& dir) {
  std::lock_guard<std::mutex> scanning(scanMutex);
  std::lock_guard<std::recursive_mutex> lock(devicesMutex);
  customSource = src;
  directory = dir;
  probe.reset();
  watch.reset();
}

bool Gamepad_isInitialized() { return inited; }

std::recursive_mutex& Gamepad_devicesMutex() { return devicesMutex; }

void Gamepad_init() {
  if (inited.exchange(true)) return;
  Gamepad_detectDevices();
}

void Gamepad_detectDevices() {
  if (!inited) return;
  // Scans serialise on their own lock; the device list's lock is held only for a moment at the
  // start (which paths are open) and at the end (adding the new pads), never while devices are
  // opened and queried, so the main thread's poll is not held up by a slow scan.
  std::lock_guard<std::mutex> scanning(scanMutex);
  std::vector<std::string> openPaths;
  {
    std::lock_guard<std::recursive_mutex> lock(devicesMutex);
    if (!probe) {
      watch = std::make_unique<OpenWatch>(source());
      probe = std::make_unique<platform::PadProbe>(*watch, deviceDirectory());
    }
    for (PadDevice* d : devices) openPaths.push_back(d->reader.path);
  }
  watch->failures.clear();
  auto isOpen = [&openPaths](const std::string& path) {
    for (const auto& p : openPaths)
      if (p == path) return true;
    return false;
  };
  std::vector<platform::PadDescription> found = probe->scan(isOpen);
  if (!watch->failures.empty()) reportUnopened(watch->failures);
  std::lock_guard<std::recursive_mutex> lock(devicesMutex);
  for (auto& pad : found) {
    auto* device = new PadDevice;
    device->id = nextDeviceID++;
    device->name = pad.name;
    device->usbVendor = pad.vendor;
    device->usbProduct = pad.product;
    device->axisCount = static_cast<uint32_t>(pad.axisCount);
    device->buttonCount = static_cast<uint32_t>(pad.buttonCount);
    device->reader.device = device;
    device->reader.file = pad.fd;
    device->reader.path = pad.path;
    device->reader.description = pad;
    device->reader.thread = std::make_unique<platform::PadReader>(source(), pad, device->reader);
    devices.push_back(device);
    if (attachCallback) attachCallback(device, attachContext);
    device->reader.thread->start();
  }
}

uint32_t Gamepad_numDevices() {
  std::lock_guard<std::recursive_mutex> lock(devicesMutex);
  return static_cast<uint32_t>(devices.size());
}

PadDevice* Gamepad_deviceAtIndex(uint32_t index) {
  std::lock_guard<std::recursive_mutex> lock(devicesMutex);
  return index < devices.size() ? devices[index] : nullptr;
}

void Gamepad_processEvents() {
  if (!inited || inProcessEvents) return;
  inProcessEvents = true;
  if (auto* scripted = scriptedSource()) settleScriptedPads(*scripted);
  std::vector<PadEvent> events;
  {
    std::lock_guard<std::recursive_mutex> lock(eventQueueMutex);
    events.swap(eventQueue);
    eventQueue.reserve(events.capacity());
  }
  for (const PadEvent& e : events) {
    switch (e.kind) {
      case GAMEPAD_EVENT_DEVICE_REMOVED:
        if (removeCallback) removeCallback(static_cast<PadDevice*>(e.data), removeContext);
        break;
      case GAMEPAD_EVENT_BUTTON_DOWN:
      case GAMEPAD_EVENT_BUTTON_UP: {
        auto* c = static_cast<PadButtonChange*>(e.data);
        GamepadButtonCallback cb = e.kind == GAMEPAD_EVENT_BUTTON_DOWN ? buttonDownCallback : buttonUpCallback;
        void* ctx = e.kind == GAMEPAD_EVENT_BUTTON_DOWN ? buttonDownContext : buttonUpContext;
        if (cb) cb(c->device, c->button, c->time, ctx);
        break;
      }
      case GAMEPAD_EVENT_AXIS_MOVED: {
        auto* c = static_cast<PadAxisChange*>(e.data);
        if (axisMoveCallback) axisMoveCallback(c->device, c->axis, c->value, c->previous, c->time, axisMoveContext);
        break;
      }
      default: break;
    }
    freeEventData(e);
  }
  inProcessEvents = false;
}

void Gamepad_shutdown() {
  if (!inited) return;
  // Waits for a scan that is running on another thread.
  std::lock_guard<std::mutex> scanning(scanMutex);
  for (;;) {
    PadDevice* device = nullptr;
    {
      std::lock_guard<std::recursive_mutex> lock(devicesMutex);
      if (devices.empty()) break;
      device = devices.front();
      devices.erase(devices.begin());
    }
    // Without the lock: a reader at its end needs it to look for its record.
    disposeDevice(device);
  }
  // A reader that unlinked its record just before it would have been taken queues its removal in
  // a moment: wait for it, so that the queue below holds every removed record.
  while (endingReaders.load() > 0) std::this_thread::yield();
  std::vector<PadEvent> events;
  {
    std::lock_guard<std::recursive_mutex> lock(eventQueueMutex);
    events.swap(eventQueue);
  }
  for (const PadEvent& e : events) freeEventData(e);
  inited = false;
}

void Gamepad_deviceAttachFunc(GamepadDeviceCallback callback, void* context) {
  attachCallback = callback;
  attachContext = context;
}
void Gamepad_deviceRemoveFunc(GamepadDeviceCallback callback, void* context) {
  removeCallback = callback;
  removeContext = context;
}
void Gamepad_buttonDownFunc(GamepadButtonCallback callback, void* context) {
  buttonDownCallback = callback;
  buttonDownContext = context;
}
void Gamepad_buttonUpFunc(GamepadButtonCallback callback, void* context) {
  buttonUpCallback = callback;
  buttonUpContext = context;
}
void Gamepad_axisMoveFunc(GamepadAxisCallback callback, void* context) {
  axisMoveCallback = callback;
  axisMoveContext = context;
}
