/*
 * Runs one TCP connection on a non-blocking socket, with waitFor as the place where calls wait.
 * Both connect overloads drop the old connection, set a deadline or a watch, and go on to open;
 * the write and read loops then alternate waitFor with one send or receive. The deadline is a
 * fixed moment set at connect, so later calls share what is left of it. A failed loop closes the
 * socket, while waitFor, sendSome and recvSome leave that to their caller.
 */
#include "platform/net/TcpStream.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>

namespace platform::net {

namespace {
constexpr auto kSlice = std::chrono::milliseconds(50);
}

TcpStream::~TcpStream() { close(); }

void TcpStream::close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}

// Checks the descriptor, the watch and the deadline before each poll, so a refused or expired wait
// ends even if the socket is ready. An error or hang-up on the socket also counts as ready: the
// call that follows finds the actual reason.
bool TcpStream::waitFor(short events, std::string* error) {
  for (;;) {
    if (fd_ < 0) {
      if (error) *error = "Connection closed";
      return false;
    }
    if (watch_ && !watch_(error)) return false;
    auto wait = kSlice;
    if (deadline_) {
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(*deadline_ - std::chrono::steady_clock::now());
      // Less than one whole millisecond left is cut to 0 and counts as expired.
      if (left.count() <= 0) {
        if (error) *error = "Timed out";
        return false;
      }
      // Without a watch nothing needs asking before the deadline, so poll may sleep through all
      // that is left, capped at what its int argument can hold.
      wait = watch_ ? std::min(left, kSlice) : std::min(left, std::chrono::milliseconds(INT_MAX));
    }
    pollfd p{fd_, events, 0};
    int r = ::poll(&p, 1, static_cast<int>(wait.count()));
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) {
      if (error) *error = std::strerror(errno);
      return false;
    }
    // Nothing yet: the next turn asks the watch again or finds the deadline passed.
    if (r > 0) return true;
  }
}

bool TcpStream::connect(const Address& to, double timeoutSeconds, std::string* error) {
  close();
  // A stream can be connected again, and a watch left from the previous connection could end this
  // one.
  watch_ = nullptr;
  deadline_ = std::chrono::steady_clock::now() +
              std::chrono::milliseconds(static_cast<long long>(timeoutSeconds * 1000.0));
  return open(to, error);
}

bool TcpStream::connect(const Address& to, Watch watch, std::string* error) {
  close();
  watch_ = std::move(watch);
  deadline_.reset();
  return open(to, error);
}

bool TcpStream::open(const Address& to, std::string* error) {
  refusal_ = 0;
  if (!to.hasValidPort()) {
    if (error) *error = "Invalid port " + std::to_string(to.port);
    return false;
  }
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
  if (fd_ < 0) {
    if (error) *error = std::strerror(errno);
    return false;
  }
  // The code arrives by value because close() may overwrite errno. Time-outs and watch refusals do
  // not come through here, so refusal_ stays 0 for them.
  auto refused = [&](int code) {
    refusal_ = code;
    if (error) *error = std::strerror(code);
    close();
    return false;
  };
  sockaddr_in a{};
  to.toSockaddr(a);
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    // EINPROGRESS is the normal answer of a non-blocking connect: the handshake goes on, and
    // POLLOUT reports its end, good or bad.
    if (errno != EINPROGRESS) return refused(errno);
    if (!waitFor(POLLOUT, error)) {
      close();
      return false;
    }
    // Writable does not yet mean connected. The outcome is the socket's pending error: 0 for
    // success, or a code such as ECONNREFUSED.
    int soErr = 0;
    socklen_t len = sizeof soErr;
    ::getsockopt(fd_, SOL_SOCKET, SO_ERROR, &soErr, &len);
    if (soErr != 0) return refused(soErr);
  }
  return true;
}

long TcpStream::sendSome(const void* bytes, size_t length) {
  for (;;) {
    // Without MSG_NOSIGNAL, sending to a peer that has gone would raise SIGPIPE, which ends the
    // process by default; with it the call fails with EPIPE.
    const ssize_t n = ::send(fd_, bytes, length, MSG_NOSIGNAL);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

long TcpStream::recvSome(void* out, size_t max) {
  for (;;) {
    const ssize_t n = ::recv(fd_, out, max, 0);
    if (n < 0 && errno == EINTR) continue;
    return n;
  }
}

bool TcpStream::writeAll(const std::string& bytes, std::string* error) {
  // One send may take only part of the text: if 2000 of 3000 bytes go out, the next turn sends the
  // last 1000 from offset 2000.
  size_t done = 0;
  while (done < bytes.size()) {
    if (!waitFor(POLLOUT, error)) return close(), false;
    long n = sendSome(bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EAGAIN) continue;
    if (n <= 0) {
      if (error) *error = n < 0 ? std::strerror(errno) : "Connection closed";
      close();
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool TcpStream::readExactly(unsigned char* out, size_t length, size_t chunk, std::string* error) {
  size_t done = 0;
  while (done < length) {
    if (fd_ < 0 || !waitFor(POLLIN, error)) return close(), false;
    // Never asks past length, so bytes that follow stay in the socket for the next read. With
    // length 2500 and chunk 1024, full reads ask for 1024, 1024 and 452.
    size_t want = std::min(chunk, length - done);
    long n = recvSome(out + done, want);
    if (n < 0 && errno == EAGAIN) continue;
    if (n <= 0) {
      if (error) *error = n < 0 ? std::string(std::strerror(errno)) : "Short read";
      close();
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

bool TcpStream::readToEnd(std::string& out, size_t limit, std::string* error) {
  char buf[1024];
  for (;;) {
    if (fd_ < 0 || !waitFor(POLLIN, error)) return close(), false;
    long n = recvSome(buf, sizeof buf);
    if (n < 0 && errno == EAGAIN) continue;
    if (n < 0) {
      if (error) *error = std::strerror(errno);
      close();
      return false;
    }
    // The peer's close is the expected end here, while readExactly treats it as a failure. This
    // side stays open until close() or the destructor.
    if (n == 0) return true;
    // Text already in out counts towards the limit. The piece that would pass it is not added, but
    // earlier pieces remain in out after the failure.
    if (out.size() + static_cast<size_t>(n) > limit) {
      if (error) *error = "Answer too long";
      close();
      return false;
    }
    out.append(buf, static_cast<size_t>(n));
  }
}

}  // namespace platform::net
