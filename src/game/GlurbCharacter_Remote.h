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
// A death its machine reports (`Hit`, but for the GlurbRush hand-over, and `Die`) counts only for a
// glurb in play here: not out, and back from the death reported before (its respawn here is over),
// at most once a life; a `Hit` in a match of stocks never takes the last stock (that is a `Die`).
// A death that comes while the glurb is still coming back from the one before waits for its
// respawn here (one at most: the messages' delays differ, so its machine's next life may begin
// first); any other is refused (`refusedDeaths`; its trace lines, as those of malformed reports, at the
// transport's rate, `TraceRate`). So the knock-outs
// credited for a glurb stay within its stocks (its lives in a timed match) on every machine.
//
// Reports come from another machine and are checked: an action naming a player slot or a roster
// index that does not exist, carrying numbers that are not finite, or a position farther than
// kMaxCoordinate from the stage's origin, is dropped with a trace line. Two reports closer in time
// than kMinReportGap give no velocity (as two with the same time), so a glurb's speed stays finite.
// Main thread only (the match hands the actions over before its step).
#include <cstdint>
#include <optional>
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
  void movementUpdate(double elapsed) override;
  void animationUpdate(double elapsed) override;
  // Applies one reported action; `time` is the sender's time stamp of the message. False when the
  // action was dropped as malformed.
  bool recieveAction(const PlayerAction& action, double time) override;

  // A knock-out reported by the glurb's own machine: `nextChar` is the glurb it comes back as,
  // `attacker` the hitter's player slot (-1: nobody, -2: the GlurbRush hand-over).
  void netHit(int32_t nextChar, int32_t attacker);
  // The score reported by the glurb's own machine.
  void net_score(int32_t value);

  // Reports dropped as malformed so far.
  int32_t droppedActions = 0;
  // Death reports refused so far (the glurb out, its life's death taken already, its last stock).
  int32_t refusedDeaths = 0;

  void respawnUpdate(double elapsed) override;

 private:
  bool validRoster(int32_t index) const;
  // -2, -1 or a player slot of the match.
  bool validAttacker(int32_t attacker) const;
  // The glurb of that slot when the scorer is a real player of the match.
  GlurbCharacter* scorer(int32_t attacker) const;
  // Whether a reported death counts now; a death that must wait for the respawn is held.
  bool takeDeath(const PlayerAction& action, double time);
  void refuseDeath(const PlayerAction& action, const char* why);

  // The trace lines of reports dropped or refused (main thread only).
  TraceRate _refusedTrace{[this](uint64_t n) {
    return tag() + ": dropped or refused " + std::to_string(n) + " more reports without a trace line";
  }};
  // The death of the current life was taken (until the glurb is back in play here).
  bool _lifeReported = false;
  // A death that came before the respawn of the one before was over here.
  std::optional<std::pair<PlayerAction, double>> _heldDeath;
};
