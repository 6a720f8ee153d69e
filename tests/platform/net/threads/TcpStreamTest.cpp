// TcpStream on loopback: bytes pass under either bound; a refused connect is told apart (its
// errno) from one the bound ended; the deadline ends a wait the server never answers; the watch is
// asked before every slice of a wait and its refusal ends the call with its reason, the socket
// closed. The server holds or answers as each test says; nothing here waits on the clock's speed.
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/net/LoopbackListener.h"
#include "platform/net/TcpStream.h"

using nettest::LoopbackListener;
using platform::net::Address;
using platform::net::TcpStream;

namespace {

// Accepts and keeps every connection open, silent, until destroyed.
class Holder {
 public:
  Holder() : listener_(8, [this](int c) {
    std::lock_guard<std::mutex> lock(m_);
    held_.push_back(c);
  }) {}
  ~Holder() {
    listener_.stop();
    for (int c : held_) ::close(c);
  }
  int port() const { return listener_.port(); }

 private:
  std::mutex m_;
  std::vector<int> held_;
  LoopbackListener listener_;
};

int closedPort() {
  LoopbackListener gone(1, [](int c) { ::close(c); });
  return gone.port();
}

// Connects with the deadline or with a watch that always lets the wait go on.
bool connect(TcpStream& s, bool watched, int port, std::string* error) {
  const Address to = Address::loopback(port);
  return watched ? s.connect(to, [](std::string*) { return true; }, error) : s.connect(to, 5.0, error);
}

}  // namespace

TEST(TcpStream, BytesPassAndRefusalsAreToldUnderEitherBound) {
  LoopbackListener hello(8, [](int c) {
    ::send(c, "hello", 5, MSG_NOSIGNAL);
    ::close(c);
  });
  const int refusedPort = closedPort();
  for (bool watched : {false, true}) {
    SCOPED_TRACE(watched ? "watch" : "deadline");
    TcpStream s;
    std::string error;
    ASSERT_TRUE(connect(s, watched, hello.port(), &error)) << error;
    EXPECT_EQ(s.refusal(), 0);
    std::string got;
    EXPECT_TRUE(s.readToEnd(got, 64, &error)) << error;
    EXPECT_EQ(got, "hello");

    error.clear();
    EXPECT_FALSE(connect(s, watched, refusedPort, &error));
    EXPECT_EQ(s.refusal(), ECONNREFUSED);
    EXPECT_EQ(error, "Connection refused");
    EXPECT_FALSE(s.isOpen());
  }
}

TEST(TcpStream, TheDeadlineEndsAWaitForASilentServer) {
  Holder server;
  TcpStream s;
  std::string error;
  ASSERT_TRUE(s.connect(Address::loopback(server.port()), 0.2, &error)) << error;
  unsigned char b[4];
  EXPECT_FALSE(s.readExactly(b, sizeof b, sizeof b, &error));
  EXPECT_EQ(error, "Timed out");
  EXPECT_EQ(s.refusal(), 0);
  EXPECT_FALSE(s.isOpen());
}

TEST(TcpStream, TheWatchIsAskedEverySliceAndItsRefusalEndsTheCall) {
  Holder server;
  struct Case {
    const char* name;
    std::function<bool(TcpStream&, std::string*)> call;
  };
  const Case cases[] = {
      {"readExactly",
       [](TcpStream& s, std::string* e) {
         unsigned char b[4];
         return s.readExactly(b, sizeof b, sizeof b, e);
       }},
      {"readToEnd",
       [](TcpStream& s, std::string* e) {
         std::string out;
         return s.readToEnd(out, 64, e);
       }},
      {"waitFor", [](TcpStream& s, std::string* e) { return s.waitFor(POLLIN, e); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool armed = false;
    int asked = 0;
    TcpStream s;
    std::string error;
    ASSERT_TRUE(s.connect(
        Address::loopback(server.port()),
        [&](std::string* e) {
          if (!armed) return true;
          if (++asked < 4) return true;
          *e = "cancelled";
          return false;
        },
        &error))
        << error;
    armed = true;
    EXPECT_FALSE(c.call(s, &error));
    EXPECT_EQ(error, "cancelled");
    // Three slices passed with nothing to read, the fourth was refused.
    EXPECT_EQ(asked, 4);
    EXPECT_EQ(s.refusal(), 0);
  }
}

TEST(TcpStream, AWatchThatRefusesFromTheStartEndsTheConnectWithoutARefusal) {
  Holder server;
  TcpStream s;
  std::string error;
  // Loopback may connect at once, leaving nothing to wait for: then the first read is refused.
  const bool connected = s.connect(
      Address::loopback(server.port()),
      [](std::string* e) {
        *e = "took longer than 0 s";
        return false;
      },
      &error);
  if (connected) {
    std::string out;
    EXPECT_FALSE(s.readToEnd(out, 64, &error));
  }
  EXPECT_EQ(error, "took longer than 0 s");
  EXPECT_EQ(s.refusal(), 0);
  EXPECT_FALSE(s.isOpen());
}
