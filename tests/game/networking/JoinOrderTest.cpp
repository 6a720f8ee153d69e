// The order of a join's first datagrams, attempt by attempt (JoinOrder), with scripted steps: which
// datagram leaves before which, when a fresh port is taken, and what ends the join.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "game/networking/JoinOrder.h"
#include "game/networking/Networking.h"
#include "game/networking/NetworkingSettings.h"

namespace {

using Outcome = JoinOrder::Outcome;
using Result = JoinOrder::Result;

// Steps that write what they did ("begin 0", "open", "ask", "hold 1", "handshake unheard"/"handshake
// whole") and answer from a script: the handshakes' outcomes in turn, the server's answers in turn,
// and the attempt at which `begin` fails (a cancel).
class ScriptedJoin : public JoinOrder::Actions {
 public:
  std::vector<Outcome> handshakes;
  std::vector<bool> serverAnswers;
  size_t cancelledAt = 99;
  std::vector<std::string> done;

  bool begin(size_t attempt) override {
    done.push_back("begin " + std::to_string(attempt));
    return attempt < cancelledAt;
  }
  void openRouter() override { done.push_back("open"); }
  bool askServer() override {
    done.push_back("ask");
    const bool yes = _asked < serverAnswers.size() ? serverAnswers[_asked] : true;
    ++_asked;
    return yes;
  }
  void hold(double seconds) override { done.push_back("hold " + std::to_string(static_cast<int>(seconds * 1000)) + " ms"); }
  Outcome handshake(bool endsUnheard) override {
    done.push_back(endsUnheard ? "handshake unheard" : "handshake whole");
    const Outcome o = _shaken < handshakes.size() ? handshakes[_shaken] : Outcome::Failed;
    ++_shaken;
    return o;
  }

 private:
  size_t _asked = 0;
  size_t _shaken = 0;
};

using Steps = std::vector<std::string>;
const Steps kFirst{"begin 0", "ask", "hold 250 ms", "open", "handshake unheard"};
const Steps kLast{"begin 1", "open", "ask", "handshake whole"};

Steps joined(std::initializer_list<Steps> parts) {
  Steps out;
  for (const Steps& p : parts) out.insert(out.end(), p.begin(), p.end());
  return out;
}

struct JoinCase {
  const char* name;
  std::vector<Outcome> handshakes;
  std::vector<bool> serverAnswers;
  size_t cancelledAt;
  Result result;
  Steps steps;
};

}  // namespace

TEST(JoinOrder, EachAttemptSendsItsFirstDatagramsInItsOrderAndEndsAsItsHandshakeSays) {
  const std::vector<JoinCase> cases{
      // The server asked at once; this machine's first datagram held after its answer.
      {"joined at once", {Outcome::Joined}, {}, 99, Result::Joined, kFirst},
      // Nothing from the host: a fresh port, this machine's router opened before the server is asked.
      {"joined from a fresh port", {Outcome::Unheard, Outcome::Joined}, {}, 99, Result::Joined, joined({kFirst, kLast})},
      {"never heard", {Outcome::Unheard, Outcome::Failed}, {}, 99, Result::NoHost, joined({kFirst, kLast})},
      // A host that was heard and refused (or never answered the request) is not asked again.
      {"refused", {Outcome::Failed}, {}, 99, Result::NoHost, kFirst},
      {"no server", {}, {false}, 99, Result::NoServer, {"begin 0", "ask"}},
      {"no server for the fresh port", {Outcome::Unheard}, {true, false}, 99, Result::NoServer,
       joined({kFirst, {"begin 1", "open", "ask"}})},
      // A cancel closed the sockets between the attempts.
      {"cancelled", {Outcome::Unheard}, {}, 1, Result::NoHost, joined({kFirst, {"begin 1"}})},
  };
  for (const JoinCase& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedJoin join;
    join.handshakes = c.handshakes;
    join.serverAnswers = c.serverAnswers;
    join.cancelledAt = c.cancelledAt;
    EXPECT_EQ(JoinOrder::run(join), c.result);
    EXPECT_EQ(join.done, c.steps);
  }
}

TEST(JoinOrder, TheFirstDatagramIsHeldBetweenTheHostsTwoFirstPunches) {
  // The host opens its router as soon as it is told (the server tells both sides at once) and
  // punches in full from punchRepeat on: the first attempt's held datagram leaves between the two.
  const NetworkingSettings settings;
  const auto& list = JoinOrder::attempts();
  ASSERT_EQ(list.size(), 2u);
  const JoinOrder::Attempt& first = list.front();
  EXPECT_GT(first.hold, 0.0);
  EXPECT_LT(first.hold, settings.punchRepeat);
  EXPECT_LE(first.hold, settings.punchRepeat / 2) << "as much room on either side of the hold";
  auto at = [](const JoinOrder::Attempt& a, JoinOrder::Step s) {
    return std::find(a.steps.begin(), a.steps.end(), s) - a.steps.begin();
  };
  using S = JoinOrder::Step;
  EXPECT_LT(at(first, S::AskServer), at(first, S::Hold));
  EXPECT_LT(at(first, S::Hold), at(first, S::OpenRouter));
  EXPECT_LT(at(first, S::OpenRouter), at(first, S::Handshake));
  EXPECT_TRUE(first.endsUnheard);
  // The last attempt needs no timing: this machine's router opens before the server is asked, and
  // the whole handshake runs.
  const JoinOrder::Attempt& last = list.back();
  EXPECT_LT(at(last, S::OpenRouter), at(last, S::AskServer));
  EXPECT_EQ(last.steps.back(), S::Handshake);
  EXPECT_EQ(at(last, S::Hold), static_cast<long>(last.steps.size()));
  EXPECT_FALSE(last.endsUnheard);
}

TEST(JoinOrder, OnlyAMachineWithAPrivateAddressHasARouterToOpen) {
  struct Case {
    const char* dotted;
    bool behindRouter;
  };
  for (const Case& c : {Case{"10.1.0.2", true}, Case{"172.16.0.1", true}, Case{"172.31.255.9", true},
                        Case{"192.168.1.5", true}, Case{"100.64.3.4", true}, Case{"169.254.7.7", true},
                        Case{"172.15.0.1", false}, Case{"172.32.0.1", false}, Case{"100.63.0.1", false},
                        Case{"203.0.113.11", false}, Case{"198.51.100.2", false}, Case{"127.0.0.1", false},
                        Case{"11.0.0.1", false}, Case{"192.169.0.1", false}}) {
    auto host = platform::net::Address::parseDotted(c.dotted);
    ASSERT_TRUE(host) << c.dotted;
    EXPECT_EQ(Networking::isPrivateHost(*host), c.behindRouter) << c.dotted;
  }
}
