#pragma once
// Url: an http or https address taken apart (scheme, host, port, path with its query), as the
// sound streams fetch them. Only these two schemes parse: anything else (a file path, "file:",
// "ftp:", a command) is refused with a reason, so an address can never reach a local file or a
// shell. The host is a name or a dotted IPv4 address (no IPv6 literals); user information before
// an "@" is dropped (it is never sent); the fragment is dropped. Every character must be printable
// ASCII without blanks, so an address cannot change the request it becomes.
#include <optional>
#include <string>

namespace platform::net {

class Url {
 public:
  std::string scheme;  // "http" or "https", lower case
  std::string host;    // lower case
  int port = 0;        // 80 or 443 unless given
  std::string path;    // from the first "/" on, query included; "/" at least

  // Parses an absolute address; nullopt with the reason in `error` for anything else.
  static std::optional<Url> parse(const std::string& text, std::string* error = nullptr);
  // The address a redirect's Location names: absolute, scheme-relative ("//host/..."),
  // host-relative ("/path") or relative to this address's folder.
  std::optional<Url> resolve(const std::string& location, std::string* error = nullptr) const;

  // `s` with the ASCII letters in lower case (schemes, host names, header names and values).
  static std::string lowerAscii(std::string s);

  bool secure() const { return scheme == "https"; }
  // "host" or "host:port" when the port is not the scheme's own (the Host header).
  std::string hostHeader() const;
  // The address for trace lines: scheme, host, port and path without the query (which may carry
  // keys or tokens).
  std::string display() const;
};

}  // namespace platform::net
