#include "platform/net/UdpSocket.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/uio.h>
#include <unistd.h>

#include <cerrno>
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
    int e = errno;
    ::close(fd_);
    throw pm::Error("Cannot bind a UDP socket: " + errnoText(e));
  }
  sockaddr_in b{};
  socklen_t len = sizeof b;
  ::getsockname(fd_, reinterpret_cast<sockaddr*>(&b), &len);
  port_ = ntohs(b.sin_port);
  wakeFd_ = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (wakeFd_ < 0) {
    int e = errno;
    ::close(fd_);
    throw pm::Error("Cannot create a UDP socket: " + errnoText(e));
  }
}

UdpSocket::~UdpSocket() { close(); }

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
  if (to.port < 0 || to.port > 65535 || hops < 1 || hops > 255) {
    if (error) *error = "Invalid port " + std::to_string(to.port) + " or hop count " + std::to_string(hops);
    return false;
  }
  return sendDatagram(bytes, length, to, hops, error);
}

bool UdpSocket::sendDatagram(const uint8_t* bytes, size_t length, const Address& to, int hops, std::string* error) {
  if (!enter()) {
    if (error) *error = "Socket closed";
    return false;
  }
  sockaddr_in a{};
  to.toSockaddr(a);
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
    std::lock_guard<std::mutex> lock(m_);
    filter = filter_;
  }
  if (filter) {
    return filter(bytes, length, to, [this](const std::vector<uint8_t>& b, const Address& t) {
      return sendRaw(b.data(), b.size(), t, nullptr);
    });
  }
  return sendRaw(bytes, length, to, error);
}

int UdpSocket::pollRead(int timeoutMs) {
  pollfd p[2] = {{fd_, POLLIN, 0}, {wakeFd_, POLLIN, 0}};
  for (;;) {
    int r = ::poll(p, 2, timeoutMs);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return -1;
    if (r == 0) return 0;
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
    ssize_t n = ::recvfrom(fd_, buffer, capacity, MSG_DONTWAIT, reinterpret_cast<sockaddr*>(&a), &len);
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) continue;
    if (n < 0) {
      // An ICMP error from an earlier send (port unreachable) surfaces here; it is not ours to end on.
      if (errno == ECONNREFUSED) continue;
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
  int ms = seconds <= 0 ? 0 : static_cast<int>(std::ceil(seconds * 1000.0));
  int r = pollRead(ms);
  leave();
  return r == 1;
}

Address UdpSocket::localAddress() const { return Address{0, port_}; }

void UdpSocket::close() {
  std::unique_lock<std::mutex> lock(m_);
  if (closed_.exchange(true)) return;
  uint64_t one = 1;
  [[maybe_unused]] ssize_t w = ::write(wakeFd_, &one, sizeof one);
  ::shutdown(fd_, SHUT_RDWR);
  leftCv_.wait(lock, [this] { return active_ == 0; });
  ::close(fd_);
  ::close(wakeFd_);
  fd_ = -1;
  wakeFd_ = -1;
}

}  // namespace platform::net
