/*
 * Carries a fetch's bytes over one socket, plain or through mbed TLS, and ends the connection when
 * a limit is found broken. open must succeed before writeAll or readSome is of use; the read loop
 * and the TLS write loop retry after would-block results and call withinLimits on each pass. In
 * TLS the library moves its bytes through tlsSend and tlsRecv, which cannot return text and so
 * leave their reason in failure_. Received bytes are added by account to both the current window
 * and the whole fetch's total.
 */
#include "platform/net/HttpConnection.h"

#include <mbedtls/ctr_drbg.h>
#include <mbedtls/entropy.h>
#include <mbedtls/error.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>
#include <poll.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <mutex>

#include "core/Numbers.h"
#include "platform/net/Address.h"
#include "platform/net/NameLookup.h"
#include "platform/net/Resolver.h"
#include "platform/net/ServerText.h"

namespace platform::net {

namespace {

std::mutex& trustMutex() {
  static std::mutex m;
  return m;
}
std::string& trustedPem() {
  static std::string pem;
  return pem;
}

std::string seconds(double s) { return pm::formatFloat(s) + " s"; }

std::string tlsError(int code) {
  char buf[160];
  mbedtls_strerror(code, buf, sizeof buf);
  return buf;
}

}  // namespace

// The contexts point at one another: ssl uses conf, conf uses trusted and drbg, and drbg draws on
// entropy, so the destructor frees them in that order. The constructor initialises all five, which
// lets close drop the set after a set-up that failed half-way.
struct HttpConnection::Tls {
  mbedtls_entropy_context entropy;
  mbedtls_ctr_drbg_context drbg;
  mbedtls_x509_crt trusted;
  mbedtls_ssl_config conf;
  mbedtls_ssl_context ssl;
  Tls() {
    mbedtls_entropy_init(&entropy);
    mbedtls_ctr_drbg_init(&drbg);
    mbedtls_x509_crt_init(&trusted);
    mbedtls_ssl_config_init(&conf);
    mbedtls_ssl_init(&ssl);
  }
  ~Tls() {
    mbedtls_ssl_free(&ssl);
    mbedtls_ssl_config_free(&conf);
    mbedtls_x509_crt_free(&trusted);
    mbedtls_ctr_drbg_free(&drbg);
    mbedtls_entropy_free(&entropy);
  }
};

// The cancel flag may be null; received may not, and both must outlive the connection.
HttpConnection::HttpConnection(const FetchLimits& limits, const std::atomic<bool>* cancel,
                               Clock::time_point started, uint64_t* received)
    : limits_(limits), cancel_(cancel), started_(started), received_(received), windowStart_(Clock::now()) {}

HttpConnection::~HttpConnection() { close(); }

void HttpConnection::close() {
  tls_.reset();
  stream_.close();
}

void HttpConnection::trustCertificates(const std::string& pem) {
  std::lock_guard<std::mutex> lock(trustMutex());
  trustedPem() += pem;
  // The line break keeps the next certificate's BEGIN line from joining this one's END line.
  if (!pem.empty() && pem.back() != '\n') trustedPem() += '\n';
}

void HttpConnection::clearTrustedCertificates() {
  std::lock_guard<std::mutex> lock(trustMutex());
  trustedPem().clear();
}

// Windows follow one another rather than slide. With the defaults, 1500 bytes after 20 s fail as
// too slow, while 3000 bytes start a new window at the present moment with a count of 0. Nothing
// is measured between calls, so each waiting loop has to come back here.
bool HttpConnection::withinLimits(std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  if (cancel_ && cancel_->load()) return fail("cancelled");
  const auto now = Clock::now();
  const double total = std::chrono::duration<double>(now - started_).count();
  if (total > limits_.maxSeconds) return fail("took longer than " + seconds(limits_.maxSeconds));
  const double window = std::chrono::duration<double>(now - windowStart_).count();
  if (window >= limits_.windowSeconds) {
    if (windowBytes_ == 0) return fail("timed out: nothing received for " + seconds(limits_.windowSeconds));
    if (windowBytes_ < limits_.minBytesPerWindow)
      return fail("too slow: " + std::to_string(windowBytes_) + " bytes in " + seconds(limits_.windowSeconds) +
                  " (at least " + std::to_string(limits_.minBytesPerWindow) + " needed)");
    windowStart_ = now;
    windowBytes_ = 0;
  }
  return true;
}

bool HttpConnection::account(size_t n, std::string* error) {
  windowBytes_ += n;
  *received_ += n;
  // Exactly maxBytes is still accepted; one byte more fails. For TLS the count is of encrypted
  // bytes, handshake included, because tlsRecv calls this.
  if (*received_ > limits_.maxBytes) {
    if (error) *error = "more than " + std::to_string(limits_.maxBytes) + " bytes received";
    return false;
  }
  return true;
}

bool HttpConnection::open(const std::string& host, int port, bool tls, std::string* error) {
  close();
  windowStart_ = Clock::now();
  windowBytes_ = 0;
  if (!withinLimits(error)) return false;
  std::string why;
  auto r = NameLookup::resolve(host, [this](std::string* e) { return withinLimits(e); }, &why);
  // Tested before the lookup's outcome, so that a cancel or a broken limit is reported in
  // preference to the lookup's own reason.
  if (!withinLimits(error)) return false;
  if (!r) {
    if (error) *error = why;
    return false;
  }
  if (!r->ipv4) {
    if (error) *error = "no IPv4 address for " + ServerText::cut(host);
    return false;
  }
  const Address to{*r->ipv4, port};
  if (!stream_.connect(to, [this](std::string* e) { return withinLimits(e); }, error)) {
    // A non-zero refusal is an errno value, reported with the host and port; at zero the reason
    // connect wrote is kept.
    if (error && stream_.refusal() != 0)
      *error = "cannot connect to " + ServerText::cut(host) + ":" + std::to_string(port) + ": " + std::strerror(stream_.refusal());
    // The comma operator closes first and then yields false; the failure returns below do the
    // same.
    return close(), false;
  }
  if (!tls) return true;

  tls_ = std::make_unique<Tls>();
  Tls& t = *tls_;
  static const char kPersonal[] = "glurb stream";
  int rc = mbedtls_ctr_drbg_seed(&t.drbg, mbedtls_entropy_func, &t.entropy,
                                 reinterpret_cast<const unsigned char*>(kPersonal), sizeof kPersonal - 1);
  if (rc != 0) {
    if (error) *error = "TLS set-up failed: " + tlsError(rc);
    return close(), false;
  }
  // A missing or partly unreadable system bundle leaves the certificates that could be read.
  mbedtls_x509_crt_parse_file(&t.trusted, SYSTEM_CERTIFICATES);
  {
    std::lock_guard<std::mutex> lock(trustMutex());
    // The PEM parser wants the terminating zero counted in the length, hence the size plus one.
    if (!trustedPem().empty())
      mbedtls_x509_crt_parse(&t.trusted, reinterpret_cast<const unsigned char*>(trustedPem().c_str()),
                             trustedPem().size() + 1);
  }
  rc = mbedtls_ssl_config_defaults(&t.conf, MBEDTLS_SSL_IS_CLIENT, MBEDTLS_SSL_TRANSPORT_STREAM,
                                   MBEDTLS_SSL_PRESET_DEFAULT);
  if (rc == 0) {
    mbedtls_ssl_conf_authmode(&t.conf, MBEDTLS_SSL_VERIFY_REQUIRED);
    mbedtls_ssl_conf_ca_chain(&t.conf, &t.trusted, nullptr);
    mbedtls_ssl_conf_rng(&t.conf, mbedtls_ctr_drbg_random, &t.drbg);
    rc = mbedtls_ssl_setup(&t.ssl, &t.conf);
  }
  // The name is both sent to the server and compared with its certificate, so it has to be set
  // before the handshake.
  if (rc == 0) rc = mbedtls_ssl_set_hostname(&t.ssl, host.c_str());
  if (rc != 0) {
    if (error) *error = "TLS set-up failed: " + tlsError(rc);
    return close(), false;
  }
  // The library keeps this pointer for its callbacks; the class cannot be copied, so it stays
  // valid while tls_ lives.
  mbedtls_ssl_set_bio(&t.ssl, this, &HttpConnection::tlsSend, &HttpConnection::tlsRecv, nullptr);
  failure_.clear();
  for (;;) {
    rc = mbedtls_ssl_handshake(&t.ssl);
    if (rc == 0) return true;
    if (rc == MBEDTLS_ERR_SSL_WANT_READ || rc == MBEDTLS_ERR_SSL_WANT_WRITE) {
      if (!stream_.waitFor(rc == MBEDTLS_ERR_SSL_WANT_READ ? POLLIN : POLLOUT, error)) return close(), false;
      continue;
    }
    std::string why;
    // A callback's reason says more than the general code the library returns for it.
    if (!failure_.empty()) {
      why = failure_;
    } else if (rc == MBEDTLS_ERR_X509_CERT_VERIFY_FAILED) {
      char info[512];
      mbedtls_x509_crt_verify_info(info, sizeof info, "", mbedtls_ssl_get_verify_result(&t.ssl));
      std::string text(info);
      while (!text.empty() && text.back() == '\n') text.pop_back();
      std::replace(text.begin(), text.end(), '\n', ';');
      why = "certificate not accepted: " + text;
    } else {
      why = "TLS handshake failed: " + tlsError(rc);
    }
    if (error) *error = why;
    return close(), false;
  }
}

// An interrupted or would-block send becomes WANT_WRITE, which makes the calling loop wait and try
// again instead of failing.
int HttpConnection::tlsSend(void* self, const unsigned char* buf, size_t len) {
  auto* c = static_cast<HttpConnection*>(self);
  const long n = c->stream_.sendSome(buf, len);
  if (n >= 0) return static_cast<int>(n);
  if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_WRITE;
  c->failure_ = std::strerror(errno);
  return MBEDTLS_ERR_NET_SEND_FAILED;
}

int HttpConnection::tlsRecv(void* self, unsigned char* buf, size_t len) {
  auto* c = static_cast<HttpConnection*>(self);
  const long n = c->stream_.recvSome(buf, len);
  if (n > 0) {
    if (!c->account(static_cast<size_t>(n), &c->failure_)) return MBEDTLS_ERR_NET_RECV_FAILED;
    return static_cast<int>(n);
  }
  if (n == 0) return 0;
  if (errno == EAGAIN || errno == EWOULDBLOCK) return MBEDTLS_ERR_SSL_WANT_READ;
  c->failure_ = std::strerror(errno);
  return MBEDTLS_ERR_NET_RECV_FAILED;
}

bool HttpConnection::writeAll(const std::string& bytes, std::string* error) {
  // Past this branch an open stream implies that tls_ is set, which the loop relies on when it
  // dereferences it.
  if (!tls_ && stream_.isOpen()) {
    if (stream_.writeAll(bytes, error)) return true;
    return close(), false;
  }
  size_t done = 0;
  while (done < bytes.size()) {
    if (!stream_.isOpen()) {
      if (error) *error = "connection closed";
      return false;
    }
    if (!withinLimits(error)) return close(), false;
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data()) + done;
    // After a WANT result the library expects the same data again; done has not moved, so pointer
    // and length are unchanged. A long request may be taken in parts, hence the running count.
    const int n = mbedtls_ssl_write(&tls_->ssl, p, bytes.size() - done);
    if (n == MBEDTLS_ERR_SSL_WANT_READ || n == MBEDTLS_ERR_SSL_WANT_WRITE) {
      if (!stream_.waitFor(n == MBEDTLS_ERR_SSL_WANT_READ ? POLLIN : POLLOUT, error)) return close(), false;
      continue;
    }
    if (n < 0) {
      if (error) *error = failure_.empty() ? "TLS error: " + tlsError(n) : failure_;
      return close(), false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

long HttpConnection::readSome(uint8_t* out, size_t max, std::string* error) {
  if (max == 0) return 0;
  for (;;) {
    if (!stream_.isOpen()) {
      if (error) *error = "connection closed";
      return -1;
    }
    if (!withinLimits(error)) return close(), -1;
    if (tls_) {
      const int n = mbedtls_ssl_read(&tls_->ssl, out, max);
      if (n > 0) return n;
      // A close alert and a bare end of the connection both count as the end of the stream.
      if (n == 0 || n == MBEDTLS_ERR_SSL_PEER_CLOSE_NOTIFY || n == MBEDTLS_ERR_SSL_CONN_EOF) return 0;
      if (n == MBEDTLS_ERR_SSL_WANT_READ || n == MBEDTLS_ERR_SSL_WANT_WRITE) {
        if (!stream_.waitFor(n == MBEDTLS_ERR_SSL_WANT_READ ? POLLIN : POLLOUT, error)) return close(), -1;
        continue;
      }
      if (error) *error = failure_.empty() ? "TLS error: " + tlsError(n) : failure_;
      return close(), -1;
    }
    const long n = stream_.recvSome(out, max);
    if (n > 0) {
      // Only plain bytes are counted here; TLS bytes were already counted in tlsRecv.
      if (!account(static_cast<size_t>(n), error)) return close(), -1;
      return n;
    }
    if (n == 0) return 0;
    if (errno == EAGAIN || errno == EWOULDBLOCK) {
      if (!stream_.waitFor(POLLIN, error)) return close(), -1;
      continue;
    }
    if (error) *error = std::strerror(errno);
    return close(), -1;
  }
}

}  // namespace platform::net
