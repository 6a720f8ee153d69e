#include "platform/display/RasterWorkers.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#include <sched.h>

namespace platform {

namespace {

constexpr int kMaxThreads = 64;
constexpr int kMaxDefaultThreads = 8;

// 0: the default; otherwise the number set by setThreads.
std::atomic<int> chosenThreads{0};

inline void relax() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

RasterWorkers& RasterWorkers::instance() {
  static RasterWorkers workers;
  return workers;
}

int RasterWorkers::defaultThreads() {
  static const int n = [] {
    if (const char* env = std::getenv("GLURB_DRAW_THREADS")) {
      char* end = nullptr;
      long v = std::strtol(env, &end, 10);
      if (end != env && *end == '\0' && v >= 1 && v <= kMaxThreads) return int(v);
    }
    // The processors this process may run on (a container's or taskset's share), else the machine's.
    int cores = 0;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof(set), &set) == 0) cores = CPU_COUNT(&set);
    if (cores <= 0) cores = int(std::thread::hardware_concurrency());
    return cores <= 0 ? 1 : std::min(cores, kMaxDefaultThreads);
  }();
  return n;
}

int RasterWorkers::threads() {
  int n = chosenThreads.load(std::memory_order_relaxed);
  return n > 0 ? n : defaultThreads();
}

void RasterWorkers::setThreads(int n) {
  chosenThreads.store(n <= 0 ? 0 : std::min(n, kMaxThreads), std::memory_order_relaxed);
}

RasterWorkers::~RasterWorkers() { resize(0); }

void RasterWorkers::resize(int count) {
  if (int(workers_.size()) == count) return;
  {
    // The stop request and its generation change together under the lock that workers read both
    // under: a worker sees the request, or sleeps on a generation older than its own and wakes.
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = true;
    generation_.fetch_add(1, std::memory_order_release);
  }
  generation_.notify_all();
  for (auto& t : workers_) t.join();
  workers_.clear();
  uint32_t now;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stop_ = false;
    now = generation_.load(std::memory_order_relaxed);
  }
  // Each worker starts from the generation of now: whatever is published later wakes it, however
  // late the thread starts running.
  for (int i = 0; i < count; ++i) workers_.emplace_back([this, now] { work(now); });
}

void RasterWorkers::takeTasks(const Job& job) {
  const uint64_t mine = uint64_t(job.generation) << 32;
  uint64_t t = ticket_.load(std::memory_order_acquire);
  for (;;) {
    if ((t & ~uint64_t(0xFFFFFFFFu)) != mine) return;  // a newer job (this one is finished)
    const int index = int(t & 0xFFFFFFFFu);
    if (index >= job.count) return;
    if (!ticket_.compare_exchange_weak(t, t + 1, std::memory_order_acq_rel, std::memory_order_acquire)) continue;
    try {
      (*job.task)(index);
    } catch (...) {
      // Counted as ended like any other, so that run waits for the rest and then throws it.
      std::lock_guard<std::mutex> lock(mutex_);
      if (!error_) error_ = std::current_exception();
    }
    if (remaining_.fetch_sub(1, std::memory_order_acq_rel) == 1) remaining_.notify_all();
    t = ticket_.load(std::memory_order_acquire);
  }
}

void RasterWorkers::work(uint32_t seen) {
  for (;;) {
    // Jobs come a frame apart: sleep (no spin, which would cost the process CPU every frame).
    generation_.wait(seen, std::memory_order_acquire);
    Job job;
    {
      // The generation is read with the stop flag and the job it belongs to: one that changes
      // after this (a newer job or a stop request) differs from `seen` and wakes the wait above.
      std::lock_guard<std::mutex> lock(mutex_);
      if (stop_) return;
      job = job_;
      seen = generation_.load(std::memory_order_relaxed);
    }
    takeTasks(job);
  }
}

void RasterWorkers::run(int count, const Task& task) {
  if (count <= 0) return;
  const int n = threads();
  if (n <= 1) resize(0);
  if (n <= 1 || count == 1) {
    // One thread, or one task: the caller runs it; workers kept for more threads sleep on.
    for (int i = 0; i < count; ++i) task(i);
    return;
  }
  resize(n - 1);
  Job job;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    job.generation = job_.generation + 1;
    job.task = &task;
    job.count = count;
    job_ = job;
    remaining_.store(count, std::memory_order_relaxed);
    ticket_.store(uint64_t(job.generation) << 32, std::memory_order_release);
    generation_.fetch_add(1, std::memory_order_release);
  }
  generation_.notify_all();
  takeTasks(job);
  // The tasks other threads took: wait for the last to finish (a short spin, then sleep).
  for (int i = 0; i < 1000 && remaining_.load(std::memory_order_acquire) != 0; ++i) relax();
  for (int r; (r = remaining_.load(std::memory_order_acquire)) != 0;) remaining_.wait(r, std::memory_order_acquire);
  std::exception_ptr error;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    error = std::exchange(error_, nullptr);
  }
  if (error) std::rethrow_exception(error);
}

}  // namespace platform
