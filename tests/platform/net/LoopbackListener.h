#pragma once
// LoopbackListener: the listening TCP socket of the tests' servers, on 127.0.0.1 at a port the
// system picks. A thread of its own accepts the connections and hands each to `onAccept`, which
// owns it (serves it there or on a thread of its own, and closes it). The thread is running when
// the constructor returns, however long a loaded machine takes to start it; stop() (or the
// destructor) ends it within one 20 ms wait, without waiting for any connection handed out.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <future>
#include <thread>
#include <utility>

namespace nettest {

class LoopbackListener {
 public:
  // `host` (host byte order) binds another address of this machine instead of 127.0.0.1 (the
  // rendezvous server of a run in network namespaces, on its namespace's address).
  LoopbackListener(int backlog, std::function<void(int fd)> onAccept, uint32_t host = INADDR_LOOPBACK)
      : onAccept_(std::move(onAccept)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    ::setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(host);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, backlog);
    socklen_t len = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    std::promise<void> started;
    thread_ = std::thread([this, &started] {
      started.set_value();
      run();
    });
    started.get_future().wait();
  }
  ~LoopbackListener() {
    stop();
    ::close(fd_);
  }
  LoopbackListener(const LoopbackListener&) = delete;
  LoopbackListener& operator=(const LoopbackListener&) = delete;

  int port() const { return port_; }
  // Ends the accepting thread (connections already handed out go on).
  void stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  void run() {
    while (!stop_) {
      pollfd p{fd_, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
      if (c >= 0) onAccept_(c);
    }
  }

  std::function<void(int)> onAccept_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

}  // namespace nettest
