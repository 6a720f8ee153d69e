#pragma once
// OnlineWorker: runs the blocking network jobs of an online screen (rendezvous requests, the game
// list over TCP, the join handshake) on worker threads of the transport and hands each result to
// the main thread, where it reaches the screen only while the screen still wants it.
//
// The screen owns one worker and calls `cancel` when it goes away (its destroy) or gives up a
// request: results still on their way are then dropped on the main thread (`discard` runs instead
// of the result handler, so that a socket made for the request can be closed), and the sockets the
// screen registered with `watch` are closed, which ends a worker blocked on them at once. Threads
// are joined by the transport (finished ones at every step, all when it ends). Main thread only,
// except the job itself.
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "game/networking/Networking.h"
#include "platform/net/UdpSocket.h"

class OnlineWorker {
 public:
  explicit OnlineWorker(Networking& net) : _net(&net), _alive(std::make_shared<std::atomic<bool>>(true)) {}
  ~OnlineWorker() { cancel(); }
  OnlineWorker(const OnlineWorker&) = delete;
  OnlineWorker& operator=(const OnlineWorker&) = delete;

  // Runs `job` on a worker thread; its result goes to `onResult` on the main thread, or to
  // `discard` when the worker was cancelled in between. `job` must hold no engine references
  // (pm::Ref counts are not atomic: it is destroyed on the worker); the handlers may (they are only
  // moved off the main thread, and run and end on it).
  template <class R>
  void run(std::function<R()> job, std::function<void(R&)> onResult, std::function<void(R&)> discard = nullptr) {
    auto alive = _alive;
    auto pending = _pending;
    pending->fetch_add(1);
    Networking* net = _net;
    net->runOnWorker([net, alive, pending, job = std::move(job), onResult = std::move(onResult),
                      discard = std::move(discard)]() mutable {
      auto result = std::make_shared<R>(job());
      net->runOnMainThread([alive, pending, result, onResult = std::move(onResult), discard = std::move(discard)] {
        pending->fetch_sub(1);
        if (alive->load()) {
          if (onResult) onResult(*result);
        } else if (discard) {
          discard(*result);
        }
      });
    });
  }

  // A socket that `cancel` closes.
  void watch(const std::shared_ptr<platform::net::UdpSocket>& socket) { _sockets.push_back(socket); }
  void unwatch(const std::shared_ptr<platform::net::UdpSocket>& socket) {
    std::erase_if(_sockets, [&](const auto& s) { return s == socket; });
  }

  // Whether a result is still on its way.
  bool busy() const { return _pending->load() > 0; }

  // Drops every result still on its way and closes the watched sockets. The worker can be used
  // again afterwards.
  void cancel() {
    _alive->store(false);
    _alive = std::make_shared<std::atomic<bool>>(true);
    _pending = std::make_shared<std::atomic<int>>(0);
    for (auto& s : _sockets)
      if (s) s->close();
    _sockets.clear();
  }

  Networking& net() { return *_net; }

 private:
  Networking* _net;
  std::shared_ptr<std::atomic<bool>> _alive;
  std::shared_ptr<std::atomic<int>> _pending = std::make_shared<std::atomic<int>>(0);
  std::vector<std::shared_ptr<platform::net::UdpSocket>> _sockets;
};
