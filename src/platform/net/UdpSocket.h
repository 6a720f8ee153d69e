#pragma once
// A UDP socket over IPv4, bound to 0.0.0.0 and a port chosen by the system at creation, so its
// local port is known before anything is sent. Safe to share between threads: one thread may block
// in recvFrom or waitForRead while another sends or calls close; close wakes the blocked reader,
// whose call then fails with "Socket closed". Sends can pass through a SendFilter (tests put
// loss, duplication and delay between peers this way).
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "platform/net/Address.h"

namespace platform::net {

class UdpSocket {
 public:
  // The largest payload of one UDP datagram over IPv4.
  static constexpr size_t kMaxDatagram = 65507;

  // Decides what becomes of each datagram sent: it calls `deliver` for every copy it lets through
  // (now or later, from any thread) and returns whether the send counts as done.
  using SendFilter = std::function<bool(const uint8_t* bytes, size_t length, const Address& to,
                                        const std::function<bool(const std::vector<uint8_t>&, const Address&)>& deliver)>;

  // Creates and binds the socket; raises pm::Error when the system refuses.
  UdpSocket();
  ~UdpSocket();
  UdpSocket(const UdpSocket&) = delete;
  UdpSocket& operator=(const UdpSocket&) = delete;

  static std::shared_ptr<UdpSocket> create() { return std::make_shared<UdpSocket>(); }

  // Sends one datagram; false with the reason in `error` when it could not be sent.
  bool sendTo(const uint8_t* bytes, size_t length, const Address& to, std::string* error = nullptr);
  // Sends one datagram that crosses at most `hops` routers (its time to live; 1 to 255), past any
  // SendFilter: a router on the way opens itself towards `to` for the answers, and the datagram
  // ends at a router further on. False with the reason in `error` when it could not be sent.
  bool sendLimited(const uint8_t* bytes, size_t length, const Address& to, int hops, std::string* error = nullptr);
  // Sends one datagram as sendLimited does and waits at most `seconds` for the router where its time
  // to live ran out to say so (an ICMP "time exceeded"): that router's address (Address's host
  // form), or none when no router said so in time (the datagram reached its destination, a router
  // kept it as its own, or the router stays silent). The wait reads only the socket's errors: a
  // datagram that arrives meanwhile stays for its reader. For one thread at a time.
  std::optional<int32_t> probeLimited(const uint8_t* bytes, size_t length, const Address& to, int hops, double seconds,
                                      std::string* error = nullptr);
  // Blocks until a datagram arrives or the socket is closed. Returns the byte count (the datagram is
  // cut to `capacity`) and fills `from`; -1 with the reason in `error` on failure or close.
  long recvFrom(uint8_t* buffer, size_t capacity, Address& from, std::string* error = nullptr);
  // Waits until a datagram can be read, at most `seconds`; false on time-out or close.
  bool waitForRead(double seconds);
  // The bound address (host 0.0.0.0) and local port.
  Address localAddress() const;
  // Wakes any blocked reader, waits for it to leave, and releases the socket. Idempotent.
  void close();
  bool isClosed() const { return closed_.load(); }

  void setSendFilter(SendFilter filter);

 private:
  bool sendRaw(const uint8_t* bytes, size_t length, const Address& to, std::string* error);
  // One datagram; `hops` > 0 sets its time to live alone (0: the socket's own).
  bool sendDatagram(const uint8_t* bytes, size_t length, const Address& to, int hops, std::string* error);
  // Polls the socket and the wake-up descriptor; 1 readable, 0 time-out, -1 closed or failed.
  int pollRead(int timeoutMs);
  bool enter();
  void leave();

  int fd_ = -1;
  int wakeFd_ = -1;
  int32_t port_ = 0;
  std::atomic<bool> closed_{false};
  std::mutex m_;
  std::condition_variable leftCv_;
  int active_ = 0;
  SendFilter filter_;
};

}  // namespace platform::net
