/*
 * Four threads push into one shared queue while the main thread drains it, and once all have
 * joined the queue must be empty with every producer's own order kept.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "core/LockedQueue.h"

TEST(LockedQueue, ProducersHandOverInOrderPerThread) {
  pm::LockedQueue<int> q;
  std::vector<std::thread> producers;
  for (int t = 0; t < 4; ++t)
    producers.emplace_back([&q, t] {
      for (int i = 0; i < 1000; ++i) q.push(t * 1000 + i);
    });
  std::vector<int> got;
  while (got.size() < 4000) {
    for (int v : q.drain()) got.push_back(v);
  }
  for (auto& p : producers) p.join();
  EXPECT_EQ(q.size(), 0u);
  // Each producer's values arrive in the order it pushed them.
  std::vector<int> last(4, -1);
  for (int v : got) {
    // Value 2345 came from producer 2 as its number 345.
    EXPECT_GT(v % 1000, last[v / 1000]);
    last[v / 1000] = v % 1000;
  }
  EXPECT_FALSE(q.tryPop().has_value());
}
