#pragma once
// A plain HTTP/1.0 GET without TLS: the body of a 200 answer, anything else a failure. The whole
// exchange is bounded by a time-out. Blocks (name lookup included): call from a worker thread.
#include <optional>
#include <string>

namespace platform::net {

class HttpClient {
 public:
  static constexpr size_t kMaxAnswer = 64 * 1024;

  static std::optional<std::string> get(const std::string& host, const std::string& path, int port = 80,
                                        double timeoutSeconds = 5.0, std::string* error = nullptr);
};

}  // namespace platform::net
