#pragma once
// A small HTTP server on loopback for the tests of sounds streamed from addresses, plain or in TLS
// (with a certificate for "localhost" made when the server starts, its key never leaving the
// process). Each path answers as its Reply says: whole, holding part of the body back until the
// test releases it, cut short, trickling, endless, or not at all. Every connection (accepted by a
// LoopbackListener) is served on a thread of its own; `open()` counts the connections still being
// served, so a test can wait until the client has gone. Everything stops when the server is
// destroyed.
#include <fcntl.h>
#include <mbedtls/ctr_drbg.h>
#include <mbedtls/ecp.h>
#include <mbedtls/entropy.h>
#include <mbedtls/net_sockets.h>
#include <mbedtls/pk.h>
#include <mbedtls/ssl.h>
#include <mbedtls/x509_crt.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/LoopbackListener.h"

namespace streamtest {

struct Reply {
  std::string status = "200 OK";
  std::vector<std::string> headers;  // extra header lines
  std::string body;
  bool contentLength = true;
  static constexpr size_t NONE = std::string::npos;
  // Body bytes sent before the answer holds until release() (or the client goes).
  size_t holdAt = NONE;
  // The connection closes after this many body bytes.
  size_t cutAt = NONE;
  // Reads the request and never answers.
  bool silent = false;
  // The body one byte every 20 ms.
  bool trickle = false;
  // After the body, this again and again (with `pauseMs` between) until the client goes.
  std::string endless;
  int pauseMs = 0;
};

inline std::string bytesText(const std::vector<uint8_t>& b) { return std::string(b.begin(), b.end()); }

class StreamTestServer {
 public:
  explicit StreamTestServer(bool tls = false) : tls_(tls) {
    if (tls_) makeCertificate();
    listener_.emplace(16, [this](int c) {
      ++served_;
      ++open_;
      std::lock_guard<std::mutex> lock(m_);
      connections_.emplace_back([this, c] {
        serve(c);
        ::close(c);
        --open_;
      });
    });
  }
  ~StreamTestServer() {
    stop_ = true;
    listener_.reset();
    std::vector<std::thread> threads;
    {
      std::lock_guard<std::mutex> lock(m_);
      threads.swap(connections_);
    }
    for (auto& t : threads) t.join();
    if (tls_) {
      mbedtls_x509_crt_free(&cert_);
      mbedtls_pk_free(&key_);
    }
  }

  // Sets what a path answers (and holds answers again until the next release()).
  void route(const std::string& path, Reply reply) {
    std::lock_guard<std::mutex> lock(m_);
    routes_[path] = std::move(reply);
    released_ = false;
  }
  int port() const { return listener_->port(); }
  std::string url(const std::string& path) const {
    return (tls_ ? "https://localhost:" : "http://127.0.0.1:") + std::to_string(port()) + path;
  }
  // Lets every held answer go on.
  void release() { released_ = true; }
  // Connections still being served, and all accepted so far.
  int open() const { return open_.load(); }
  int served() const { return served_.load(); }
  // Held answers that have sent their part and wait.
  int holding() const { return holding_.load(); }
  const std::string& certificatePem() const { return certPem_; }

 private:
  struct Conn {
    int fd = -1;
    bool tls = false;
    mbedtls_net_context net;
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_ssl_config conf;
    mbedtls_ssl_context ssl;
  };

  void makeCertificate() {
    mbedtls_entropy_context entropy;
    mbedtls_ctr_drbg_context drbg;
    mbedtls_entropy_init(&entropy);
    mbedtls_ctr_drbg_init(&drbg);
    mbedtls_ctr_drbg_seed(&drbg, mbedtls_entropy_func, &entropy, nullptr, 0);
    mbedtls_pk_init(&key_);
    mbedtls_pk_setup(&key_, mbedtls_pk_info_from_type(MBEDTLS_PK_ECKEY));
    mbedtls_ecp_gen_key(MBEDTLS_ECP_DP_SECP256R1, mbedtls_pk_ec(key_), mbedtls_ctr_drbg_random, &drbg);
    mbedtls_x509write_cert w;
    mbedtls_x509write_crt_init(&w);
    mbedtls_x509write_crt_set_version(&w, MBEDTLS_X509_CRT_VERSION_3);
    mbedtls_x509write_crt_set_md_alg(&w, MBEDTLS_MD_SHA256);
    mbedtls_x509write_crt_set_subject_key(&w, &key_);
    mbedtls_x509write_crt_set_issuer_key(&w, &key_);
    mbedtls_x509write_crt_set_subject_name(&w, "CN=localhost");
    mbedtls_x509write_crt_set_issuer_name(&w, "CN=localhost");
    mbedtls_mpi serial;
    mbedtls_mpi_init(&serial);
    mbedtls_mpi_lset(&serial, 1);
    mbedtls_x509write_crt_set_serial(&w, &serial);
    mbedtls_x509write_crt_set_validity(&w, "20200101000000", "20991231235959");
    mbedtls_x509write_crt_set_basic_constraints(&w, 1, -1);
    unsigned char pem[4096] = {};
    mbedtls_x509write_crt_pem(&w, pem, sizeof pem, mbedtls_ctr_drbg_random, &drbg);
    certPem_ = reinterpret_cast<const char*>(pem);
    mbedtls_x509_crt_init(&cert_);
    mbedtls_x509_crt_parse(&cert_, pem, certPem_.size() + 1);
    mbedtls_mpi_free(&serial);
    mbedtls_x509write_crt_free(&w);
    mbedtls_ctr_drbg_free(&drbg);
    mbedtls_entropy_free(&entropy);
  }

  // Writes without SIGPIPE when the client has gone.
  static int tlsSend(void* ctx, const unsigned char* buf, size_t len) {
    const ssize_t n = ::send(static_cast<mbedtls_net_context*>(ctx)->fd, buf, len, MSG_NOSIGNAL);
    if (n >= 0) return static_cast<int>(n);
    if (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR) return MBEDTLS_ERR_SSL_WANT_WRITE;
    return MBEDTLS_ERR_NET_SEND_FAILED;
  }

  // Reads and writes wait at most 20 ms at a time, so that a stop is seen.
  static void shortWaits(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }
  static void wait(int fd, short events) {
    pollfd p{fd, events, 0};
    ::poll(&p, 1, 20);
  }

  // Bytes read into `out` (>0), or 0 when the client has gone or the server stops.
  int recvSome(Conn& c, unsigned char* out, size_t max, bool once = false) {
    while (!stop_) {
      int n;
      if (c.tls) {
        n = mbedtls_ssl_read(&c.ssl, out, max);
        if (n == MBEDTLS_ERR_SSL_WANT_READ || n == MBEDTLS_ERR_SSL_WANT_WRITE) {
          wait(c.fd, n == MBEDTLS_ERR_SSL_WANT_READ ? POLLIN : POLLOUT);
          if (once) return -1;
          continue;
        }
      } else {
        n = static_cast<int>(::recv(c.fd, out, max, 0));
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
          wait(c.fd, POLLIN);
          if (once) return -1;
          continue;
        }
      }
      return n > 0 ? n : 0;
    }
    return 0;
  }
  bool sendAll(Conn& c, const std::string& data) {
    size_t done = 0;
    while (done < data.size()) {
      if (stop_) return false;
      const auto* p = reinterpret_cast<const unsigned char*>(data.data()) + done;
      int n;
      if (c.tls) {
        n = mbedtls_ssl_write(&c.ssl, p, data.size() - done);
        if (n == MBEDTLS_ERR_SSL_WANT_READ || n == MBEDTLS_ERR_SSL_WANT_WRITE) {
          wait(c.fd, n == MBEDTLS_ERR_SSL_WANT_READ ? POLLIN : POLLOUT);
          continue;
        }
      } else {
        n = static_cast<int>(::send(c.fd, p, data.size() - done, MSG_NOSIGNAL));
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
          wait(c.fd, POLLOUT);
          continue;
        }
      }
      if (n <= 0) return false;
      done += static_cast<size_t>(n);
    }
    return true;
  }
  // Waits until the client goes (or the server stops, or `until` turns true).
  void waitForClient(Conn& c, const std::atomic<bool>* until = nullptr) {
    unsigned char buf[256];
    while (!stop_ && !(until && until->load())) {
      const int n = recvSome(c, buf, sizeof buf, true);
      if (n == 0) return;
    }
  }

  void serve(int fd) {
    shortWaits(fd);
    Conn c;
    c.fd = fd;
    c.tls = tls_;
    if (tls_) {
      c.net.fd = fd;
      mbedtls_entropy_init(&c.entropy);
      mbedtls_ctr_drbg_init(&c.drbg);
      mbedtls_ssl_config_init(&c.conf);
      mbedtls_ssl_init(&c.ssl);
      mbedtls_ctr_drbg_seed(&c.drbg, mbedtls_entropy_func, &c.entropy, nullptr, 0);
      mbedtls_ssl_config_defaults(&c.conf, MBEDTLS_SSL_IS_SERVER, MBEDTLS_SSL_TRANSPORT_STREAM,
                                  MBEDTLS_SSL_PRESET_DEFAULT);
      mbedtls_ssl_conf_rng(&c.conf, mbedtls_ctr_drbg_random, &c.drbg);
      mbedtls_ssl_conf_own_cert(&c.conf, &cert_, &key_);
      mbedtls_ssl_setup(&c.ssl, &c.conf);
      mbedtls_ssl_set_bio(&c.ssl, &c.net, &StreamTestServer::tlsSend, mbedtls_net_recv, nullptr);
      int r;
      while ((r = mbedtls_ssl_handshake(&c.ssl)) != 0 && !stop_) {
        if (r != MBEDTLS_ERR_SSL_WANT_READ && r != MBEDTLS_ERR_SSL_WANT_WRITE) break;
        wait(c.fd, r == MBEDTLS_ERR_SSL_WANT_READ ? POLLIN : POLLOUT);
      }
      if (r == 0) answer(c);
      mbedtls_ssl_free(&c.ssl);
      mbedtls_ssl_config_free(&c.conf);
      mbedtls_ctr_drbg_free(&c.drbg);
      mbedtls_entropy_free(&c.entropy);
      return;
    }
    answer(c);
  }

  void answer(Conn& c) {
    std::string request;
    unsigned char buf[1024];
    while (request.find("\r\n\r\n") == std::string::npos && request.size() < 8192) {
      const int n = recvSome(c, buf, sizeof buf);
      if (n <= 0) return;
      request.append(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
    }
    const size_t sp = request.find(' ');
    const std::string path = request.substr(sp + 1, request.find(' ', sp + 1) - sp - 1);
    Reply r;
    {
      std::lock_guard<std::mutex> lock(m_);
      auto it = routes_.find(path);
      if (it != routes_.end()) {
        r = it->second;
      } else {
        r.status = "404 Not Found";
        r.body = "no such path";
      }
    }
    if (r.silent) return waitForClient(c);
    std::string head = "HTTP/1.0 " + r.status + "\r\n";
    for (auto& h : r.headers) head += h + "\r\n";
    if (r.contentLength) head += "Content-Length: " + std::to_string(r.body.size()) + "\r\n";
    if (!sendAll(c, head + "\r\n")) return;
    const size_t stopAt = std::min(r.cutAt, r.body.size());
    const size_t holdAt = std::min(r.holdAt, stopAt);
    if (r.trickle) {
      for (size_t i = 0; i < stopAt; ++i) {
        if (!sendAll(c, r.body.substr(i, 1))) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
      }
    } else {
      if (!sendAll(c, r.body.substr(0, holdAt))) return;
      if (holdAt < stopAt) {
        ++holding_;
        waitForClient(c, &released_);
        --holding_;
        if (!released_) return;
        if (!sendAll(c, r.body.substr(holdAt, stopAt - holdAt))) return;
      }
    }
    if (stopAt < r.body.size()) return;
    while (!r.endless.empty()) {
      if (!sendAll(c, r.endless)) return;
      if (r.pauseMs > 0) std::this_thread::sleep_for(std::chrono::milliseconds(r.pauseMs));
    }
    if (c.tls) mbedtls_ssl_close_notify(&c.ssl);
  }

  bool tls_;
  std::atomic<bool> stop_{false};
  std::atomic<bool> released_{false};
  std::atomic<int> open_{0}, served_{0}, holding_{0};
  std::mutex m_;
  std::map<std::string, Reply> routes_;
  std::vector<std::thread> connections_;
  mbedtls_pk_context key_;
  mbedtls_x509_crt cert_;
  std::string certPem_;
  std::optional<nettest::LoopbackListener> listener_;  // started last: everything it serves with is ready
};

}  // namespace streamtest
