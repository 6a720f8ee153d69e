// The host's take-out rule (TakeOutRule), stepped by hand: which of two machines leaves when one
// reports the other unreachable. Two reports of each other take out the later to join (by join
// order, not place); a report the reported machine contradicts (it hears the reporter) takes out
// the reporter; one without an answer lapses; reports of the host, of oneself or of machines not in
// the game count for nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "game/networking/TakeOutRule.h"

namespace {

SessionPtr machine(int32_t index, const std::string& name) {
  auto s = std::make_shared<Session>(nullptr, index);
  s->connect(name, platform::net::Address::loopback(40000 + index));
  return s;
}

// The host (not joined: it admits) and three clients admitted in the order Ann, Bo, Cy.
struct Game {
  TakeOutRule rule;
  SessionPtr host = machine(0, "Host"), ann = machine(1, "Ann"), bo = machine(2, "Bo"), cy = machine(3, "Cy");
  Game() {
    for (const SessionPtr& s : {ann, bo, cy}) rule.joined(s);
  }
  // Steps the rule's clock by `seconds` in frames of a sixtieth: the reports that lapsed.
  std::vector<TakeOutRule::Lapsed> run(double seconds) {
    std::vector<TakeOutRule::Lapsed> out;
    for (int frame = 0; frame < static_cast<int>(seconds * 60 + 0.5); ++frame)
      for (const auto& l : rule.step(1.0 / 60)) out.push_back(l);
    return out;
  }
};

}  // namespace

TEST(TakeOutRule, TwoMachinesThatReportEachOtherTheLaterToJoinLeaves) {
  // Whichever report comes first (the second unasked, or as the answer to the host's question), the
  // later machine goes, named the earlier one.
  for (bool laterFirst : {false, true}) {
    Game g;
    TakeOutRule::TakeOut t;
    const SessionPtr first = laterFirst ? g.cy : g.ann, second = laterFirst ? g.ann : g.cy;
    EXPECT_EQ(g.rule.report(first, second, &t), TakeOutRule::Outcome::Ask);
    EXPECT_TRUE(g.run(TakeOutRule::kAnswerWindow / 2).empty());
    ASSERT_EQ(g.rule.report(second, first, &t), TakeOutRule::Outcome::TakenOut) << laterFirst;
    EXPECT_EQ(t.out, g.cy);
    EXPECT_EQ(t.cannotReach, g.ann);
    EXPECT_FALSE(t.contradicted);
    EXPECT_EQ(g.rule.waiting(), 0u);
  }
}

TEST(TakeOutRule, AReportTheReportedMachineContradictsCostsTheReporter) {
  // A machine that joined first reports every later one, again and again (a hostile peer): it is
  // asked about once a pair; the first machine that answers it hears the reporter takes it out, and
  // the other answer then counts for nothing.
  Game g;
  TakeOutRule::TakeOut t;
  for (const SessionPtr& s : {g.bo, g.cy}) EXPECT_EQ(g.rule.report(g.ann, s, &t), TakeOutRule::Outcome::Ask);
  for (int round = 0; round < 5; ++round)
    for (const SessionPtr& s : {g.bo, g.cy}) EXPECT_EQ(g.rule.report(g.ann, s, &t), TakeOutRule::Outcome::Waiting);
  EXPECT_EQ(g.rule.waiting(), 2u);
  ASSERT_EQ(g.rule.hears(g.cy, g.ann, &t), TakeOutRule::Outcome::TakenOut);
  EXPECT_EQ(t.out, g.ann);
  EXPECT_EQ(t.cannotReach, g.cy);
  EXPECT_TRUE(t.contradicted);
  EXPECT_EQ(g.rule.waiting(), 0u);
  g.ann->disconnect();  // as the transport does
  EXPECT_EQ(g.rule.hears(g.bo, g.ann, &t), TakeOutRule::Outcome::Ignored);
  // Out of the game, its reports count for nothing more; an answer nobody asked for neither.
  EXPECT_EQ(g.rule.report(g.ann, g.bo, &t), TakeOutRule::Outcome::Ignored);
  EXPECT_EQ(g.rule.hears(g.bo, g.cy, &t), TakeOutRule::Outcome::Ignored);
  // Nobody else leaves: nothing of it waits or lapses later, and Bo and Cy are still two machines
  // of the game to the rule (a report of one by the other is asked about).
  EXPECT_EQ(g.rule.waiting(), 0u);
  EXPECT_TRUE(g.run(2 * TakeOutRule::kAnswerWindow).empty());
  TakeOutRule::TakeOut after;
  EXPECT_EQ(g.rule.report(g.bo, g.cy, &after), TakeOutRule::Outcome::Ask);
  EXPECT_EQ(after.out, nullptr);
}

TEST(TakeOutRule, AReportWithoutAnswerLapsesAndTakesNobodyOut) {
  // The reported machine keeps silent towards the reporter and tells the host nothing: nobody
  // leaves, and the report is gone after the window. Nothing of it is left to take anybody out
  // later: Ann's word that she hears Bo contradicts nothing, and the next report of either about
  // the other is a new one that the host asks about (not the second of a pair, which would take
  // Bo, the later to join, out).
  for (bool boAgain : {true, false}) {
    Game g;
    TakeOutRule::TakeOut t;
    ASSERT_EQ(g.rule.report(g.bo, g.ann, &t), TakeOutRule::Outcome::Ask);
    EXPECT_TRUE(g.run(TakeOutRule::kAnswerWindow - 0.5).empty());
    EXPECT_EQ(g.rule.waiting(), 1u);
    auto lapsed = g.run(1.0);
    ASSERT_EQ(lapsed.size(), 1u);
    EXPECT_EQ(lapsed[0].reporter, g.bo);
    EXPECT_EQ(lapsed[0].reported, g.ann);
    EXPECT_EQ(g.rule.waiting(), 0u);
    EXPECT_EQ(g.rule.hears(g.ann, g.bo, &t), TakeOutRule::Outcome::Ignored) << boAgain;
    const SessionPtr reporter = boAgain ? g.bo : g.ann, reported = boAgain ? g.ann : g.bo;
    EXPECT_EQ(g.rule.report(reporter, reported, &t), TakeOutRule::Outcome::Ask) << boAgain;
    EXPECT_EQ(t.out, nullptr) << boAgain;
  }
}

TEST(TakeOutRule, EarlierMeansJoinedEarlierNotAnEarlierPlace) {
  // Ann (place 1) leaves, Bo joins (place 2), Ann comes back to her old place 1: she joined after
  // Bo. Her report of Bo never sends him away: she goes whether Bo hears her (her report is
  // contradicted) or not (neither hears the other: she is the later to join).
  for (bool boHears : {true, false}) {
    Game g;
    g.ann->disconnect();
    SessionPtr back = machine(1, "Ann");
    g.rule.joined(back);
    EXPECT_TRUE(g.rule.joinedBefore(*g.bo, *back));
    EXPECT_FALSE(g.rule.joinedBefore(*back, *g.bo));
    TakeOutRule::TakeOut t;
    ASSERT_EQ(g.rule.report(back, g.bo, &t), TakeOutRule::Outcome::Ask);
    ASSERT_EQ(boHears ? g.rule.hears(g.bo, back, &t) : g.rule.report(g.bo, back, &t), TakeOutRule::Outcome::TakenOut)
        << boHears;
    EXPECT_EQ(t.out, back);
    EXPECT_EQ(t.cannotReach, g.bo);
    EXPECT_EQ(t.contradicted, boHears);
  }
}

TEST(TakeOutRule, AReportOfAMachineThatLeavesMeanwhileCostsNobody) {
  // Cy quit and its word was lost on the way to Ann: the host loses Cy too, within the window.
  Game g;
  TakeOutRule::TakeOut t;
  ASSERT_EQ(g.rule.report(g.ann, g.cy, &t), TakeOutRule::Outcome::Ask);
  g.run(2);
  g.cy->disconnect();
  EXPECT_TRUE(g.run(2 * TakeOutRule::kAnswerWindow).empty());
  EXPECT_EQ(g.rule.waiting(), 0u);
  // Nobody leaves, then or later: Cy back in the game (a new session, joined after Ann) reports
  // Ann afresh, and the host asks her; Ann's report of the Cy that left is no answer to it.
  SessionPtr back = machine(3, "Cy");
  g.rule.joined(back);
  EXPECT_EQ(g.rule.report(back, g.ann, &t), TakeOutRule::Outcome::Ask);
  EXPECT_EQ(t.out, nullptr);
}

TEST(TakeOutRule, ReportsAndAnswersThatNameNoOtherMachineInTheGameAreIgnored) {
  Game g;
  SessionPtr announced = std::make_shared<Session>(nullptr, 4);  // announced, never admitted
  SessionPtr notJoined = machine(5, "Eve");                      // connected, but the host never admitted it
  SessionPtr gone = machine(6, "Gus");
  g.rule.joined(gone);
  gone->disconnect();
  struct Case {
    const char* what;
    SessionPtr from, about;
  };
  const std::vector<Case> cases{
      {"about the host", g.ann, g.host},
      {"about itself", g.bo, g.bo},
      {"about a machine announced", g.ann, announced},
      {"about a machine never admitted", g.ann, notJoined},
      {"about a machine gone", g.ann, gone},
      {"from a machine gone", gone, g.ann},
      {"from no machine", nullptr, g.ann},
      {"about no machine", g.ann, nullptr},
      {"from the host", g.host, g.ann},
  };
  for (const Case& c : cases) {
    TakeOutRule::TakeOut t;
    EXPECT_EQ(g.rule.report(c.from, c.about, &t), TakeOutRule::Outcome::Ignored) << c.what;
    EXPECT_EQ(g.rule.hears(c.from, c.about, &t), TakeOutRule::Outcome::Ignored) << c.what;
  }
  EXPECT_EQ(g.rule.waiting(), 0u);
  EXPECT_TRUE(g.run(2 * TakeOutRule::kAnswerWindow).empty());
}
