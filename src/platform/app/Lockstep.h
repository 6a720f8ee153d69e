#pragma once
// Keeps two headless programs that play together (the two machines of an online game run side by
// side) at the same speed, whatever share of the processor each gets. Each publishes in a small
// file of its own how many frames it has run and whether a script `wait` holds it; before a frame,
// a program that is more than `lead` frames ahead of the other waits for it. A held program does
// not hold the other back (the other is what it waits for), and when its wait ends it counts the
// frames the other ran meanwhile as its own, as a program at the same speed would have waited
// through them. The two then run as they would on two machines of equal speed: the network's
// timers, which headless programs count in frames, see the same gaps between them from run to run.
//
// The files are shared memory (one 64-bit word each): either program may start first, and a
// program that ends marks its file so that the other runs on alone. If the other's word stays the
// same for two minutes while this one waits, it is taken to be gone and this one runs on alone.
#include <cstdint>
#include <string>

namespace platform {

class Lockstep {
 public:
  // `mine` is this program's file and `theirs` the other's (both created when missing). Raises a
  // pm::Error naming the file when one cannot be made or mapped.
  Lockstep(const std::string& mine, const std::string& theirs, int lead);
  ~Lockstep();
  Lockstep(const Lockstep&) = delete;
  Lockstep& operator=(const Lockstep&) = delete;

  // Whether the next frame may run now (false: this program is ahead; ask again shortly).
  bool mayRun();
  // A frame ran.
  void ran();
  // A script `wait` holds this program (true) or has let it go (false).
  void setHeld(bool held);
  // This program has run its last frame: the other runs on alone.
  void finish();

  int64_t frames() const { return _frames; }

 private:
  enum State : int64_t { RUNNING = 0, HELD = 1, FINISHED = 2 };
  struct Mapping {
    int fd = -1;
    int64_t* word = nullptr;
  };
  static Mapping map(const std::string& path);
  void publish();
  int64_t read() const;

  Mapping _mine, _theirs;
  int _lead;
  int64_t _frames = 0;
  State _state = RUNNING;
  bool _alone = false;
  // While waiting for the other: its word when the wait began and when that was (0: not waiting).
  int64_t _waitWord = -1;
  double _waitStartMs = 0;
};

}  // namespace platform
