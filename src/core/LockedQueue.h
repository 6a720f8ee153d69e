#pragma once
// pm::LockedQueue<T>: how reader and listener threads hand results to the main thread.
// Producers push; the main thread drains between steps. Nothing else is shared across threads.
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace pm {

template <class T>
class LockedQueue {
 public:
  void push(T v) {
    std::lock_guard<std::mutex> lock(m_);
    q_.push_back(std::move(v));
  }
  std::optional<T> tryPop() {
    std::lock_guard<std::mutex> lock(m_);
    if (q_.empty()) return std::nullopt;
    T v = std::move(q_.front());
    q_.pop_front();
    return v;
  }
  // Takes everything queued so far, in order.
  std::vector<T> drain() {
    std::lock_guard<std::mutex> lock(m_);
    std::vector<T> out(std::make_move_iterator(q_.begin()), std::make_move_iterator(q_.end()));
    q_.clear();
    return out;
  }
  size_t size() const {
    std::lock_guard<std::mutex> lock(m_);
    return q_.size();
  }

 private:
  mutable std::mutex m_;
  std::deque<T> q_;
};

}  // namespace pm
