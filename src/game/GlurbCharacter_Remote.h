#pragma once
// GlurbCharacter_Remote: the glurb of a player who sits at another machine of an online match. It
// has no input of its own: the player's machine reports what the glurb does as player actions, and
// the match hands each one to this glurb (`recieveAction`), which replays it.
//
// - Moves: the two newest position reports (by the sender's time stamp) are kept; every step the
//   glurb is placed at the newest one and moved on by the velocity the two give, so it glides
//   between reports. A report older than both is dropped; until two reports with different times
//   have come (and after `setPosition`) the velocity is 0.
// - Jumps, attacks and switches: the jump sound plays, the attack starts from the same attack
//   script (the sender already made the cooldown check), a switch cross-fades to the named glurb.
// - Knock-outs, eliminations and scores are decided on the player's machine and applied only when
//   it reports them (`Hit`, `Die`, `Score`); an attack striking the glurb here does nothing but the
//   match's own knock-out (`hit(-1)`) still starts the ghost phase.
//
// Deaths its machine reports (`Hit`, `Die`) are taken one by one in the order they come (the
// reliable channel keeps its machine's order), each as a death, and are held to what the glurb can
// do in its mode, so a lying machine gains no more than an honest one could:
// - a glurb out of the match dies no more;
// - a match of stocks: a `Hit` never takes the last stock (that is a `Die`), so the deaths stay
//   within the stocks however many come at once;
// - where the mode has no elimination (Glurb Rush, timed matches) a `Die` is refused;
// - a death that costs no stock (timed matches; in Glurb Rush every knock-out) counts while the
//   glurb's deaths so far stay within what its time in the match allows: one, and one more a
//   respawn (`respawnDuration`) of that time. The time is the loop's clock since the glurb's first
//   step here (`GameState::loopClock`: real time, the same rate on every machine), not the match's
//   own time, which falls behind on a machine below its frame rate or in slow motion: a glurb comes
//   back only after a whole respawn of its own machine's match time, which never runs ahead of
//   that machine's loop clock, so an honest machine never reports more, however slow either
//   machine runs; one that comes early (this machine began the match a little later) waits until
//   the time allows it. The sender's time stamps play no part: a lying machine writes them;
// - the Glurb Rush hand-over (`Hit` by -2) only in Glurb Rush, never below 0 stocks, and no more
//   of them than the knock-outs this machine credited to the glurb (one that comes before its
//   knock-out's report waits for it).
// A dead glurb takes no more reports, but for one whose machine left the match: the reports its
// machine sent before it left that were waiting then still take their turn by these rules (the
// match calls `settleAfterLeave` every step; its time in the match runs on), crediting the
// knock-outs they name, a hand-over counting on its stock at the leave (`stockAtLeave`): every
// machine then sees the same race and the same scores, whether a report's turn came before it
// heard of the leave or after. Nothing else of them shows (the glurb is gone).
// A report that must wait keeps its place: the reports after it wait behind it
// (kMaxHeldDeaths at most; more are refused). Refused reports are counted (`refusedDeaths`) and
// traced at the transport's rate (`TraceRate`).
// Scores: a reported `Score` is shown as far as the match here credited the glurb (its knock-outs
// credited here; in MonoBattle, where a score is a round won, the stocks the other glurbs lost);
// what is over waits for the credit to come.
//
// Reports come from another machine and are checked: an action naming a player slot or a roster
// index that does not exist, carrying numbers that are not finite, or a position farther than
// kMaxCoordinate from the stage's origin, is dropped with a trace line. Two reports closer in time
// than kMinReportGap give no velocity (as two with the same time), so a glurb's speed stays finite.
// Main thread only (the match hands the actions over before its step).
#include <cstdint>
#include <deque>
#include <string>
#include <utility>

#include "core/Ref.h"
#include "game/GlurbCharacter.h"
#include "game/networking/PlayerAction.h"
#include "game/networking/TraceRate.h"

class GlurbCharacter_Remote : public GlurbCharacter {
  PM_CLASS(GlurbCharacter_Remote)
 public:
  // One position report: the sender's clock time in seconds, its position of the glurb and the
  // directions its player held.
  struct Movement {
    double timestamp = 0;
    double x = 0, y = 0;
    bool left = false, right = false, jump = false;
  };
  // Far beyond any stage: a glurb there has been knocked out long before.
  static constexpr double kMaxCoordinate = 1e6;
  // A millisecond: well below a step of the match, even at twice its rate.
  static constexpr double kMinReportGap = 1e-3;
  // The newest report, and the newest one older than it.
  Movement latestMovement;
  Movement lastMovement;

  void construct(double x, double y, int32_t playerIndex, const pm::Ref<GameSettings>& settings, GameState* gameState);

  void update(double elapsed) override;
  void setPosition(double x = 0, double y = 0) override;
  int32_t set_score(int32_t value) override;
  bool hit(int32_t attacker) override;
  void scoreKill(GlurbCharacter* victim) override;
  void movementUpdate(double elapsed) override;
  void animationUpdate(double elapsed) override;
  // Applies one reported action; `time` is the sender's time stamp of the message, which orders
  // position reports (and must be finite for any report). False when the action was dropped as
  // malformed.
  bool recieveAction(const PlayerAction& action, double time) override;
  void settleAfterLeave(double elapsed) override;

  // A knock-out reported by the glurb's own machine: `nextChar` is the glurb it comes back as,
  // `attacker` the hitter's player slot (-1: nobody, -2: the GlurbRush hand-over).
  void netHit(int32_t nextChar, int32_t attacker);
  // The score reported by the glurb's own machine (shown as far as the match credited it).
  void net_score(int32_t value);

  // Death reports that may wait for their turn at once; more are refused.
  static constexpr size_t kMaxHeldDeaths = 8;

  // Reports dropped as malformed so far.
  int32_t droppedActions = 0;
  // Death reports refused so far (beyond what the glurb can do in its mode).
  int32_t refusedDeaths = 0;
  // The score its machine reported last.
  int32_t reportedScore = 0;
  // Death reports waiting for their turn.
  size_t heldDeaths() const { return _heldDeaths.size(); }


 private:
  bool validRoster(int32_t index) const;
  // -2, -1 or a player slot of the match.
  bool validAttacker(int32_t attacker) const;
  // The glurb of that slot when the scorer is a real player of the match.
  GlurbCharacter* scorer(int32_t attacker) const;
  enum class DeathCheck { Take, Hold, Refuse };
  // Whether a reported death counts now, must wait, or is refused (`why` says why).
  DeathCheck checkDeath(const PlayerAction& action, const char** why) const;
  // Takes a death that passed the check.
  void takeDeath(const PlayerAction& action);
  // Takes the held deaths whose turn has come, in order.
  void takeHeldDeaths();
  void refuseDeath(const PlayerAction& action, const char* why);
  // The most the match here has credited the glurb.
  int32_t scoreCredited() const;
  // Shows the reported score as far as it is credited.
  void applyScore();
  bool stockMatch() const;
  // Its stocks: `health`, or once its machine left the match (which killed it), `stockAtLeave`.
  double stock() const { return leftMatch ? stockAtLeave : health; }
  // Advances `_playTime` by a step of `elapsed` and the loop's clock.
  void advancePlayTime(double elapsed);

  // The trace lines of reports dropped or refused (main thread only).
  TraceRate _refusedTrace{[this](uint64_t n) {
    return tag() + ": dropped or refused " + std::to_string(n) + " more reports without a trace line";
  }};
  // The glurb's time in the match here, in seconds: the loop's clock since its first step
  // (`GameState::loopClock`), never less than the match time of its steps.
  double _playTime = 0;
  double _clockStart = 0;
  bool _clockStarted = false;
  // Deaths taken that cost no stock (bounded by the time).
  int32_t _freeDeaths = 0;
  // Knock-outs credited to the glurb here, and Glurb Rush hand-overs taken.
  int32_t _kosCredited = 0;
  int32_t _handOvers = 0;
  // Death reports waiting for their turn, in the order they came.
  std::deque<PlayerAction> _heldDeaths;
};
