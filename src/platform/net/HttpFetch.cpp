/*
 * Runs a GET through one HttpConnection after another until an answer carries a body, then hands
 * that body out in pieces. open loops over request, which either leaves conn_ at the body or names
 * the next address; read then serves the bytes in early_ before it turns to the connection. The
 * start time and received_ belong to the whole fetch and carry over redirects, while the state of
 * a single answer is cleared for each request.
 */
#include "platform/net/HttpFetch.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <vector>

#include "platform/net/ServerText.h"

namespace platform::net {

namespace {

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
  return a == std::string::npos ? "" : s.substr(a, b - a + 1);
}

bool isRedirect(int status) {
  return status == 301 || status == 302 || status == 303 || status == 307 || status == 308;
}

}  // namespace

HttpFetch::HttpFetch(const FetchLimits& limits, const std::atomic<bool>* cancel)
    : limits_(limits), cancel_(cancel), started_(HttpConnection::Clock::now()) {}

HttpFetch::~HttpFetch() = default;

void HttpFetch::close() { conn_.reset(); }

bool HttpFetch::open(const Url& url, std::string* error) {
  Url at = url;
  for (int redirects = 0;; ++redirects) {
    std::optional<Url> next;
    if (!request(at, next, error)) return false;
    if (!next) return true;
    // With maxRedirects 5, five redirects are followed and the sixth, seen when the counter is 5,
    // fails.
    if (redirects >= limits_.maxRedirects) {
      if (error) *error = "too many redirects (more than " + std::to_string(limits_.maxRedirects) + ")";
      close();
      return false;
    }
    at = *next;
  }
}

// True has two outcomes: with next set the connection is already closed and the caller must ask
// again; with next empty the connection stands at the body.
bool HttpFetch::request(const Url& url, std::optional<Url>& next, std::string* error) {
  close();
  early_.clear();
  earlyAt_ = 0;
  length_.reset();
  bodyRead_ = 0;
  conn_ = std::make_unique<HttpConnection>(limits_, cancel_, started_, &received_);
  if (!conn_->open(url.host, url.port, url.secure(), error)) return close(), false;
  const std::string req = "GET " + url.path + " HTTP/1.0\r\nHost: " + url.hostHeader() +
                          "\r\nUser-Agent: GlurbGame\r\nAccept: */*\r\nConnection: close\r\n\r\n";
  if (!conn_->writeAll(req, error)) return close(), false;

  std::string head;
  size_t end = std::string::npos;
  std::vector<uint8_t> buf(4096);
  while (end == std::string::npos) {
    const long n = conn_->readSome(buf.data(), buf.size(), error);
    if (n < 0) return close(), false;
    if (n == 0) {
      if (error) *error = head.empty() ? "the server closed the connection without an answer" : "incomplete answer";
      return close(), false;
    }
    head.append(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(n));
    end = head.find("\r\n\r\n");
    // The limit applies only while the blank line is missing, so body bytes that came in the same
    // read do not break it.
    if (end == std::string::npos && head.size() > MAX_HEAD) {
      if (error) *error = "answer head longer than " + std::to_string(MAX_HEAD) + " bytes";
      return close(), false;
    }
  }
  // Must come before the resize, which cuts these bytes off.
  early_ = head.substr(end + 4);
  head.resize(end);

  std::vector<std::string> lines;
  // The last line has no break, so the end of the head stands in for it, and the step of 2 then
  // goes past the end and stops the loop. Even an empty head yields one line, so lines[0] exists.
  for (size_t at = 0; at <= head.size();) {
    size_t nl = head.find("\r\n", at);
    if (nl == std::string::npos) nl = head.size();
    lines.push_back(head.substr(at, nl - at));
    at = nl + 2;
  }
  const std::string& status = lines[0];
  // In "HTTP/1.1 200 OK" index 8 is the blank and 9 to 11 are the code; three checked digits mean
  // that stoi below cannot throw.
  const bool wellFormed = status.size() >= 12 && status.compare(0, 7, "HTTP/1.") == 0 && status[8] == ' ' &&
                          std::isdigit(static_cast<unsigned char>(status[9])) &&
                          std::isdigit(static_cast<unsigned char>(status[10])) &&
                          std::isdigit(static_cast<unsigned char>(status[11])) &&
                          (status.size() == 12 || status[12] == ' ');
  if (!wellFormed) {
    if (error) *error = "not an HTTP answer";
    return close(), false;
  }
  const int code = std::stoi(status.substr(9, 3));
  std::optional<std::string> location, contentLength, encoding;
  for (size_t i = 1; i < lines.size(); ++i) {
    const size_t colon = lines[i].find(':');
    if (colon == std::string::npos) continue;
    const std::string name = Url::lowerAscii(trim(lines[i].substr(0, colon)));
    const std::string value = trim(lines[i].substr(colon + 1));
    if (name == "location") location = value;
    else if (name == "content-length") contentLength = value;
    else if (name == "transfer-encoding") encoding = Url::lowerAscii(value);
  }
  if (isRedirect(code)) {
    if (!location) {
      if (error) *error = "redirect (" + std::to_string(code) + ") without a location";
      return close(), false;
    }
    std::string why;
    // Resolved against the address just asked, not the first one of the chain.
    next = url.resolve(*location, &why);
    if (!next) {
      if (error) *error = "redirect to a bad address: " + why;
      return close(), false;
    }
    close();
    return true;
  }
  if (code != 200) {
    if (error) *error = "HTTP status " + ServerText::cut(status.substr(9));
    return close(), false;
  }
  // A chunked body would mix its chunk sizes into the data that read hands out.
  if (encoding && *encoding != "identity") {
    if (error) *error = "unsupported transfer encoding \"" + ServerText::cut(*encoding) + "\"";
    return close(), false;
  }
  if (contentLength) {
    const std::string& v = *contentLength;
    // Nineteen digits reach at most 9999999999999999999, which fits 64 unsigned bits, so stoull
    // cannot overflow.
    if (v.empty() || v.size() > 19 || !std::all_of(v.begin(), v.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      if (error) *error = "bad Content-Length \"" + ServerText::cut(v) + "\"";
      return close(), false;
    }
    length_ = std::stoull(v);
    if (*length_ > limits_.maxBytes) {
      if (error) *error = "answer of " + ServerText::cut(v) + " bytes, more than " + std::to_string(limits_.maxBytes);
      return close(), false;
    }
  }
  return true;
}

long HttpFetch::read(uint8_t* out, size_t max, std::string* error) {
  if (!conn_) {
    if (error) *error = "not open";
    return -1;
  }
  if (length_) {
    // Each read is cut to what is left, so bodyRead_ cannot pass the length and this cannot wrap.
    const uint64_t left = *length_ - bodyRead_;
    if (left == 0) return 0;
    max = static_cast<size_t>(std::min<uint64_t>(max, left));
  }
  long n;
  // Early bytes and socket bytes are not mixed in one call. With a length of 1000, 300 early bytes
  // and max 4096, the first call returns 300 and the next asks the connection for at most 700.
  if (earlyAt_ < early_.size()) {
    n = static_cast<long>(std::min(max, early_.size() - earlyAt_));
    std::memcpy(out, early_.data() + earlyAt_, static_cast<size_t>(n));
    earlyAt_ += static_cast<size_t>(n);
  } else {
    n = conn_->readSome(out, max, error);
    if (n < 0) return -1;
    if (n == 0 && length_ && bodyRead_ < *length_) {
      if (error) *error = "truncated: " + std::to_string(bodyRead_) + " of " + std::to_string(*length_) + " bytes";
      return -1;
    }
  }
  bodyRead_ += static_cast<uint64_t>(n);
  return n;
}

}  // namespace platform::net
