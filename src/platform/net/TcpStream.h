#pragma once
// One TCP connection (IPv4) on a non-blocking socket whose every wait is bounded. connect sets the
// bound: either a deadline for the whole exchange that follows, or a watch, a check the stream
// calls before every slice (at most 50 ms) of every wait, whose refusal ends the wait and the call
// with the watch's reason (a cancel flag, a progress window). The socket is closed by the
// destructor on every path, and by every call that fails.
//
// writeAll, readExactly and readToEnd are whole blocking exchanges; sendSome, recvSome and waitFor
// are the steps a protocol on top (TLS) drives itself.
#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>

#include "platform/net/Address.h"

namespace platform::net {

class TcpStream {
 public:
  // Whether a wait may go on; false, with the reason in `error`, ends it.
  using Watch = std::function<bool(std::string* error)>;

  TcpStream() = default;
  ~TcpStream();
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;

  // Connects; the whole exchange that follows must end within `timeoutSeconds`.
  bool connect(const Address& to, double timeoutSeconds, std::string* error);
  // Connects; no deadline: `watch` bounds this wait and every later one.
  bool connect(const Address& to, Watch watch, std::string* error);
  // The system's reason (an errno) the last connect was refused (connect's own failure or the
  // socket's pending error once connected); 0 when it failed otherwise (time-out, watch, no socket)
  // or did not fail.
  int refusal() const { return refusal_; }

  bool writeAll(const std::string& bytes, std::string* error);
  // Reads exactly `length` bytes, at most `chunk` per read; false on end of stream, error or time-out.
  bool readExactly(unsigned char* out, size_t length, size_t chunk, std::string* error);
  // Reads until the peer closes (at most `limit` bytes); false on error, time-out or overflow.
  bool readToEnd(std::string& out, size_t limit, std::string* error);

  // Waits until the socket is ready for `events` (POLLIN, POLLOUT); false on time-out, the watch's
  // refusal or a failed poll. Closes nothing.
  bool waitFor(short events, std::string* error);
  // One send or receive that does not wait (interrupted calls are retried): the byte count (0 from
  // recvSome at the end of the stream), or -1 with errno set (EAGAIN: not ready).
  long sendSome(const void* bytes, size_t length);
  long recvSome(void* out, size_t max);

  bool isOpen() const { return fd_ >= 0; }
  void close();

 private:
  bool open(const Address& to, std::string* error);

  int fd_ = -1;
  int refusal_ = 0;
  std::optional<std::chrono::steady_clock::time_point> deadline_;
  Watch watch_;
};

}  // namespace platform::net
