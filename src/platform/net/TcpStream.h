#pragma once
// One blocking TCP connection with a deadline: every read and write waits at most until the
// deadline set by connect. The socket is closed by the destructor on every path.
#include <chrono>
#include <cstddef>
#include <string>

#include "platform/net/Address.h"

namespace platform::net {

class TcpStream {
 public:
  TcpStream() = default;
  ~TcpStream();
  TcpStream(const TcpStream&) = delete;
  TcpStream& operator=(const TcpStream&) = delete;

  // Connects; the whole exchange that follows must end within `timeoutSeconds`.
  bool connect(const Address& to, double timeoutSeconds, std::string* error);
  bool writeAll(const std::string& bytes, std::string* error);
  // Reads exactly `length` bytes, at most `chunk` per read; false on end of stream, error or time-out.
  bool readExactly(unsigned char* out, size_t length, size_t chunk, std::string* error);
  // Reads until the peer closes (at most `limit` bytes); false on error, time-out or overflow.
  bool readToEnd(std::string& out, size_t limit, std::string* error);
  void close();

 private:
  // Waits for the socket to be ready; false on time-out.
  bool waitFor(short events, std::string* error);

  int fd_ = -1;
  std::chrono::steady_clock::time_point deadline_;
};

}  // namespace platform::net
