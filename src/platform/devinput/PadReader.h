#pragma once
// PadReader: the reader thread of one open pad.
//
// It blocks reading 24-byte input events from the pad's descriptor and, for each:
// - EV_KEY with a code 256..767 that has a button slot: down = value ≠ 0 (a key repeat, value 2,
//   reports another press); the sink hears it first, then the state is stored;
// - EV_ABS with a code 0..63 that has an axis slot: the value normalised with the range found at
//   open (PadProbe::normalise, unclamped), reported with the value held before, then stored;
// - anything else is ignored.
// A read that returns 0 or fails (other than EINTR, which is retried) ends the pad: the sink's
// onEnd runs on the reader thread and the thread finishes. stop() ends the thread from outside
// without onEnd. The descriptor is never closed here.
//
// The state arrays are written by the reader thread only and read by any thread without a lock,
// element by element (relaxed atomics).
#include <atomic>
#include <memory>
#include <thread>

#include "platform/devinput/PadProbe.h"

namespace platform {

class PadReader {
 public:
  struct Sink {
    virtual ~Sink() = default;
    virtual void onButton(int button, bool down, double time) = 0;
    virtual void onAxis(int axis, float value, float previous, double time) = 0;
    virtual void onEnd() = 0;
  };

  PadReader(DeviceSource& source, const PadDescription& pad, Sink& sink);
  ~PadReader();  // stops the thread
  PadReader(const PadReader&) = delete;
  PadReader& operator=(const PadReader&) = delete;

  void start();
  // Wakes the thread and waits for it (safe when it has already ended, or was never started).
  void stop();
  // Reads until the end on the calling thread (what the thread runs).
  void run();

  bool buttonDown(int button) const;
  float axisValue(int axis) const;
  bool ended() const { return _ended.load(); }
  // Whole event records read and handled so far (a scripted run waits for its own records).
  uint64_t recordsHandled() const { return _handled.load(); }

  // Handles one event record (exposed for tests).
  void handle(const InputEventRecord& ev);

 private:
  DeviceSource& _source;
  const PadDescription _pad;
  Sink& _sink;
  std::unique_ptr<std::atomic<uint8_t>[]> _buttons;
  std::unique_ptr<std::atomic<float>[]> _axes;
  std::thread _thread;
  int _wake[2] = {-1, -1};
  std::atomic<bool> _ended{false};
  std::atomic<uint64_t> _handled{0};
};

}  // namespace platform
