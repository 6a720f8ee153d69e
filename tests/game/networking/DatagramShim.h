#pragma once
// A socket wrapper for the online-play tests: installed as a socket's send filter, it drops,
// duplicates and delays datagrams by a seeded pattern (delays reorder them). Delayed copies are
// sent by its own thread; `stop` (or the destructor) ends it and must run before the socket goes.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

#include "platform/net/UdpSocket.h"

namespace nettest {

class DatagramShim {
 public:
  struct Pattern {
    double loss = 0;       // chance a datagram is dropped
    double duplicate = 0;  // chance a second copy goes too
    double delay = 0;      // chance a copy is held back
    int maxDelayMs = 30;   // how long at most
    int minDelayMs = 0;    // how long at least (1 ms when 0)
  };

  DatagramShim(uint32_t seed, Pattern p) : rng_(seed), p_(p), thread_([this] { run(); }) {}
  ~DatagramShim() { stop(); }

  void install(platform::net::UdpSocket& sock) {
    sock.setSendFilter([this](const uint8_t* b, size_t n, const platform::net::Address& to, const auto& deliver) {
      return filter(std::vector<uint8_t>(b, b + n), to, deliver);
    });
  }

  void stop() {
    {
      std::lock_guard<std::mutex> lock(m_);
      if (stopped_) return;
      stopped_ = true;
      held_.clear();
    }
    cv_.notify_all();
    if (thread_.joinable()) thread_.join();
  }

  int dropped() const { return dropped_.load(); }
  int duplicated() const { return duplicated_.load(); }
  int delayed() const { return delayed_.load(); }

 private:
  using Deliver = std::function<bool(const std::vector<uint8_t>&, const platform::net::Address&)>;
  struct Held {
    std::vector<uint8_t> bytes;
    platform::net::Address to;
    Deliver deliver;
  };

  bool filter(std::vector<uint8_t> bytes, const platform::net::Address& to, const Deliver& deliver) {
    int copies;
    std::vector<int> delays;
    {
      std::lock_guard<std::mutex> lock(m_);
      std::uniform_real_distribution<double> u(0, 1);
      if (u(rng_) < p_.loss) {
        ++dropped_;
        return true;  // sent, and lost on the way
      }
      copies = u(rng_) < p_.duplicate ? 2 : 1;
      if (copies == 2) ++duplicated_;
      for (int c = 0; c < copies; ++c)
        delays.push_back(u(rng_) < p_.delay ? std::max(1, p_.minDelayMs) +
                                                  static_cast<int>(u(rng_) * (p_.maxDelayMs - p_.minDelayMs))
                                            : 0);
    }
    for (int d : delays) {
      if (d == 0) {
        deliver(bytes, to);
        continue;
      }
      ++delayed_;
      std::lock_guard<std::mutex> lock(m_);
      if (stopped_) continue;
      held_.emplace(std::chrono::steady_clock::now() + std::chrono::milliseconds(d), Held{bytes, to, deliver});
      cv_.notify_all();
    }
    return true;
  }

  void run() {
    std::unique_lock<std::mutex> lock(m_);
    while (!stopped_) {
      if (held_.empty()) {
        cv_.wait(lock);
        continue;
      }
      auto due = held_.begin()->first;
      if (std::chrono::steady_clock::now() < due) {
        cv_.wait_until(lock, due);
        continue;
      }
      Held h = std::move(held_.begin()->second);
      held_.erase(held_.begin());
      lock.unlock();
      h.deliver(h.bytes, h.to);
      lock.lock();
    }
  }

  std::mutex m_;
  std::condition_variable cv_;
  std::mt19937 rng_;
  Pattern p_;
  bool stopped_ = false;
  std::multimap<std::chrono::steady_clock::time_point, Held> held_;
  std::atomic<int> dropped_{0}, duplicated_{0}, delayed_{0};
  std::thread thread_;
};

}  // namespace nettest
