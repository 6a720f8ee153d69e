#pragma once
// Process and time services.
#include <cstdint>

namespace platform {

class System {
 public:
  // Ends the process with `code` at once (standard streams flushed).
  [[noreturn]] static void exit(int code);
  // A uniform double in [0, 1), from a generator seeded once per process from the clock and the
  // process id. Safe from any thread.
  static double random();
  // Restarts random() from a fixed seed: the numbers that follow are the same for the same seed.
  static void seedRandom(uint64_t seed);
  // Milliseconds of a monotonic clock since the first call in the process.
  static double monotonicMillis();
  // Seconds since 1970 with microsecond resolution; 0 when the clock cannot be read.
  static double wallClockSeconds();
  // Whole seconds since 1970.
  static int64_t time();
  // Blocks the calling thread.
  static void sleep(double seconds);
};

// The operating system's pointer over the game window.
class Mouse {
 public:
  static void hide();
  static void show();
  static bool visible() { return visible_; }

 private:
  static inline bool visible_ = true;
};

}  // namespace platform
