#pragma once
// Keeps headless programs that play together (the two or three machines of an online game run side
// by side) at the same speed, whatever share of the processor each gets. Each publishes in a small
// file of its own how many frames it has run and whether a script `wait` holds it; before a frame,
// a program that is more than `lead` frames ahead of any other waits for it. A held program does
// not hold the others back (they are what it waits for), and when its wait ends it counts the
// frames the others ran meanwhile as its own (the most any of them ran), as a program at the same
// speed would have waited through them. They then run as they would on machines of equal speed:
// the network's timers, which headless programs count in frames, see the same gaps between them
// from run to run, and a program the processor starves for a while holds the others instead of
// falling silent to them.
//
// The files are shared memory (one 64-bit word each): any program may start first, and a program
// that ends marks its file so that the others run on without it. If another's word stays the same
// for two minutes while this one waits for it, it is taken to be gone and this one runs on without it.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

class Lockstep {
 public:
  // `mine` is this program's file and `theirs` the others' (all created when missing; at least
  // one). Raises a pm::Error naming the file when one cannot be made or mapped.
  Lockstep(const std::string& mine, const std::vector<std::string>& theirs, int lead);
  Lockstep(const std::string& mine, const std::string& theirs, int lead)
      : Lockstep(mine, std::vector<std::string>{theirs}, lead) {}
  ~Lockstep();
  Lockstep(const Lockstep&) = delete;
  Lockstep& operator=(const Lockstep&) = delete;

  // Whether the next frame may run now (false: this program is ahead; ask again shortly).
  bool mayRun();
  // A frame ran.
  void ran();
  // A script `wait` holds this program (true) or has let it go (false).
  void setHeld(bool held);
  // This program has run its last frame: the others run on without it.
  void finish();

  int64_t frames() const { return _frames; }

 private:
  enum State : int64_t { RUNNING = 0, HELD = 1, FINISHED = 2 };
  struct Mapping {
    int fd = -1;
    int64_t* word = nullptr;
  };
  // Another program: its file, whether it is taken to be gone, and while this one waits for it,
  // its word when the wait began and when that was (0: not waiting).
  struct Other {
    Mapping file;
    bool gone = false;
    int64_t waitWord = -1;
    double waitStartMs = 0;
  };
  static Mapping map(const std::string& path);
  static void unmap(Mapping& m);
  void publish();
  static int64_t read(const Other& other);

  Mapping _mine;
  std::vector<Other> _others;
  int _lead;
  int64_t _frames = 0;
  State _state = RUNNING;
};

}  // namespace platform
