#pragma once
// TakeOutRule: the host's rule for taking a machine out of the game when two of its clients cannot
// reach each other (PeerPaths found no path, or the path went silent). Every client tells the host
// of each other client it lost (LobbyAction::Unreachable), and the host weighs each report against
// what the reported machine hears: it asks that machine (LobbyAction::Hears), which answers that it
// hears the reporter (Hears: the reporter's datagrams reach it) or that it does not (Unreachable,
// its own report, which counts the same when it comes unasked).
// - Two machines that report each other hear nothing of each other and cannot play together: the
//   one that joined later is taken out. "Later" is the host's join order (`joined`, at admission),
//   not the place in the session list: a machine that left and came back to its old, lower place
//   joined after every machine that came meanwhile.
// - A report the reported machine contradicts (it hears the reporter) costs the reporter, which is
//   taken out: a machine that lies takes out only itself; a machine that hears nothing of another
//   that still hears it cannot play with it, and leaves.
// - A report that gets no answer within kAnswerWindow lapses and takes nobody out: silence alone
//   sends nobody away (a machine that keeps silent towards another and tells the host nothing).
// A report of the host, of the reporter itself, of a machine not admitted or no longer in the game,
// or from a reporter no longer in it, is ignored; a waiting report is dropped when either machine
// leaves the game (the host lost it: the report was true). At most one report waits for each
// ordered pair of machines, so whatever machines send, what is kept stays within the session list's
// square. The clock is the transport's game time (the one its silence limit counts). Main thread
// (the host's delivery).
#include <cstdint>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "game/networking/Session.h"

class TakeOutRule {
 public:
  // How long a report waits for the reported machine's word: the question and its answer travel on
  // the reliable channel (resent every 0.5 s), and two machines that lose each other do so within a
  // few seconds of each other.
  static constexpr double kAnswerWindow = 10.0;
  // A client hears another machine when a datagram of that machine came within this many seconds
  // (every machine sends to every other at least every 2 s; its silence limit is 10 s).
  static constexpr double kHeardWithin = 5.0;

  enum class Outcome {
    Ignored,   // the report or answer counts for nothing
    Ask,       // a new report: ask the reported machine whether it hears the reporter
    Waiting,   // the same report again: still waiting for its answer
    TakenOut,  // decided: `takeOut` says who leaves
  };
  struct TakeOut {
    SessionPtr out;          // the machine taken out of the game
    SessionPtr cannotReach;  // the machine it cannot reach (named to it)
    bool contradicted = false;  // its report was contradicted (else the two reported each other)
  };
  struct Lapsed {
    SessionPtr reporter, reported;
  };

  // The host admitted `session` (a re-join's new session too): it joined after every machine
  // admitted before it.
  void joined(const SessionPtr& session);
  // Whether `a` joined before `b` (both admitted and in the game; false otherwise).
  bool joinedBefore(const Session& a, const Session& b) const;
  // `reporter` cannot reach `reported` (asked or not).
  Outcome report(const SessionPtr& reporter, const SessionPtr& reported, TakeOut* takeOut);
  // `answerer` hears `heard`: a report of `heard` about it, waiting, is contradicted (TakenOut);
  // anything else is Ignored.
  Outcome hears(const SessionPtr& answerer, const SessionPtr& heard, TakeOut* takeOut);
  // `elapsed` more seconds: the reports that went unanswered through kAnswerWindow lapse.
  std::vector<Lapsed> step(double elapsed);
  size_t waiting() const { return _reports.size(); }
  void clear();

  // A client's answer to the host's question (Hears) about the machine of `peer`: true when this
  // machine hears it (a path of it answered, PeerPaths, and its last datagram came within
  // kHeardWithin), false when it lost it, none while that is not known yet (its path is still being
  // found, or it was quiet for a while: this machine either hears it again soon or loses it).
  static std::optional<bool> hearing(const Session& peer);
  // Client: the host asked about `peer` while `hearing` had no answer yet: the question waits.
  void asked(const SessionPtr& peer);
  // Client, `elapsed` more seconds: the waiting questions whose machine this one hears now (answer
  // Hears). Those about a machine lost (this machine's own report went at the loss) or older than
  // kAnswerWindow are dropped.
  std::vector<SessionPtr> heardNow(double elapsed);

 private:
  struct Report {
    SessionPtr reporter;
    SessionPtr reported;
    double at = 0;
  };
  // The join order of an admitted machine.
  const uint64_t* orderOf(const Session& session) const;
  bool valid(const SessionPtr& reporter, const SessionPtr& reported) const;
  // A machine taken out: every report of it or about it goes.
  void dropReportsOf(const SessionPtr& session);
  static bool inGame(const Session& session) { return !session.connectionPending() && !session.disconnected(); }

  std::vector<Report> _reports;
  // Client: the host's questions waiting for their answer, each with when it came.
  std::vector<std::pair<SessionPtr, double>> _questions;
  std::vector<std::pair<std::weak_ptr<Session>, uint64_t>> _joined;
  uint64_t _nextOrder = 0;
  double _clock = 0;
};
