/*
 * Splits http and https addresses into scheme, host, port and path, and works out where a redirect
 * leads. resolve builds a full address from each form of location and hands it to parse, so a
 * redirect passes the same checks as a first address. hostHeader and display put the parts back
 * together, and resolve relies on hostHeader to carry over a port that is not the default.
 */
#include "platform/net/Url.h"

#include <algorithm>
#include <cctype>

#include "platform/net/ServerText.h"

namespace platform::net {

namespace {

std::optional<Url> fail(std::string* error, const std::string& why) {
  if (error) *error = why;
  return std::nullopt;
}

// Printable ASCII without blanks: nothing that could end a request line or a header.
bool allPrintable(const std::string& s) {
  return std::all_of(s.begin(), s.end(), [](char c) { return c > 0x20 && c < 0x7F; });
}

bool validHost(const std::string& h) {
  // A DNS name is at most 253 characters long in its written form.
  if (h.empty() || h.size() > 253) return false;
  return std::all_of(h.begin(), h.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.' || c == '_';
  });
}

}  // namespace

std::string Url::lowerAscii(std::string s) {
  // The unsigned char parameter matters: tolower is undefined for the negative values a plain char
  // can have.
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return s;
}

std::optional<Url> Url::parse(const std::string& text, std::string* error) {
  if (text.empty()) return fail(error, "empty address");
  if (!allPrintable(text)) return fail(error, "address with blanks or control characters");
  const size_t colon = text.find(':');
  std::string scheme = colon == std::string::npos ? "" : lowerAscii(text.substr(0, colon));
  const bool schemeLike = !scheme.empty() && std::all_of(scheme.begin(), scheme.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.';
  });
  if (!schemeLike) return fail(error, "not an http or https address");
  if (scheme != "http" && scheme != "https")
    return fail(error, "unsupported scheme \"" + ServerText::cut(scheme) + "\" (only http and https)");
  // A scheme was found, so colon is a real position and colon + 1 is at most the text's length;
  // compare cannot throw, even for "http:".
  if (text.compare(colon + 1, 2, "//") != 0) return fail(error, "not an http or https address");
  Url u;
  u.scheme = scheme;
  const size_t authStart = colon + 3;
  size_t authEnd = text.find_first_of("/?#", authStart);
  if (authEnd == std::string::npos) authEnd = text.size();
  std::string authority = text.substr(authStart, authEnd - authStart);
  // A user name and password before the host are dropped. The last "@" decides, so "a@b@host"
  // leaves "host".
  if (const size_t at = authority.rfind('@'); at != std::string::npos) authority = authority.substr(at + 1);
  if (!authority.empty() && authority[0] == '[')
    return fail(error, "IPv6 addresses are not supported");
  std::string host = authority;
  u.port = u.secure() ? 443 : 80;
  if (const size_t pc = authority.rfind(':'); pc != std::string::npos) {
    host = authority.substr(0, pc);
    const std::string port = authority.substr(pc + 1);
    if (!port.empty()) {
      // Five digits at most keep stoi within int; a value such as 99999 gets through here and
      // fails the range check.
      if (port.size() > 5 || !std::all_of(port.begin(), port.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return fail(error, "invalid port \"" + ServerText::cut(port) + "\"");
      u.port = std::stoi(port);
      if (u.port < 1 || u.port > 65535) return fail(error, "invalid port " + port);
    }
  }
  u.host = lowerAscii(host);
  if (!validHost(u.host)) return fail(error, "invalid host \"" + ServerText::cut(host) + "\"");
  std::string rest = text.substr(authEnd);
  // The part after "#" is for the client alone and is not sent in a request.
  if (const size_t hash = rest.find('#'); hash != std::string::npos) rest.resize(hash);
  if (rest.empty() || rest[0] == '?') rest = "/" + rest;
  u.path = rest;
  return u;
}

std::optional<Url> Url::resolve(const std::string& location, std::string* error) const {
  if (location.empty()) return fail(error, "redirect without a location");
  // This must come before the test for a single "/": "//other/x" names a new host and takes only
  // the scheme from this address.
  if (location.rfind("//", 0) == 0) return parse(scheme + ":" + location, error);
  if (location[0] == '/') return parse(scheme + "://" + hostHeader() + location, error);
  const size_t colon = location.find(':');
  const size_t slash = location.find('/');
  // A colon ahead of any slash marks a full address with its own scheme; in "a/b:c" it belongs to
  // the path.
  if (colon != std::string::npos && (slash == std::string::npos || colon < slash)) return parse(location, error);
  // Relative to the folder of this address (its path up to the last "/", before the query).
  std::string base = path.substr(0, path.find('?'));
  // The query went first because it may hold slashes too: path "/a/b?x=/c" becomes "/a/b", then
  // "/a/", and location "d" leads to "/a/d".
  base.resize(base.rfind('/') + 1);
  return parse(scheme + "://" + hostHeader() + base + location, error);
}

// The scheme's default port is left out: https on 443 gives "example.org", on 8443
// "example.org:8443".
std::string Url::hostHeader() const {
  const int own = secure() ? 443 : 80;
  return port == own ? host : host + ":" + std::to_string(port);
}

std::string Url::display() const { return scheme + "://" + hostHeader() + path.substr(0, path.find('?')); }

}  // namespace platform::net
