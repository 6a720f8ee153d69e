#include "platform/app/Lockstep.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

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

Lockstep::Lockstep(const std::string& mine, const std::string& theirs, int lead) : _lead(lead) {
  _mine = map(mine);
  try {
    _theirs = map(theirs);
  } catch (...) {
    ::munmap(_mine.word, sizeof(int64_t));
    ::close(_mine.fd);
    throw;
  }
  publish();
}

Lockstep::~Lockstep() {
  finish();
  for (Mapping* m : {&_mine, &_theirs}) {
    ::munmap(m->word, sizeof(int64_t));
    ::close(m->fd);
  }
}

void Lockstep::publish() {
  std::atomic_ref<int64_t>(*_mine.word).store(_frames * 4 + _state, std::memory_order_release);
}

int64_t Lockstep::read() const { return std::atomic_ref<int64_t>(*_theirs.word).load(std::memory_order_acquire); }

bool Lockstep::mayRun() {
  if (_alone || _state == FINISHED) return true;
  const int64_t word = read();
  if ((word & 3) != RUNNING || _frames <= (word >> 2) + _lead) {
    _waitStartMs = 0;
    return true;
  }
  const double now = System::monotonicMillis();
  if (_waitStartMs == 0 || word != _waitWord) {
    _waitWord = word;
    _waitStartMs = now;
  } else if (now - _waitStartMs > kGiveUpMs) {
    std::fprintf(stderr, "the program in step with this one has not run for two minutes: running on alone\n");
    _alone = true;
    return true;
  }
  return false;
}

void Lockstep::ran() {
  ++_frames;
  publish();
}

void Lockstep::setHeld(bool held) {
  if (_state == FINISHED || held == (_state == HELD)) return;
  if (!held) {
    // The other ran while this one waited: those frames passed here too.
    const int64_t theirs = read() >> 2;
    if (theirs > _frames) _frames = theirs;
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
