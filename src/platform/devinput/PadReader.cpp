/*
 * Turns the byte stream of one open pad into sink calls and a state that other threads can query.
 * start launches run on a thread, run waits on the pad and on a wake pipe together, and each
 * completed record goes through handle. stop writes to that pipe and joins, which is why the
 * destructor calls it before closing the pipe.
 */
#include "platform/devinput/PadReader.h"

#include <fcntl.h>
#include <linux/input.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>

namespace platform {

PadReader::PadReader(DeviceSource& source, const PadDescription& pad, Sink& sink)
    : _source(source), _pad(pad), _sink(sink) {
  _buttons.reset(new std::atomic<uint8_t>[static_cast<size_t>(pad.buttonCount > 0 ? pad.buttonCount : 1)]);
  _axes.reset(new std::atomic<float>[static_cast<size_t>(pad.axisCount > 0 ? pad.axisCount : 1)]);
  // Before C++20 a new array of atomics holds indeterminate values, so each element is stored
  // explicitly.
  for (int i = 0; i < pad.buttonCount; ++i) _buttons[static_cast<size_t>(i)].store(0, std::memory_order_relaxed);
  for (int i = 0; i < pad.axisCount; ++i) _axes[static_cast<size_t>(i)].store(0.0f, std::memory_order_relaxed);
  if (::pipe2(_wake, O_CLOEXEC | O_NONBLOCK) != 0) _wake[0] = _wake[1] = -1;
}

PadReader::~PadReader() {
  stop();
  if (_wake[0] >= 0) ::close(_wake[0]);
  if (_wake[1] >= 0) ::close(_wake[1]);
}

void PadReader::start() {
  // A thread that has finished by itself stays joinable until stop joins it, so start does nothing
  // until then.
  if (_thread.joinable()) return;
  _thread = std::thread([this] { run(); });
}

void PadReader::stop() {
  // Must not be called from a sink callback, where the reader thread would be joining itself.
  if (!_thread.joinable()) return;
  if (_wake[1] >= 0) {
    const char c = 1;
    while (::write(_wake[1], &c, 1) < 0 && errno == EINTR) {
    }
  }
  _thread.join();
}

bool PadReader::buttonDown(int button) const {
  if (button < 0 || button >= _pad.buttonCount) return false;
  return _buttons[static_cast<size_t>(button)].load(std::memory_order_relaxed) != 0;
}

float PadReader::axisValue(int axis) const {
  if (axis < 0 || axis >= _pad.axisCount) return 0.0f;
  return _axes[static_cast<size_t>(axis)].load(std::memory_order_relaxed);
}

void PadReader::handle(const InputEventRecord& ev) {
  if (ev.type == EV_KEY && ev.code >= PadDescription::FIRST_BUTTON &&
      ev.code < PadDescription::FIRST_BUTTON + PadDescription::BUTTON_CODES) {
    const int slot = _pad.buttonSlots[static_cast<size_t>(ev.code - PadDescription::FIRST_BUTTON)];
    if (slot < 0) return;
    const bool down = ev.value != 0;
    // The sink runs before the store, so buttonDown called inside onButton still returns the
    // earlier state.
    _sink.onButton(slot, down, ev.time());
    _buttons[static_cast<size_t>(slot)].store(down ? 1 : 0, std::memory_order_relaxed);
  } else if (ev.type == EV_ABS && ev.code < PadDescription::AXIS_CODES) {
    const int slot = _pad.axisSlots[ev.code];
    if (slot < 0) return;
    const InputAbsInfo& r = _pad.axisRanges[ev.code];
    const float value = PadProbe::normalise(ev.value, r.minimum, r.maximum);
    const float previous = _axes[static_cast<size_t>(slot)].load(std::memory_order_relaxed);
    _sink.onAxis(slot, value, previous, ev.time());
    _axes[static_cast<size_t>(slot)].store(value, std::memory_order_relaxed);
  }
}

void PadReader::run() {
  uint8_t buf[InputEventRecord::SIZE];
  size_t have = 0;
  for (;;) {
    pollfd fds[2] = {{_pad.fd, POLLIN, 0}, {_wake[0], POLLIN, 0}};
    const int r = ::poll(fds, _wake[0] >= 0 ? 2 : 1, -1);
    if (r < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (_wake[0] >= 0 && (fds[1].revents & POLLIN)) return;  // stopped from outside
    // Asks only for the rest of the current record, so a read never runs into the next one: after
    // 10 bytes it requests 14.
    const ssize_t n = _source.read(_pad.fd, buf + have, sizeof buf - have);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    have += static_cast<size_t>(n);
    if (have < sizeof buf) continue;
    have = 0;
    handle(InputEventRecord::decode(buf));
    // Counted after handle returns, so whoever sees the new count knows the sink has heard the
    // record and the state is stored.
    _handled.fetch_add(1);
  }
  // Set before onEnd, so a sink that checks ended() there gets true.
  _ended.store(true);
  _sink.onEnd();
}

}  // namespace platform
