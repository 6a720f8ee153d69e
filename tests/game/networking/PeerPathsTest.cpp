// The ways to another machine of a game (PeerPaths): which addresses are punched when, which one
// becomes the path, a punch from another port of a router, and the other address the host names
// a machine by.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "game/networking/PeerPaths.h"

using platform::net::Address;

namespace {

// The parse result is dereferenced without a check, so `dotted` must be a well-formed address.
Address at(const std::string& dotted, int32_t port) { return {*Address::parseDotted(dotted), port}; }

// The four differ in one respect at a time where it matters: kOtherPort has kPublic's host with
// another port, while kStranger has kPublic's port on another host. Code that matched on the port
// alone would take the stranger for the peer.
const Address kPublic = at("198.51.100.2", 40001);
const Address kHome = at("10.2.0.3", 40001);
const Address kOtherPort = at("198.51.100.2", 51234);
const Address kStranger = at("198.51.100.6", 40001);

// Keeps the order of the punches, so comparing the result also checks the order in which the
// addresses are punched.
std::vector<Address> targets(const std::vector<PeerPaths::Punch>& punches, bool shortLived) {
  std::vector<Address> out;
  for (const auto& p : punches)
    if (p.shortLived == shortLived) out.push_back(p.to);
  return out;
}

}  // namespace

TEST(PeerPaths, NamedAddressesAreUsableAndDistinct) {
  struct Case {
    const char* what;
    std::vector<Address> named;
    std::vector<Address> kept;
  };
  // The expected lists keep the order of the named ones. In the last case five distinct usable
  // addresses are named and the fifth is dropped, which puts the limit at four.
  const std::vector<Case> cases{
      {"both addresses", {kPublic, kHome}, {kPublic, kHome}},
      {"the same address twice", {kPublic, kPublic}, {kPublic}},
      {"an empty other address", {kPublic, Address{}}, {kPublic}},
      {"a port of 0", {at("10.2.0.3", 0), kPublic}, {kPublic}},
      {"more than the most", {kPublic, kHome, kOtherPort, kStranger, at("10.9.0.9", 9)},
       {kPublic, kHome, kOtherPort, kStranger}},
  };
  for (const auto& c : cases) EXPECT_EQ(PeerPaths(c.named).addresses(), c.kept) << c.what;
}

TEST(PeerPaths, ShortPunchesFirstThenFullOnesUntilAnAnswer) {
  PeerPaths paths({kPublic, kHome});
  // The first step: a short punch to each address, nothing else.
  auto first = paths.step(1.0 / 60);
  EXPECT_EQ(targets(first, true), (std::vector<Address>{kPublic, kHome}));
  EXPECT_TRUE(targets(first, false).empty());
  // Nothing more during the short phase.
  double t = 0;
  // The condition looks at the end of the step about to be made, so these steps alone never add up
  // to kShortPhase.
  for (; t + 0.1 < PeerPaths::kShortPhase; t += 0.1) EXPECT_TRUE(paths.step(0.1).empty()) << t;
  // Then full punches to every address, a round every kPunchEvery.
  int rounds = 0;
  for (int i = 0; i < 60; ++i) {  // one second in steps of 1/60
    auto due = paths.step(1.0 / 60);
    // A round must come out of a single step: if its two addresses were spread over two steps, the
    // comparison below would fail.
    if (due.empty()) continue;
    ++rounds;
    EXPECT_EQ(targets(due, false), (std::vector<Address>{kPublic, kHome}));
    EXPECT_TRUE(targets(due, true).empty());
  }
  // A range and not an exact count, because up to about 0.1 s of the short phase can be left over
  // from the loop above and take up the start of this second.
  EXPECT_GE(rounds, 3);
  EXPECT_LE(rounds, 5);
}

TEST(PeerPaths, TheFirstAddressThatAnswersIsThePath) {
  struct Case {
    const char* what;
    std::vector<Address> heard;  // in order
    std::optional<Address> path;
  };
  const std::vector<Case> cases{
      {"nothing heard", {}, std::nullopt},
      {"the home address (a router without loopback)", {kHome}, kHome},
      {"the public address (a machine elsewhere)", {kPublic}, kPublic},
      {"both: the first stays", {kHome, kPublic}, kHome},
      {"a stranger is no answer", {kStranger}, std::nullopt},
      {"another port of its router is no answer by itself", {kOtherPort}, std::nullopt},
  };
  for (const auto& c : cases) {
    PeerPaths paths({kPublic, kHome});
    // Makes the first step before anything is heard, without letting time pass.
    paths.step(0);
    for (const auto& a : c.heard) paths.heard(a);
    EXPECT_EQ(paths.path(), c.path) << c.what;
    EXPECT_EQ(paths.answered(), c.path.has_value()) << c.what;
  }
}

TEST(PeerPaths, APunchFromAnotherPortOfItsRouterIsTakenWhileNothingAnswered) {
  struct Case {
    const char* what;
    bool answeredBefore;
    Address from;
    bool taken;
  };
  const std::vector<Case> cases{
      {"another port of its public address", false, kOtherPort, true},
      {"another port of its home address", false, at("10.2.0.3", 7000), true},
      {"another host", false, kStranger, false},
      {"one of its addresses (heard, not adopted)", false, kPublic, false},
      {"after an answer", true, kOtherPort, false},
      {"an unusable address", false, at("198.51.100.2", 0), false},
  };
  for (const auto& c : cases) {
    PeerPaths paths({kPublic, kHome});
    // Hearing kHome settles the path, so the same kOtherPort that is taken in the first case is
    // refused here.
    if (c.answeredBefore) paths.heard(kHome);
    EXPECT_EQ(paths.adopt(c.from), c.taken) << c.what;
    if (c.taken) {
      EXPECT_EQ(paths.path(), c.from) << c.what;
    }
  }
}

TEST(PeerPaths, OnlyOnePortIsEverTaken) {
  PeerPaths paths({kPublic});
  EXPECT_TRUE(paths.sameHost(kOtherPort));
  EXPECT_FALSE(paths.sameHost(kStranger));
  EXPECT_TRUE(paths.adopt(kOtherPort));
  // This has the same host as kPublic, so the host is not the reason for the refusal: the one
  // place for an unnamed port went to 51234.
  EXPECT_FALSE(paths.adopt(at("198.51.100.2", 51235)));
  EXPECT_EQ(paths.path(), kOtherPort);
  EXPECT_EQ(paths.addresses(), (std::vector<Address>{kPublic, kOtherPort}));
}

TEST(PeerPaths, AfterAnAnswerOnlyThePathIsPunchedForAWhile) {
  PeerPaths paths({kPublic, kHome});
  paths.step(0);
  // A second goes by unanswered first, so the time allowed below has to count from the answer and
  // not from the start.
  for (int i = 0; i < 60; ++i) paths.step(1.0 / 60);
  paths.heard(kHome);
  std::vector<Address> sent;
  double t = 0;
  // Runs a second past kAfterAnswer, so that a punch sent too late is caught by the bound on `t`
  // inside.
  for (; t < PeerPaths::kAfterAnswer + 1.0; t += 1.0 / 60)
    for (const auto& p : paths.step(1.0 / 60)) {
      EXPECT_EQ(p.to, kHome);
      EXPECT_LT(t, PeerPaths::kAfterAnswer + 0.1);
      sent.push_back(p.to);
    }
  // Without this the test would pass even if no punch followed the answer, since the checks in the
  // loop would never run.
  EXPECT_FALSE(sent.empty());
}

TEST(PeerPaths, WithoutAnAnswerThePunchesEndWithTheSearchWindow) {
  // The earlier machine's window, and the later one's, which waits longer for the host's word.
  for (double window : {PeerPaths::kGiveUp, PeerPaths::kGiveUp + PeerPaths::kLaterWait}) {
    SCOPED_TRACE(window);
    PeerPaths paths({kPublic, kHome}, window);
    paths.step(0);
    double last = 0, t = 0, givenUp = -1;
    // `t` is the time before the step, so the step that brings the clock to `window` is recorded
    // at about window - 0.1; the margins of 0.2 below allow for that.
    for (; t < window + 5; t += 0.1) {
      if (!paths.step(0.1).empty()) last = t;
      // Only the first time is kept, whereas `last` is overwritten by each step that punches. If
      // giving up never happened, the -1 would fail the lower bound below.
      if (givenUp < 0 && paths.givenUp()) givenUp = t;
    }
    EXPECT_GT(last, window - 1);
    EXPECT_LT(last, window + 0.2);
    EXPECT_GT(givenUp, window - 0.2);
    EXPECT_LT(givenUp, window + 0.2);
    EXPECT_FALSE(paths.answered());
  }
}

TEST(PeerPaths, TheOtherAddressTheHostNames) {
  struct Case {
    const char* what;
    Address seen;  // where the machine's datagrams come from to the host
    Address announced;
    std::optional<Address> announcedHome;
    std::optional<Address> other;
  };
  const std::vector<Case> cases{
      {"the host sees its public address: its home one", kPublic, kPublic, kHome, kHome},
      {"the host sees its home address (one network): its public one", kHome, kPublic, kHome, kPublic},
      {"no home address announced, seen at the public one", kPublic, kPublic, std::nullopt, std::nullopt},
      {"home and public are the same (no router)", kPublic, kPublic, kPublic, std::nullopt},
      {"seen at a third address: its home one", kOtherPort, kPublic, kHome, kHome},
      {"an unusable home address", kPublic, kPublic, at("0.0.0.0", 40001), std::nullopt},
  };
  for (const auto& c : cases)
    EXPECT_EQ(PeerPaths::otherAddress(c.seen, c.announced, c.announcedHome), c.other) << c.what;
}
