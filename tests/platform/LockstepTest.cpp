#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <string>
#include <thread>


#include "TestDirs.h"
#include "core/Error.h"
#include "platform/app/Lockstep.h"

using namespace platform;

namespace {

// The two programs' step files, named after the test and the process: ctest runs the tests of
// this file at once in separate processes, and one test's files must not be the other's.
struct LockstepFiles {
  std::string a = name("a"), b = name("b"), c = name("c");
  static std::string name(const char* side) { return glurbTestOwnFolder("lockstep") + "_" + side; }
  LockstepFiles() { clear(); }
  ~LockstepFiles() { clear(); }
  void clear() {
    std::remove(a.c_str());
    std::remove(b.c_str());
    std::remove(c.c_str());
  }
};

// Runs `p` while it may, at most `limit` frames; returns how many ran.
int runWhileAllowed(Lockstep& p, int limit) {
  int n = 0;
  while (n < limit && p.mayRun()) {
    p.ran();
    ++n;
  }
  return n;
}

}  // namespace

TEST(Lockstep, AProgramAheadWaitsAndAHeldOneLetsTheOtherRunAndCatchesUp) {
  LockstepFiles files;
  Lockstep host(files.a, files.b, 10);
  // The client has not started yet: the host runs its lead and waits.
  EXPECT_EQ(runWhileAllowed(host, 100), 11);
  Lockstep client(files.b, files.a, 10);
  EXPECT_FALSE(host.mayRun());
  // The client runs up to the host and its own lead past it; then the host goes on.
  EXPECT_EQ(runWhileAllowed(client, 100), 22);
  EXPECT_EQ(runWhileAllowed(host, 100), 22);

  // A script holds the client: the host runs on as far as it likes.
  client.setHeld(true);
  EXPECT_EQ(runWhileAllowed(host, 500), 500);
  // When the wait ends the client counts the host's frames as its own: neither waits for the other.
  client.setHeld(false);
  EXPECT_EQ(client.frames(), host.frames());
  EXPECT_TRUE(client.mayRun());
  EXPECT_TRUE(host.mayRun());

  // A program that ends lets the other run alone.
  EXPECT_EQ(runWhileAllowed(client, 100), 11);
  client.finish();
  EXPECT_EQ(runWhileAllowed(host, 300), 300);
}

TEST(Lockstep, TwoProgramsOfDifferentSpeedsStayWithinTheLead) {
  LockstepFiles files;
  constexpr int kFrames = 300, kLead = 10;
  std::atomic<int> fastFrames{0}, slowFrames{0}, widest{0};
  auto run = [&](const std::string& mine, const std::string& theirs, std::atomic<int>& own, const std::atomic<int>& other,
                 bool slow) {
    Lockstep p(mine, theirs, kLead);
    while (own.load() < kFrames) {
      if (!p.mayRun()) {
        std::this_thread::sleep_for(std::chrono::microseconds(100));
        continue;
      }
      if (slow) std::this_thread::sleep_for(std::chrono::microseconds(300));
      p.ran();
      int gap = ++own - other.load();
      int seen = widest.load();
      while (gap > seen && !widest.compare_exchange_weak(seen, gap)) {
      }
    }
  };
  std::thread slow(run, files.b, files.a, std::ref(slowFrames), std::cref(fastFrames), true);
  std::thread fast(run, files.a, files.b, std::ref(fastFrames), std::cref(slowFrames), false);
  fast.join();
  slow.join();
  EXPECT_EQ(fastFrames.load(), kFrames);
  EXPECT_EQ(slowFrames.load(), kFrames);
  EXPECT_LE(widest.load(), kLead + 2);  // a counter trails its program's published frames by one
}

TEST(Lockstep, ThreeProgramsWaitForTheSlowestAndOneThatEndsHoldsNobody) {
  LockstepFiles files;
  Lockstep host(files.a, {files.b, files.c}, 10);
  Lockstep c1(files.b, {files.a, files.c}, 10);
  Lockstep c2(files.c, {files.a, files.b}, 10);
  // The second client runs nothing: the others run their lead past it and wait.
  EXPECT_EQ(runWhileAllowed(host, 100), 11);
  EXPECT_EQ(runWhileAllowed(c1, 100), 11);
  EXPECT_FALSE(host.mayRun());
  // It runs up to them and its lead past them; then each goes on to its lead past the slowest.
  EXPECT_EQ(runWhileAllowed(c2, 100), 22);
  EXPECT_EQ(runWhileAllowed(host, 100), 11);
  EXPECT_EQ(host.frames(), 22);
  EXPECT_EQ(runWhileAllowed(c1, 100), 22);
  EXPECT_EQ(c1.frames(), 33);

  // A script holds the host: the clients run on together, neither more than the lead past the other.
  host.setHeld(true);
  for (int round = 0; round < 20; ++round) {
    runWhileAllowed(c1, 7);
    runWhileAllowed(c2, 5);
    EXPECT_LE(std::max(c1.frames(), c2.frames()) - std::min(c1.frames(), c2.frames()), 11);
  }
  // When its wait ends the host counts the most frames either ran as its own.
  host.setHeld(false);
  EXPECT_EQ(host.frames(), std::max(c1.frames(), c2.frames()));

  // A client that ends holds the other two back no more.
  c2.finish();
  c1.setHeld(true);
  EXPECT_EQ(runWhileAllowed(host, 300), 300);
  c1.setHeld(false);
  EXPECT_EQ(c1.frames(), host.frames());
  EXPECT_EQ(runWhileAllowed(c1, 100), 11);
}

TEST(Lockstep, AFileThatCannotBeMadeIsAnError) {
  LockstepFiles files;
  try {
    Lockstep p("/nonexistent-folder/lockstep", files.b, 10);
    FAIL() << "no error";
  } catch (const pm::Error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/lockstep"), std::string::npos) << e.what();
  }
  // One of the others' files (the error names it).
  try {
    Lockstep p(files.a, {files.b, "/nonexistent-folder/other"}, 10);
    FAIL() << "no error";
  } catch (const pm::Error& e) {
    EXPECT_NE(std::string(e.what()).find("/nonexistent-folder/other"), std::string::npos) << e.what();
  }
}
