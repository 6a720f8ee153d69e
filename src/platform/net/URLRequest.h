#pragma once
// URLRequest: the address a load asks for (Sound::load streams a sound from it).
#include <string>

namespace platform::net {

struct URLRequest {
  std::string url;

  URLRequest() = default;
  explicit URLRequest(std::string address) : url(std::move(address)) {}
};

}  // namespace platform::net
