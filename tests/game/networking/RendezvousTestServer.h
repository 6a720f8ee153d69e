#pragma once
// A small rendezvous server for the online-play tests, on loopback only: it speaks the line
// protocol over UDP (verification, register, keepalive, setplayers, deregister, client connect)
// and serves the list of open games on a TCP port (a 4-byte big-endian length, then the lines).
// HttpFixture serves the server's address text over plain HTTP. Both run on threads of their own
// and stop when destroyed; both are ready when constructed (their sockets bound and listening,
// their threads running), however long a loaded machine takes to start a thread.
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <future>
#include <map>
#include <mutex>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/net/LoopbackListener.h"
#include "platform/net/UdpSocket.h"

namespace nettest {

// A TCP answer of the list port: the length `n` as 4 bytes, big-endian, then `body`.
inline std::string framed(uint32_t n, const std::string& body) {
  std::string out;
  out += static_cast<char>(n >> 24);
  out += static_cast<char>((n >> 16) & 0xFF);
  out += static_cast<char>((n >> 8) & 0xFF);
  out += static_cast<char>(n & 0xFF);
  return out + body;
}

// A TCP server on 127.0.0.1 (a LoopbackListener) that answers each connection, one at a time, with
// `answer(request)` and closes it.
class TcpFixture {
 public:
  explicit TcpFixture(std::function<std::string(const std::string&)> answer, bool readRequest,
                      uint32_t host = INADDR_LOOPBACK)
      : answer_(std::move(answer)), readRequest_(readRequest), listener_(8, [this](int c) { serve(c); }, host) {}
  int port() const { return listener_.port(); }
  int connections() const { return connections_.load(); }

 private:
  void serve(int c) {
    ++connections_;
    std::string req;
    if (readRequest_) {
      char buf[1024];
      for (int i = 0; i < 50 && req.find("\r\n\r\n") == std::string::npos; ++i) {
        pollfd q{c, POLLIN, 0};
        if (::poll(&q, 1, 20) <= 0) continue;
        ssize_t n = ::recv(c, buf, sizeof buf, 0);
        if (n <= 0) break;
        req.append(buf, static_cast<size_t>(n));
      }
    }
    std::string out = answer_(req);
    ::send(c, out.data(), out.size(), MSG_NOSIGNAL);
    ::close(c);
  }
  std::function<std::string(const std::string&)> answer_;
  bool readRequest_;
  std::atomic<int> connections_{0};
  LoopbackListener listener_;  // last: it serves at once
};

class HttpFixture {
 public:
  HttpFixture()
      : tcp_([this](const std::string& req) {
          std::lock_guard<std::mutex> lock(m_);
          lastRequest_ = req;
          return "HTTP/1.0 " + status_ + "\r\nContent-Type: text/plain\r\n\r\n" + body_;
        },
             true) {}
  void serve(const std::string& status, const std::string& body) {
    std::lock_guard<std::mutex> lock(m_);
    status_ = status;
    body_ = body;
  }
  int port() const { return tcp_.port(); }
  int requests() const { return tcp_.connections(); }
  std::string lastRequest() {
    std::lock_guard<std::mutex> lock(m_);
    return lastRequest_;
  }

 private:
  std::mutex m_;
  std::string status_ = "200 OK", body_;
  std::string lastRequest_;
  TcpFixture tcp_;
};

class RendezvousTestServer {
 public:
  struct Game {
    int id;
    std::string name;
    bool password;
    int current, max;
    std::string localIp;
    int localPort;
    platform::net::Address from;  // where the register line came from (the public address)
  };

  std::string requestWord = "GLURBPING", answerWord = "GLURBPONGOK";
  // Lines sent to a host before each register answer (a keep-alive request, a player-count answer).
  void setChatterBeforeRegisterAnswer(std::vector<std::string> lines) {
    std::lock_guard<std::mutex> lock(m_);
    chatter_ = std::move(lines);
  }
  std::atomic<bool> answerWrongWord{false};
  // Puts a relay (tests/scene/UdpRelay.cpp, its ports learnt) between every host and the clients it
  // is introduced to: the list names the relay's client side as every game's address, and a host is
  // told that a joining client is at the relay's host side.
  void setRelay(int clientSide, int hostSide) {
    relayClientSide_.store(clientSide);
    relayHostSide_.store(hostSide);
  }
  // With a relay: only the first `clients` introductions go through it (0: all); later ones name
  // the joining machine's own address to the host (a machine that finds the host by itself).
  void setRelayedClients(int clients) { relayedClients_.store(clients); }
  // Each registration is printed on standard output ("registered game ID from IP:PORT").
  std::atomic<bool> printRegistrations{false};

  // `at`: the address (dotted) of this machine where the list is served and which the address text
  // names; 127.0.0.1 by default (the UDP socket listens on every address of the machine).
  explicit RendezvousTestServer(const std::string& at = "127.0.0.1")
      : at_(at), list_([this](const std::string&) { return listAnswer(); }, false, hostOrder(at)) {
    std::promise<void> started;
    thread_ = std::thread([this, &started] {
      started.set_value();
      run();
    });
    started.get_future().wait();
  }
  ~RendezvousTestServer() {
    sock_->close();
    thread_.join();
  }
  int udpPort() const { return sock_->localAddress().port; }
  int listPort() const { return list_.port(); }
  std::string addressText() const {
    return at_ + "|" + std::to_string(udpPort()) + "|" + std::to_string(listPort()) + "\n";
  }
  std::vector<std::string> received() {
    std::lock_guard<std::mutex> lock(m_);
    return lines_;
  }
  std::vector<Game> games() {
    std::lock_guard<std::mutex> lock(m_);
    std::vector<Game> out;
    for (auto& g : games_) out.push_back(g.second);
    return out;
  }

 private:
  static uint32_t hostOrder(const std::string& dotted) {
    in_addr a{};
    return ::inet_pton(AF_INET, dotted.c_str(), &a) == 1 ? ntohl(a.s_addr) : INADDR_LOOPBACK;
  }
  void reply(const std::string& text, const platform::net::Address& to) {
    sock_->sendTo(reinterpret_cast<const uint8_t*>(text.data()), text.size(), to);
  }

  std::string listAnswer() {
    std::string text;
    for (auto& g : games()) {
      std::string publicAt = g.from.dotted() + "|" + std::to_string(g.from.port);
      std::string localAt = g.localIp + "|" + std::to_string(g.localPort);
      if (int relay = relayClientSide_.load(); relay != 0) publicAt = localAt = "127.0.0.1|" + std::to_string(relay);
      text += std::to_string(g.id) + "|" + publicAt + "|" + localAt + "|" + g.name + "|" + (g.password ? "y" : "n") +
              "|" + std::to_string(g.current) + "|" + std::to_string(g.max) + "|0|0\n";
    }
    return framed(static_cast<uint32_t>(text.size()), text);
  }

  void run() {
    uint8_t buf[2048];
    for (;;) {
      platform::net::Address from;
      long n = sock_->recvFrom(buf, sizeof buf, from);
      if (n < 0) return;
      std::string line(reinterpret_cast<char*>(buf), static_cast<size_t>(n));
      {
        std::lock_guard<std::mutex> lock(m_);
        lines_.push_back(line);
      }
      std::vector<std::string> f;
      std::istringstream in(line);
      for (std::string w; in >> w;) f.push_back(w);
      if (line == requestWord) {
        reply(answerWrongWord ? std::string("NOTTHEWORD!") : answerWord, from);
      } else if (f.size() == 8 && f[0] == "server" && f[1] == "register") {
        int id;
        {
          std::lock_guard<std::mutex> lock(m_);
          id = nextId_++;
          games_[id] = Game{id, f[2], f[3] == "y", std::stoi(f[4]), std::stoi(f[5]), f[6], std::stoi(f[7]), from};
        }
        std::vector<std::string> chatter;
        {
          std::lock_guard<std::mutex> lock(m_);
          chatter = chatter_;
        }
        for (auto& c : chatter) reply(c, from);
        reply("register success " + std::to_string(id), from);
        if (printRegistrations.load()) {
          std::printf("registered game %d from %s\n", id, from.toString().c_str());
          std::fflush(stdout);
        }
      } else if (f.size() == 4 && f[0] == "server" && f[1] == "setplayers") {
        reply("setplayers success", from);
      } else if (f.size() == 3 && f[0] == "server" && f[1] == "deregister") {
        std::lock_guard<std::mutex> lock(m_);
        games_.erase(std::stoi(f[2]));
      } else if (f.size() == 5 && f[0] == "client" && f[1] == "connect") {
        Game g;
        bool found;
        {
          std::lock_guard<std::mutex> lock(m_);
          auto it = games_.find(std::stoi(f[2]));
          found = it != games_.end();
          if (found) g = it->second;
        }
        if (!found) {
          reply("connect failure", from);
          continue;
        }
        // Each join's token, to the joining machine and to the host it asked for alone.
        const std::string token = joinToken();
        const int relayed = relayedClients_.load();
        const bool throughRelay = relayed == 0 || introduced_.fetch_add(1) < relayed;
        if (int relay = relayHostSide_.load(); relay != 0 && throughRelay) {
          std::string at = "127.0.0.1 " + std::to_string(relay);
          reply("connect " + at + " " + at + " " + token, g.from);
        } else {
          reply("connect " + from.dotted() + " " + std::to_string(from.port) + " " + f[3] + " " + f[4] + " " + token,
                g.from);
        }
        reply("connect success " + token, from);
      }
    }
  }

  // A join's token: 16 hexadecimal digits from the system's random source.
  static std::string joinToken() {
    std::random_device device;
    char text[17];
    std::snprintf(text, sizeof text, "%08x%08x", static_cast<unsigned>(device()), static_cast<unsigned>(device()));
    return text;
  }

  std::string at_;
  std::shared_ptr<platform::net::UdpSocket> sock_ = platform::net::UdpSocket::create();
  std::mutex m_;
  std::vector<std::string> lines_;
  std::vector<std::string> chatter_;
  std::map<int, Game> games_;
  int nextId_ = 12;
  std::atomic<int> relayClientSide_{0}, relayHostSide_{0};
  std::atomic<int> relayedClients_{0}, introduced_{0};
  TcpFixture list_;
  std::thread thread_;
};

}  // namespace nettest
