#pragma once
// HttpConnection: one TCP connection to a server for a streamed fetch, in TLS for https. Blocks:
// it runs on a fetch's worker thread. The socket is a TcpStream; this class adds the name lookup,
// TLS and the fetch's bounds.
//
// Every wait (the name lookup's too: NameLookup) is cut into slices of at most 50 ms, at
// each of which the connection checks its fetch's cancel flag and its FetchLimits (the stream's
// watch): the progress window, the whole fetch's time and the bytes received in all. The first one
// broken ends the connection with a reason ("cancelled", "timed out: nothing received for 20 s", ...).
//
// TLS (mbed TLS): the server's certificate must chain to a trusted one (the system's certificate
// bundle, plus those given to trustCertificates) and name the host; anything else ends the
// handshake with the reason. There is no way to switch the check off.
#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/net/FetchLimits.h"
#include "platform/net/TcpStream.h"

namespace platform::net {

class HttpConnection {
 public:
  using Clock = std::chrono::steady_clock;
  // `started`: when the whole fetch began; `received`: the bytes the whole fetch has received
  // (over its redirects), counted on by this connection.
  HttpConnection(const FetchLimits& limits, const std::atomic<bool>* cancel, Clock::time_point started,
                 uint64_t* received);
  ~HttpConnection();
  HttpConnection(const HttpConnection&) = delete;
  HttpConnection& operator=(const HttpConnection&) = delete;

  // Resolves the host, connects (IPv4) and, with `tls`, completes the handshake.
  bool open(const std::string& host, int port, bool tls, std::string* error);
  bool writeAll(const std::string& bytes, std::string* error);
  // Up to `max` bytes: their count, 0 at the end of the stream, -1 on failure (reason in `error`).
  long readSome(uint8_t* out, size_t max, std::string* error);
  void close();

  // Certificates (PEM) trusted besides the system's, for every later TLS connection (tests use a
  // certificate of their own).
  static void trustCertificates(const std::string& pem);
  static void clearTrustedCertificates();
  // The system's bundle of trusted certificates.
  static constexpr const char* SYSTEM_CERTIFICATES = "/etc/ssl/certs/ca-certificates.crt";

 private:
  struct Tls;
  // Whether the fetch may go on (cancel flag and limits); sets `error` otherwise.
  bool withinLimits(std::string* error);
  // Counts received bytes; false (and `error`) past maxBytes.
  bool account(size_t n, std::string* error);
  static int tlsSend(void* self, const unsigned char* buf, size_t len);
  static int tlsRecv(void* self, unsigned char* buf, size_t len);

  FetchLimits limits_;
  const std::atomic<bool>* cancel_;
  Clock::time_point started_;
  uint64_t* received_;
  Clock::time_point windowStart_;
  uint64_t windowBytes_ = 0;
  TcpStream stream_;
  std::unique_ptr<Tls> tls_;
  std::string failure_;  // why a TLS callback failed
};

}  // namespace platform::net
