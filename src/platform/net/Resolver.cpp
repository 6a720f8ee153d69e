/*
 * Turns host names into IPv4 addresses through the system's blocking lookup, and finds which of
 * this machine's addresses faces a given peer. localAddressToward first asks the kernel's routing
 * by way of a connected UDP socket, then falls back to hostNameAddress, which passes the machine's
 * own name to resolve. No state is kept between calls.
 */
#include "platform/net/Resolver.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "platform/net/ServerText.h"

namespace platform::net {

std::optional<Resolved> Resolver::resolve(const std::string& name, std::string* error) {
  if (name.empty()) {
    if (error) *error = "Empty host name";
    return std::nullopt;
  }
  Resolved r;
  r.name = name;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  // Naming one socket type keeps getaddrinfo from listing the same address once per type.
  hints.ai_socktype = SOCK_DGRAM;
  addrinfo* list = nullptr;
  int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &list);
  if (rc != 0) {
    if (error) *error = "Cannot resolve " + ServerText::cut(name) + ": " + ::gai_strerror(rc);
    return std::nullopt;
  }
  for (addrinfo* p = list; p; p = p->ai_next) {
    if (p->ai_family == AF_INET && !r.ipv4) {
      r.ipv4 = Address::fromSockaddr(*reinterpret_cast<const sockaddr_in*>(p->ai_addr)).host;
    } else if (p->ai_family == AF_INET6) {
      r.hasIPv6 = true;
    }
  }
  ::freeaddrinfo(list);
  // A name with only IPv6 addresses succeeds with ipv4 empty, so callers must test ipv4 before
  // using it, as hostNameAddress does.
  if (!r.ipv4 && !r.hasIPv6) {
    if (error) *error = "No address for " + ServerText::cut(name);
    return std::nullopt;
  }
  return r;
}

std::optional<int32_t> Resolver::hostNameAddress() {
  char buf[256] = {};
  // One zeroed byte is held back so that a name cut by gethostname still ends in a terminator.
  if (::gethostname(buf, sizeof buf - 1) != 0) return std::nullopt;
  auto r = resolve(buf);
  if (!r || !r->ipv4) return std::nullopt;
  return r->ipv4;
}

std::optional<int32_t> Resolver::localAddressToward(const Address& toward) {
  int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
  if (fd >= 0) {
    sockaddr_in a{};
    toward.toSockaddr(a);
    // Only the route matters here, so a fixed port stands in when the caller gave no usable one.
    if (toward.port <= 0 || toward.port > 65535) a.sin_port = htons(9);
    std::optional<int32_t> found;
    if (::connect(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
      sockaddr_in me{};
      socklen_t len = sizeof me;
      if (::getsockname(fd, reinterpret_cast<sockaddr*>(&me), &len) == 0) {
        int32_t host = Address::fromSockaddr(me).host;
        if (host != 0) found = host;
      }
    }
    ::close(fd);
    if (found) return found;
  }
  return hostNameAddress();
}

}  // namespace platform::net
