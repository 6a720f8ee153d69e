#pragma once
// HttpFetch: one GET of an http or https address whose body is read as it arrives (a sound
// streamed from the address). Blocks: it runs on a fetch's worker thread.
//
// open() sends an HTTP/1.0 request ("Connection: close"), reads the answer's head (at most
// MAX_HEAD bytes) and follows redirects (301, 302, 303, 307, 308 with a Location naming an http or
// https address) up to the limits' maxRedirects; it succeeds at the start of the body of a 200
// answer. Any other status fails ("HTTP status 404 Not Found"), as does a chunked or otherwise
// encoded body. read() then hands out the body: with a Content-Length, exactly that many bytes
// (an earlier end is "truncated"); without one, up to the end of the connection. Every wait is
// bounded by the FetchLimits and the cancel flag (see HttpConnection).
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "platform/net/FetchLimits.h"
#include "platform/net/HttpConnection.h"
#include "platform/net/Url.h"

namespace platform::net {

class HttpFetch {
 public:
  static constexpr size_t MAX_HEAD = 16 * 1024;

  HttpFetch(const FetchLimits& limits, const std::atomic<bool>* cancel);
  ~HttpFetch();

  bool open(const Url& url, std::string* error);
  // Up to `max` bytes of the body: their count, 0 at its end, -1 on failure (reason in `error`).
  long read(uint8_t* out, size_t max, std::string* error);
  std::optional<uint64_t> contentLength() const { return length_; }
  void close();

 private:
  // One request and its answer's head; the redirect target in `next` for a redirect.
  bool request(const Url& url, std::optional<Url>& next, std::string* error);

  FetchLimits limits_;
  const std::atomic<bool>* cancel_;
  HttpConnection::Clock::time_point started_;
  uint64_t received_ = 0;
  std::unique_ptr<HttpConnection> conn_;
  std::string early_;  // body bytes that came with the head
  size_t earlyAt_ = 0;
  std::optional<uint64_t> length_;
  uint64_t bodyRead_ = 0;
};

}  // namespace platform::net
