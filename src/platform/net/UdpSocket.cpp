/*
 * Sends and receives datagrams on a socket that threads share, and closes it without taking the
 * descriptor from a running call. Calls that use the descriptor sit between enter and leave, which
 * count them in active_ under m_; close sets closed_, signals wakeFd_ to end blocked polls, and
 * waits for the count to reach zero. Plain sends pass from sendTo through the optional filter to
 * sendRaw, limited ones skip the filter, and both end in sendDatagram. probeLimited pairs a
 * limited send with reads of the socket's error queue.
 */
#include "platform/net/UdpSocket.h"

#include <linux/errqueue.h>
#include <netinet/in.h>
#include <netinet/ip_icmp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <vector>

#include "core/Error.h"

namespace platform::net {

namespace {
std::string errnoText(int e) { return std::string(std::strerror(e)); }
}  // namespace

UdpSocket::UdpSocket() {
  fd_ = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw pm::Error("Cannot create a UDP socket: " + errnoText(errno));
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = 0;
  a.sin_addr.s_addr = htonl(INADDR_ANY);
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    // Saved first, because closing the descriptor may change errno.
    int e = errno;
    ::close(fd_);
    throw pm::Error("Cannot bind a UDP socket: " + errnoText(e));
  }
  sockaddr_in b{};
  socklen_t len = sizeof b;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&b), &len);
  // Binding to port 0 let the system choose, so the port has to be read back.
  port_ = ntohs(b.sin_port);
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    int e = errno;
    ::close(fd_);
    throw pm::Error("Cannot create a UDP socket: " + errnoText(e));
  }
}

UdpSocket::~UdpSocket() { close(); }

// A true result obliges the caller to call leave, or close would wait forever. The test and the
// count share one lock, so close either sees this call in active_ or makes it fail here.
bool UdpSocket::enter() {
  std::lock_guard<std::mutex> lock(m_);
  if (closed_.load()) return false;
  ++active_;
  return true;
}

void UdpSocket::leave() {
  std::lock_guard<std::mutex> lock(m_);
  --active_;
  leftCv_.notify_all();
}

void UdpSocket::setSendFilter(SendFilter filter) {
  std::lock_guard<std::mutex> lock(m_);
  filter_ = std::move(filter);
}

bool UdpSocket::sendRaw(const uint8_t* bytes, size_t length, const Address& to, std::string* error) {
  return sendDatagram(bytes, length, to, 0, error);
}

bool UdpSocket::sendLimited(const uint8_t* bytes, size_t length, const Address& to, int hops, std::string* error) {
  // Zero hops must be refused here, since sendDatagram takes 0 to mean the socket's own time to
  // live. The upper bound is the largest value of that one-byte IPv4 field.
  if (to.port < 0 || to.port > 65535 || hops < 1 || hops > 255) {
    if (error) *error = "Invalid port " + std::to_string(to.port) + " or hop count " + std::to_string(hops);
    return false;
  }
  return sendDatagram(bytes, length, to, hops, error);
}

// With hops 3, the first two routers pass the datagram on with 2 and then 1 left; the third brings
// it to 0, drops it, and is the one whose address comes back.
std::optional<int32_t> UdpSocket::probeLimited(const uint8_t* bytes, size_t length, const Address& to, int hops,
                                               double seconds, std::string* error) {
  // The socket hears ICMP errors only while it asks for them (IP_RECVERR): its readers never see
  // them otherwise. Turning it off again empties what is left of the error queue.
  auto recvErrors = [this](int on) {
    if (!enter()) return false;
    const bool done = ::setsockopt(fd_, IPPROTO_IP, IP_RECVERR, &on, sizeof on) == 0;
    leave();
    return done;
  };
  if (!recvErrors(1)) {
    if (error) *error = closed_.load() ? "Socket closed" : errnoText(errno);
    return std::nullopt;
  }
  std::optional<int32_t> router;
  if (sendLimited(bytes, length, to, hops, error)) {
    using Clock = std::chrono::steady_clock;
    // Negative seconds count as 0: the datagram still goes out, but no reply is awaited.
    const auto end = Clock::now() + std::chrono::microseconds(static_cast<int64_t>(std::max(0.0, seconds) * 1e6));
    // Entering anew on each turn lets a close between turns end the loop here; a close during the
    // poll ends it through wakeFd_.
    while (!router && enter()) {
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
      // No events asked of the socket: poll reports its errors (POLLERR) whatever is asked.
      pollfd p[2] = {{fd_, 0, 0}, {wakeFd_, POLLIN, 0}};
      const int r = left > 0 ? ::poll(p, 2, static_cast<int>(left)) : 0;
      // An interrupted poll is not the end: the next turn works out the time left from the same
      // end point.
      bool over = r == 0 || (r < 0 && errno != EINTR) || p[1].revents != 0 || closed_.load();
      if (r > 0 && (p[0].revents & POLLERR) && !over) {
        char body[256];
        alignas(cmsghdr) char control[512];
        sockaddr_in source{};
        iovec part{body, sizeof body};
        msghdr m{};
        m.msg_name = &source;
        m.msg_namelen = sizeof source;
        m.msg_iov = &part;
        m.msg_iovlen = 1;
        m.msg_control = control;
        m.msg_controllen = sizeof control;
        // MSG_ERRQUEUE takes one queued error and leaves ordinary datagrams for recvFrom. An error
        // that does not match below leaves router empty, so the loop goes on waiting.
        if (::recvmsg(fd_, &m, MSG_ERRQUEUE | MSG_DONTWAIT) >= 0) {
          for (cmsghdr* c = CMSG_FIRSTHDR(&m); c; c = CMSG_NXTHDR(&m, c)) {
            if (c->cmsg_level != IPPROTO_IP || c->cmsg_type != IP_RECVERR) continue;
            sock_extended_err ee{};
            std::memcpy(&ee, CMSG_DATA(c), sizeof ee);
            // Other errors, such as an unreachable port at the destination, do not name a router
            // where the time to live ran out.
            if (ee.ee_origin != SO_EE_ORIGIN_ICMP || ee.ee_type != ICMP_TIME_EXCEEDED) continue;
            // The router's address follows the error record.
            sockaddr_in offender{};
            std::memcpy(&offender, CMSG_DATA(c) + sizeof ee, sizeof offender);
            if (offender.sin_family == AF_INET) router = Address::fromSockaddr(offender).host;
          }
        }
      }
      leave();
      if (over) break;
    }
  }
  recvErrors(0);
  return router;
}

bool UdpSocket::sendDatagram(const uint8_t* bytes, size_t length, const Address& to, int hops, std::string* error) {
  if (!enter()) {
    if (error) *error = "Socket closed";
    return false;
  }
  sockaddr_in a{};
  to.toSockaddr(a);
  // iovec has no const form; sendmsg only reads these bytes.
  iovec part{const_cast<uint8_t*>(bytes), length};
  msghdr message{};
  message.msg_name = &a;
  message.msg_namelen = sizeof a;
  message.msg_iov = &part;
  message.msg_iovlen = 1;
  // A hop count travels with this one datagram (ancillary data), so the socket's own time to live,
  // which other threads' sends use, never changes.
  alignas(cmsghdr) char control[CMSG_SPACE(sizeof(int))] = {};
  if (hops > 0) {
    message.msg_control = control;
    message.msg_controllen = sizeof control;
    cmsghdr* c = CMSG_FIRSTHDR(&message);
    c->cmsg_level = IPPROTO_IP;
    c->cmsg_type = IP_TTL;
    c->cmsg_len = CMSG_LEN(sizeof(int));
    std::memcpy(CMSG_DATA(c), &hops, sizeof hops);
  }
  ssize_t n = ::sendmsg(fd_, &message, MSG_NOSIGNAL);
  // Kept before leave, whose locking may change errno.
  int e = errno;
  leave();
  if (n < 0 || static_cast<size_t>(n) != length) {
    if (error) *error = n < 0 ? errnoText(e) : "Short send";
    return false;
  }
  return true;
}

bool UdpSocket::sendTo(const uint8_t* bytes, size_t length, const Address& to, std::string* error) {
  if (to.port < 0 || to.port > 65535) {
    if (error) *error = "Invalid port " + std::to_string(to.port);
    return false;
  }
  SendFilter filter;
  {
    // The filter is copied so that it runs without the lock: a delivery reaches enter, which locks
    // m_ again, and a std::mutex held by the same thread would deadlock.
    std::lock_guard<std::mutex> lock(m_);
    filter = filter_;
  }
  if (filter) {
    // The deliver function holds a plain this, so a filter that delivers later needs the socket
    // object still alive. After close() such a delivery just returns false.
    return filter(bytes, length, to, [this](const std::vector<uint8_t>& b, const Address& t) {
      return sendRaw(b.data(), b.size(), t, nullptr);
    });
  }
  return sendRaw(bytes, length, to, error);
}

// The caller must be between enter and leave, so that both descriptors stay valid. A result of 1
// can also mean a pending socket error, which the receive then reports.
int UdpSocket::pollRead(int timeoutMs) {
  pollfd p[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  for (;;) {
    int r = ::poll(p, 2, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) return 0;
    // The wake-up is tested first, so a close wins over a datagram that is already waiting.
    if (p[1].revents != 0 || closed_.load()) return -1;
    return 1;
  }
}

long UdpSocket::recvFrom(uint8_t* buffer, size_t capacity, Address& from, std::string* error) {
  if (!enter()) {
    if (error) *error = "Socket closed";
    return -1;
  }
  long result = -1;
  for (;;) {
    int r = pollRead(-1);
    if (r < 0) {
      if (error) *error = closed_.load() ? "Socket closed" : errnoText(errno);
      break;
    }
    sockaddr_in a{};
    socklen_t len = sizeof a;
    // The datagram poll announced may be gone by now, for instance taken by another reader.
    // MSG_DONTWAIT then sends the loop back to pollRead, where close can wake it.
    ssize_t n = ::recvfrom(fd_, buffer, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a), &len);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n < 0) {
      // An ICMP error from an earlier send (port unreachable; a router's "time exceeded" that came
      // after probeLimited stopped waiting) surfaces here; it is not ours to end on.
      if (errno == ECONNREFUSED || errno == EHOSTUNREACH || errno == ENETUNREACH) continue;
      if (error) *error = errnoText(errno);
      break;
    }
    from = Address::fromSockaddr(a);
    result = n;
    break;
  }
  leave();
  return result;
}

bool UdpSocket::waitForRead(double seconds) {
  if (!enter()) return false;
  // Rounded up so that a short positive wait does not become a mere check: 0.0004 seconds gives 1
  // ms, not 0.
  int ms = seconds <= 0 ? 0 : static_cast<int>(std::ceil(seconds * 1000.0));
  int r = pollRead(ms);
  leave();
  return r == 1;
}

Address UdpSocket::localAddress() const { return Address{0, port_}; }

void UdpSocket::close() {
  std::unique_lock<std::mutex> lock(m_);
  // A repeated call returns here at once, even while the first is still waiting below for readers
  // to leave.
  if (closed_.exchange(true)) return;
  // Nothing reads this counter back, so wakeFd_ stays readable and wakes every poll that watches
  // it, not just one.
  uint64_t one = 1;
  [[maybe_unused]] ssize_t w = ::write(wakeFd_, &one, sizeof one);
  ::shutdown(fd_, SHUT_RDWR);
  // The wait gives up m_ while it sleeps, which leave needs to count down. Closing the descriptors
  // earlier would let the system reuse their numbers for other files while a call still uses them.
  leftCv_.wait(lock, [this] { return active_ == 0; });
  ::close(fd_);
  ::close(wakeFd_);
  fd_ = -1;
  wakeFd_ = -1;
}

}  // namespace platform::net
