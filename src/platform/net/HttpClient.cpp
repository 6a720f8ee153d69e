/*
 * Sends one GET over a TcpStream and returns the text after the blank line that ends the answer's
 * head. The steps run strictly in order (check the input, resolve, connect, write, read to the
 * end, check the status) and the first to fail returns nullopt, leaving its reason in error when
 * the caller gave one.
 */
#include "platform/net/HttpClient.h"

#include "platform/net/Resolver.h"
#include "platform/net/TcpStream.h"

namespace platform::net {

std::optional<std::string> HttpClient::get(const std::string& host, const std::string& path, int port,
                                           double timeoutSeconds, std::string* error) {
  // A host or path with line breaks or blanks would change the request itself.
  for (char c : host + path)
    if (c == '\r' || c == '\n' || c == ' ' || c == '\0') {
      if (error) *error = "Invalid request";
      return std::nullopt;
    }
  auto r = Resolver::resolve(host, error);
  if (!r) return std::nullopt;
  if (!r->ipv4) {
    if (error) *error = "No IPv4 address for " + host;
    return std::nullopt;
  }
  TcpStream s;
  if (!s.connect(Address{*r->ipv4, port}, timeoutSeconds, error)) return std::nullopt;
  std::string req = "GET " + (path.empty() ? std::string("/") : path) + " HTTP/1.0\r\nHost: " + host +
                    "\r\nConnection: close\r\n\r\n";
  if (!s.writeAll(req, error)) return std::nullopt;
  std::string answer;
  if (!s.readToEnd(answer, kMaxAnswer, error)) return std::nullopt;
  size_t lineEnd = answer.find("\r\n");
  std::string status = answer.substr(0, lineEnd);
  // "HTTP/1.x 200 ..."
  size_t sp = status.find(' ');
  // For "HTTP/1.0 200 OK" the first blank is at 8, the code is compared from 9, and the character
  // at 12 must be a blank or missing, so a code such as 2000 is refused.
  if (status.rfind("HTTP/", 0) != 0 || sp == std::string::npos || status.compare(sp + 1, 3, "200") != 0 ||
      (status.size() > sp + 4 && status[sp + 4] != ' ')) {
    if (error) *error = "HTTP status: " + status;
    return std::nullopt;
  }
  size_t bodyAt = answer.find("\r\n\r\n");
  if (bodyAt == std::string::npos) {
    if (error) *error = "Malformed HTTP answer";
    return std::nullopt;
  }
  return answer.substr(bodyAt + 4);
}

}  // namespace platform::net
