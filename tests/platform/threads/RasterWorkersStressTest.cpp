// The drawing threads' pool under a long mix of what a program does to it: many-band runs, one-band
// runs and changes of the thread count (down to one thread, which stops every worker as the pool's
// end does) follow each other many thousands of times, and every task of every run must be called
// exactly once. A pool that hangs fails the test with a message naming the step it stopped at: the
// runs go on a thread of their own while the test's thread watches them move on.
#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "platform/display/RasterWorkers.h"

using namespace platform;

namespace {

#if defined(__SANITIZE_THREAD__)
constexpr bool kUnderThreadSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
constexpr bool kUnderThreadSanitizer = true;
#else
constexpr bool kUnderThreadSanitizer = false;
#endif
#else
constexpr bool kUnderThreadSanitizer = false;
#endif

// One alternation is a many-band run and a one-band run; the thread count changes every few.
// Under ThreadSanitizer every thread start and synchronisation costs far more, so fewer alternations
// run there unless GLURB_POOL_STRESS_ALTERNATIONS asks for a number.
int stressAlternations() {
  if (const char* env = std::getenv("GLURB_POOL_STRESS_ALTERNATIONS")) {
    char* end = nullptr;
    long v = std::strtol(env, &end, 10);
    if (end != env && *end == '\0' && v > 0 && v <= 100000000) return int(v);
  }
  return kUnderThreadSanitizer ? 20000 : 100000;
}

// A hang is a step that does not finish for this long (the whole run may take longer).
constexpr auto kStallLimit = std::chrono::seconds(90);

constexpr std::array<int, 4> kThreadCounts{8, 2, 1, 3};
constexpr std::array<int, 5> kBandCounts{8, 2, 17, 3, 64};
constexpr int kAlternationsPerThreadCount = 16;

struct Progress {
  std::atomic<long> steps{0};  // steps finished, for the watcher
  std::atomic<int> alternation{0};
  std::atomic<int> threads{0};
  std::atomic<int> bands{0};  // the run under way (0: changing the thread count)
  std::atomic<long> wrongRuns{0};
  std::string firstWrong;  // written by the runner only, read after it was joined

  std::mutex m;
  std::condition_variable cv;
  bool done = false;  // under m
};

void stress(int alternations, Progress& p) {
  std::array<std::atomic<int>, 64> calls{};
  const auto runChecked = [&](int bands) {
    p.bands.store(bands, std::memory_order_relaxed);
    for (int i = 0; i < bands; ++i) calls[size_t(i)].store(0, std::memory_order_relaxed);
    RasterWorkers::instance().run(bands, [&](int i) { calls[size_t(i)].fetch_add(1, std::memory_order_relaxed); });
    int wrong = 0;
    for (int i = 0; i < bands; ++i) wrong += calls[size_t(i)].load(std::memory_order_relaxed) != 1;
    if (wrong != 0 && p.wrongRuns.fetch_add(1, std::memory_order_relaxed) == 0)
      p.firstWrong = std::to_string(wrong) + " of " + std::to_string(bands) + " tasks not run exactly once in alternation " +
                     std::to_string(p.alternation.load()) + " on " + std::to_string(p.threads.load()) + " threads";
    p.steps.fetch_add(1, std::memory_order_release);
  };
  for (int a = 0; a < alternations; ++a) {
    p.alternation.store(a, std::memory_order_relaxed);
    if (a % kAlternationsPerThreadCount == 0) {
      const int threads = kThreadCounts[size_t(a / kAlternationsPerThreadCount) % kThreadCounts.size()];
      p.bands.store(0, std::memory_order_relaxed);
      p.threads.store(threads, std::memory_order_relaxed);
      RasterWorkers::setThreads(threads);
    }
    runChecked(kBandCounts[size_t(a) % kBandCounts.size()]);
    runChecked(1);
  }
  std::lock_guard<std::mutex> lock(p.m);
  p.done = true;
  p.cv.notify_all();
}

TEST(RasterWorkersStressTest, ManyAndOneBandRunsAndThreadChangesRunEveryTaskOnceAndNeverHang) {
  const int alternations = stressAlternations();
  Progress p;
  std::thread runner([&] { stress(alternations, p); });
  {
    std::unique_lock<std::mutex> lock(p.m);
    long seen = -1;
    while (!p.done) {
      const long now = p.steps.load(std::memory_order_acquire);
      if (now == seen) {
        // Nothing finished for the whole limit: the pool hangs. Say where, and end the process
        // (the runner cannot be joined).
        const int bands = p.bands.load();
        const std::string where = bands == 0   ? std::string("changing the thread count")
                                  : bands == 1 ? std::string("in a one-band run")
                                               : "in a " + std::to_string(bands) + "-band run";
        std::fprintf(stderr,
                     "RasterWorkersStressTest: the drawing threads' pool hangs: no step finished for %lld s; "
                     "stopped in alternation %d of %d, %s, with %d drawing threads\n",
                     static_cast<long long>(kStallLimit.count()), p.alternation.load(), alternations, where.c_str(),
                     p.threads.load());
        std::fflush(stderr);
        std::_Exit(3);
      }
      seen = now;
      p.cv.wait_for(lock, kStallLimit, [&] { return p.done; });
    }
  }
  runner.join();
  RasterWorkers::setThreads(0);
  EXPECT_EQ(p.wrongRuns.load(), 0) << p.firstWrong;
  EXPECT_EQ(p.steps.load(), 2L * alternations);
}

}  // namespace
