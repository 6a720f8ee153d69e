// Pad events: a pad described by the bytes (which axes and buttons it has, its axis ranges, its
// name) is probed, and the rest of the bytes are its event stream, read to the end by the pad's
// reader thread. Layout: 8 bytes of axis bits (codes 0..63), 8 bytes of button bits (codes
// 256..319), 8 bytes (minimum, maximum) per axis that is set, a name length and name, the events.
#include <fcntl.h>
#include <linux/input.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <future>
#include <string>
#include <vector>

#include "fuzz/FuzzTarget.h"
#include "platform/devinput/DeviceSource.h"
#include "platform/devinput/PadProbe.h"
#include "platform/devinput/PadReader.h"

namespace {

class BytesDevice : public platform::DeviceSource {
 public:
  uint8_t absBits[8] = {};
  uint8_t keyBits[(KEY_MAX + 1 + 7) / 8] = {};
  platform::InputAbsInfo ranges[64] = {};
  std::string name;
  std::string events;
  int readFd = -1;

  std::optional<std::vector<std::string>> listDirectory(const std::string&) override {
    return std::vector<std::string>{"event0"};
  }
  std::optional<time_t> modificationTime(const std::string&) override { return time_t(1); }
  int open(const std::string&) override {
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) return -1;
    size_t done = 0;
    while (done < events.size()) {
      ssize_t n = ::write(fds[1], events.data() + done, events.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    ::close(fds[1]);
    readFd = fds[0];
    return readFd;
  }
  void close(int fd) override { ::close(fd); }
  bool eventBits(int, int type, uint8_t* bits, size_t len) override {
    std::memset(bits, 0, len);
    if (type == 0) {
      bits[EV_KEY / 8] |= uint8_t(1 << (EV_KEY % 8));
      bits[EV_ABS / 8] |= uint8_t(1 << (EV_ABS % 8));
    } else if (type == EV_KEY) {
      std::memcpy(bits, keyBits, std::min(len, sizeof keyBits));
    } else if (type == EV_ABS) {
      std::memcpy(bits, absBits, std::min(len, sizeof absBits));
    }
    return true;
  }
  int deviceName(int, char* buf, size_t len) override {
    if (name.empty() || len == 0) return 0;
    size_t n = std::min(len, name.size());
    std::memcpy(buf, name.data(), n);
    return int(n);
  }
  bool deviceId(int, platform::InputDeviceId& id) override {
    id.vendor = 0x1234;
    id.product = 0x5678;
    return true;
  }
  bool absInfo(int, int code, platform::InputAbsInfo& info) override {
    if (code < 0 || code >= 64) return false;
    info = ranges[code];
    return true;
  }
  ssize_t read(int fd, void* buf, size_t len) override { return ::read(fd, buf, len); }
  time_t now() override { return 2; }
};

struct Sink : platform::PadReader::Sink {
  std::promise<void> ended;
  void onButton(int, bool, double) override {}
  void onAxis(int, float, float, double) override {}
  void onEnd() override { ended.set_value(); }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 17) return 0;
  BytesDevice device;
  std::memcpy(device.absBits, data, 8);
  std::memcpy(device.keyBits + 256 / 8, data + 8, 8);
  // Always a pad: both sticks' first axes and a pad button.
  device.absBits[0] |= uint8_t((1 << ABS_X) | (1 << ABS_Y));
  device.keyBits[BTN_GAMEPAD / 8] |= uint8_t(1 << (BTN_GAMEPAD % 8));
  size_t pos = 16;
  for (int code = 0; code < 64; ++code) {
    if (!(device.absBits[code / 8] & (1 << (code % 8)))) continue;
    if (pos + 8 > size) break;
    std::memcpy(&device.ranges[code].minimum, data + pos, 4);
    std::memcpy(&device.ranges[code].maximum, data + pos + 4, 4);
    pos += 8;
  }
  if (pos < size) {
    size_t n = std::min<size_t>(data[pos], size - pos - 1);
    device.name = fuzz::text(data + pos + 1, n);
    pos += 1 + n;
  }
  if (pos < size) device.events = fuzz::text(data + pos, std::min<size_t>(size - pos, 60000));

  platform::PadProbe probe(device);
  auto pads = probe.scan();
  for (auto& pad : pads) {
    Sink sink;
    auto ended = sink.ended.get_future();
    {
      platform::PadReader reader(device, pad, sink);
      reader.start();
      ended.wait();
      reader.stop();
    }
    device.close(pad.fd);
  }
  return 0;
}
