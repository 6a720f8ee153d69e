/*
 * Keeps programs within a set number of frames of one another through shared memory-mapped files.
 * A program publishes its frame count and state as one 64-bit word in its own file and reads the
 * words of the others. The loop asks mayRun() before a frame and calls ran() after it; setHeld()
 * and finish() publish that the others need not wait for this program.
 */
#include "platform/app/Lockstep.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/Error.h"
#include "platform/system/System.h"

namespace platform {

namespace {
constexpr double kGiveUpMs = 120000;
}

Lockstep::Mapping Lockstep::map(const std::string& path) {
  Mapping m;
  m.fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (m.fd < 0) throw pm::Error("cannot open the lockstep file " + path + ": " + std::strerror(errno));
  // A new file is all zeros: no frame run, running. Growing a file the other made changes nothing.
  if (::ftruncate(m.fd, sizeof(int64_t)) != 0) {
    // Saved first, since close() may overwrite errno.
    std::string why = std::strerror(errno);
    ::close(m.fd);
    throw pm::Error("cannot size the lockstep file " + path + ": " + why);
  }
  void* p = ::mmap(nullptr, sizeof(int64_t), PROT_READ | PROT_WRITE, MAP_SHARED, m.fd, 0);
  if (p == MAP_FAILED) {
    std::string why = std::strerror(errno);
    ::close(m.fd);
    throw pm::Error("cannot map the lockstep file " + path + ": " + why);
  }
  m.word = static_cast<int64_t*>(p);
  return m;
}

void Lockstep::unmap(Mapping& m) {
  if (m.word) ::munmap(m.word, sizeof(int64_t));
  if (m.fd >= 0) ::close(m.fd);
  m = Mapping{};
}

Lockstep::Lockstep(const std::string& mine, const std::vector<std::string>& theirs, int lead) : _lead(lead) {
  if (theirs.empty()) throw pm::Error("lockstep with " + mine + " names no other program");
  _mine = map(mine);
  try {
    for (const std::string& path : theirs) {
      Other other;
      other.file = map(path);
      _others.push_back(other);
    }
  } catch (...) {
    // A throwing constructor gets no destructor call, so the mappings made so far are released
    // here.
    for (Other& other : _others) unmap(other.file);
    unmap(_mine);
    throw;
  }
  publish();
}

Lockstep::~Lockstep() {
  // Must precede the unmapping, as it writes through _mine.
  finish();
  for (Other& other : _others) unmap(other.file);
  unmap(_mine);
}

void Lockstep::publish() {
  // The low two bits hold the state, the rest the count: 25 frames give 100 plus the state. One
  // store keeps both consistent for readers.
  std::atomic_ref<int64_t>(*_mine.word).store(_frames * 4 + _state, std::memory_order_release);
}

int64_t Lockstep::read(const Other& other) {
  return std::atomic_ref<int64_t>(*other.file.word).load(std::memory_order_acquire);
}

bool Lockstep::mayRun() {
  if (_state == FINISHED) return true;
  bool may = true;
  for (Other& other : _others) {
    if (other.gone) continue;
    const int64_t word = read(other);
    // With a lead of 10 and the other at 5, this program may start a frame while its own count is
    // at most 15.
    if ((word & 3) != RUNNING || _frames <= (word >> 2) + _lead) {
      other.waitStartMs = 0;
      continue;
    }
    const double now = System::monotonicMillis();
    // Any change of the word restarts the two minutes, so a slow program is not given up.
    if (other.waitStartMs == 0 || word != other.waitWord) {
      other.waitWord = word;
      other.waitStartMs = now;
    } else if (now - other.waitStartMs > kGiveUpMs) {
      std::fprintf(stderr, "a program in step with this one has not run for two minutes: running on without it\n");
      other.gone = true;
      continue;
    }
    may = false;
  }
  return may;
}

void Lockstep::ran() {
  ++_frames;
  publish();
}

void Lockstep::setHeld(bool held) {
  if (_state == FINISHED || held == (_state == HELD)) return;
  if (!held) {
    // The others ran while this one waited: those frames passed here too.
    for (const Other& other : _others) {
      const int64_t word = read(other);
      if (other.gone || (word & 3) == FINISHED) continue;
      // Held at 40 with another at 55, the count becomes 55; left at 40, it would block the
      // others.
      _frames = std::max(_frames, word >> 2);
    }
  }
  _state = held ? HELD : RUNNING;
  publish();
}

void Lockstep::finish() {
  if (_state == FINISHED) return;
  _state = FINISHED;
  publish();
}

}  // namespace platform
