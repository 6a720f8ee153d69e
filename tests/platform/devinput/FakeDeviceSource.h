/*
 * Lets pad probing and reading run without hardware. A test adds devices, adjusts their fields,
 * queues records with send() and ends the stream with hangUp(). The code under test then lists,
 * opens and queries them through the DeviceSource methods, where openFds leads from a descriptor
 * back to its device. RecordingSink collects what the reader reports.
 */
#pragma once
// A DeviceSource serving made-up devices whose event streams are pipes the test writes into.
#include <linux/input.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <map>
#include <mutex>
#include <set>

#include "platform/devinput/DeviceSource.h"
#include "platform/devinput/PadReader.h"

namespace devtest {

// The defaults describe a device that passes as a gamepad; tests change single fields to break it.
// Its mtime of 100 lies before the source's clock of 1000, so after a first scan it counts as
// unchanged until a test raises it.
struct FakeDevice {
  time_t mtime = 100;
  bool openFails = false, bitsFail = false, idFails = false;
  std::string name = "Test Pad";
  int nameResult = 0;  // 0: the length of `name`; otherwise this value is returned
  std::set<int> evTypes = {EV_SYN, EV_KEY, EV_ABS};
  std::set<int> keys = {BTN_GAMEPAD, BTN_EAST, BTN_START};
  std::map<int, platform::InputAbsInfo> axes = {{ABS_X, {0, -32768, 32767}}, {ABS_Y, {0, -32768, 32767}}};
  std::set<int> absFails;  // codes whose range query fails
  uint16_t vendor = 0x45e, product = 0x28e;
  int pipe[2] = {-1, -1};  // [0] served to the reader, [1] written by the test
};

class FakeDeviceSource : public platform::DeviceSource {
 public:
  bool dirMissing = false;
  time_t clock = 1000;
  std::map<std::string, FakeDevice> devices;  // by entry name
  std::vector<std::string> extraNames;        // entries that are not devices
  std::map<int, std::string> openFds;         // fd -> entry name

  ~FakeDeviceSource() override {
    for (auto& [n, d] : devices)
      for (int fd : d.pipe)
        if (fd >= 0) ::close(fd);
  }
  // The returned reference stays valid while further devices are added, because std::map does not
  // move its elements.
  FakeDevice& add(const std::string& entry) {
    FakeDevice& d = devices[entry];
    if (::pipe(d.pipe) != 0) d.pipe[0] = d.pipe[1] = -1;
    return d;
  }
  // The pipe buffers the 24-byte records, so a test can queue a whole sequence before the reader
  // runs.
  void send(const std::string& entry, uint16_t type, uint16_t code, int32_t value, int64_t sec = 1, int64_t usec = 0) {
    platform::InputEventRecord r;
    r.sec = sec;
    r.usec = usec;
    r.type = type;
    r.code = code;
    r.value = value;
    uint8_t b[24];
    r.encode(b);
    ssize_t n = ::write(devices[entry].pipe[1], b, sizeof b);
    (void)n;
  }
  // With the write end closed, the reader gets what is still queued and then end of file. The -1
  // keeps the destructor from closing the descriptor again.
  void hangUp(const std::string& entry) {
    ::close(devices[entry].pipe[1]);
    devices[entry].pipe[1] = -1;
  }

  std::optional<std::vector<std::string>> listDirectory(const std::string& dir) override {
    if (dirMissing) return std::nullopt;
    std::vector<std::string> out = extraNames;
    for (auto& [n, d] : devices) out.push_back(n);
    return out;
  }
  std::optional<time_t> modificationTime(const std::string& path) override {
    auto* d = find(path);
    if (!d) return std::nullopt;
    return d->mtime;
  }
  int open(const std::string& path) override {
    auto* d = find(path);
    if (!d || d->openFails) return -1;
    // The caller gets a duplicate, so closing it leaves the device's own read end open and the
    // device can be opened again.
    int fd = ::dup(d->pipe[0]);
    openFds[fd] = path.substr(path.rfind('/') + 1);
    return fd;
  }
  void close(int fd) override {
    openFds.erase(fd);
    ::close(fd);
  }
  // Type 0 asks which event types exist, other types ask for their codes. Bits fill each byte from
  // the lowest: BTN_EAST, 0x131 = 305, is bit 1 of byte 38. Codes beyond the buffer are dropped.
  bool eventBits(int fd, int type, uint8_t* bits, size_t len) override {
    FakeDevice& d = devices[openFds[fd]];
    if (d.bitsFail) return false;
    std::memset(bits, 0, len);
    auto set = [&](int bit) {
      if (static_cast<size_t>(bit / 8) < len) bits[bit / 8] |= static_cast<uint8_t>(1 << (bit % 8));
    };
    if (type == 0) for (int t : d.evTypes) set(t);
    if (type == EV_KEY) for (int k : d.keys) set(k);
    if (type == EV_ABS) for (auto& [code, info] : d.axes) set(code);
    return true;
  }
  int deviceName(int fd, char* buf, size_t len) override {
    FakeDevice& d = devices[openFds[fd]];
    if (d.nameResult != 0) return d.nameResult;
    // The count includes the terminating zero, 9 for "Test Pad". A name too long for the buffer
    // fills it and leaves no terminator.
    size_t n = std::min(len, d.name.size() + 1);
    std::memcpy(buf, d.name.c_str(), n);
    return static_cast<int>(n);
  }
  bool deviceId(int fd, platform::InputDeviceId& id) override {
    FakeDevice& d = devices[openFds[fd]];
    if (d.idFails) return false;
    id.vendor = d.vendor;
    id.product = d.product;
    return true;
  }
  bool absInfo(int fd, int code, platform::InputAbsInfo& info) override {
    FakeDevice& d = devices[openFds[fd]];
    // An axis in absFails is still announced by eventBits, so a test can have an axis whose range
    // query fails.
    if (d.absFails.count(code) || !d.axes.count(code)) return false;
    info = d.axes[code];
    return true;
  }
  ssize_t read(int fd, void* buf, size_t len) override { return ::read(fd, buf, len); }
  time_t now() override { return clock; }

 private:
  FakeDevice* find(const std::string& path) {
    auto slash = path.rfind('/');
    auto it = devices.find(path.substr(slash == std::string::npos ? 0 : slash + 1));
    return it == devices.end() ? nullptr : &it->second;
  }
};

// A sink that records what the reader reports (the test reads it after the reader has finished).
struct RecordingSink : platform::PadReader::Sink {
  // Buttons store 1 or 0 in value and leave previous at 0; the end entry is all zeros apart from
  // its kind.
  struct Entry {
    char kind;  // 'b', 'a', 'e'
    int index;
    float value, previous;
    double time;
  };
  // Guards entries while a reader may report from another thread; size() takes it too, so it can
  // be polled meanwhile.
  std::mutex m;
  std::vector<Entry> entries;
  void onButton(int b, bool down, double t) override {
    std::lock_guard<std::mutex> g(m);
    entries.push_back({'b', b, down ? 1.0f : 0.0f, 0, t});
  }
  void onAxis(int a, float v, float prev, double t) override {
    std::lock_guard<std::mutex> g(m);
    entries.push_back({'a', a, v, prev, t});
  }
  void onEnd() override {
    std::lock_guard<std::mutex> g(m);
    entries.push_back({'e', 0, 0, 0, 0});
  }
  size_t size() {
    std::lock_guard<std::mutex> g(m);
    return entries.size();
  }
};

}  // namespace devtest
