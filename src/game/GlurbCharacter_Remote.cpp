#include "game/GlurbCharacter_Remote.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <string>

#include "core/Numbers.h"
#include "core/Trace.h"
#include "game/AttackFunctions.h"
#include "game/CharacterDataMap.h"
#include "game/GameSettings.h"
#include "game/GlurbOptions.h"
#include "game/GlurbSound.h"
#include "game/networking/PlayerAction.h"
#include "game/states/GameState.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/text/PmText.h"

PM_CLASS_DEF(GlurbCharacter_Remote, GlurbCharacter, "GlurbCharacter_Remote")

void GlurbCharacter_Remote::construct(double px, double py, int32_t playerIndex,
                                      const pm::Ref<GameSettings>& gameSettings, GameState* state) {
  Movement start;
  start.x = px;
  start.y = py;
  latestMovement = lastMovement = start;
  justJumped = false;
  justAttacked = false;
  droppedActions = 0;
  GlurbCharacter::construct(px, py, playerIndex, gameSettings, state);
}

bool GlurbCharacter_Remote::validRoster(int32_t index) const {
  return index >= 0 && charMap && static_cast<size_t>(index) < charMap->array.size() &&
         static_cast<size_t>(index) < stats.size();
}

bool GlurbCharacter_Remote::validAttacker(int32_t attacker) const {
  if (attacker == -1 || attacker == -2) return true;
  return attacker >= 0 && gameState && static_cast<size_t>(attacker) < gameState->charArray.size();
}

GlurbCharacter* GlurbCharacter_Remote::scorer(int32_t attacker) const {
  if (attacker < 0 || !gameState || static_cast<size_t>(attacker) >= gameState->charArray.size()) return nullptr;
  return gameState->charArray[static_cast<size_t>(attacker)].get();
}

bool GlurbCharacter_Remote::recieveAction(const PlayerAction& action, double time) {
  bool ok = std::isfinite(time);
  switch (action.kind) {
    case PlayerActionKind::Move:
      ok = ok && std::isfinite(action.x) && std::isfinite(action.y) && std::abs(action.x) <= kMaxCoordinate &&
           std::abs(action.y) <= kMaxCoordinate;
      break;
    case PlayerActionKind::SwapChar:
      ok = ok && validRoster(action.index);
      break;
    case PlayerActionKind::Hit:
      ok = ok && validRoster(action.character) && validAttacker(action.source);
      break;
    case PlayerActionKind::Die:
      ok = ok && validAttacker(action.source);
      break;
    case PlayerActionKind::Score:
      ok = ok && action.score >= 0;
      break;
    case PlayerActionKind::Jump:
    case PlayerActionKind::Attack:
      break;
  }
  if (!ok) {
    // A flood of bad reports leaves at most the transport's rate of trace lines.
    ++droppedActions;
    if (_refusedTrace.admit())
      PM_TRACE(tag() + ": dropped a malformed report " + action.toString() + " (" + std::to_string(droppedActions) +
               " so far)");
    return false;
  }

  switch (action.kind) {
    case PlayerActionKind::Move: {
      Movement m;
      m.timestamp = time;
      m.x = action.x;
      m.y = action.y;
      m.left = action.left;
      m.right = action.right;
      m.jump = action.jumpDown;
      if (latestMovement.timestamp < time) {
        lastMovement = latestMovement;
        latestMovement = m;
      } else if (lastMovement.timestamp < time) {
        lastMovement = m;
      }
      break;
    }
    case PlayerActionKind::Jump:
      justJumped = true;
      break;
    case PlayerActionKind::Attack:
      justAttacked = true;
      break;
    case PlayerActionKind::SwapChar:
      if (action.index != currentChar) SwitchCharacter(action.index);
      break;
    case PlayerActionKind::Hit:
    case PlayerActionKind::Die: {
      // In the order they come: behind any report that waits.
      const char* why = "its machine left the match";
      const DeathCheck check = leftMatch             ? DeathCheck::Refuse
                               : _heldDeaths.empty() ? checkDeath(action, &why)
                                                     : DeathCheck::Hold;
      if (check == DeathCheck::Refuse) {
        refuseDeath(action, why);
        return false;
      }
      if (check == DeathCheck::Take) {
        takeDeath(action);
      } else if (_heldDeaths.size() < kMaxHeldDeaths) {
        _heldDeaths.push_back(action);
      } else {
        refuseDeath(action, "too many death reports waiting");
        return false;
      }
      break;
    }
    case PlayerActionKind::Score:
      net_score(action.score);
      break;
  }
  return true;
}

bool GlurbCharacter_Remote::stockMatch() const {
  return !(settings && settings->options && settings->options->Match == MatchType::Time);
}

GlurbCharacter_Remote::DeathCheck GlurbCharacter_Remote::checkDeath(const PlayerAction& action, const char** why) const {
  // Out of the match, nothing counts any more; but the reports of a glurb whose machine left, sent
  // before the leave, take their turn as they would have.
  if (!alive && !leftMatch) {
    *why = "out of the match";
    return DeathCheck::Refuse;
  }
  const bool rush = gameMode == GameMode::GlurbRush;
  if (action.kind == PlayerActionKind::Die) {
    if (rush || !stockMatch()) {
      *why = "the mode has no elimination";
      return DeathCheck::Refuse;
    }
    return DeathCheck::Take;
  }
  if (action.source == -2) {
    if (!rush) {
      *why = "a hand-over outside Glurb Rush";
      return DeathCheck::Refuse;
    }
    if (stockMatch() && stock() <= 0) {
      *why = "no stock left to hand over";
      return DeathCheck::Refuse;
    }
    // One hand-over for each knock-out credited to it; one before its knock-out's report waits.
    return _handOvers < _kosCredited ? DeathCheck::Take : DeathCheck::Hold;
  }
  if (stockMatch() && !rush) {
    if (stock() <= 1) {
      *why = "its last stock is lost only by an elimination";
      return DeathCheck::Refuse;
    }
    return DeathCheck::Take;
  }
  // A death that costs no stock: one, and one more a respawn of its time in the match.
  const double allowed = 1 + std::floor(_playTime / respawnDuration);
  return _freeDeaths < allowed ? DeathCheck::Take : DeathCheck::Hold;
}

void GlurbCharacter_Remote::takeDeath(const PlayerAction& action) {
  const bool handOver = action.kind == PlayerActionKind::Hit && action.source == -2;
  if (handOver)
    ++_handOvers;
  else if (!stockMatch() || gameMode == GameMode::GlurbRush)
    ++_freeDeaths;
  if (leftMatch) {
    // Sent before its machine left: the knock-out credited, the fall and a lost stock counted, but
    // nothing shows.
    if (!handOver) {
      if (GlurbCharacter* by = scorer(action.source)) by->scoreKill(this);
      statsOf(currentChar)->falls += 1;
    }
    if (handOver || gameMode != GameMode::GlurbRush) stockAtLeave -= 1;
    if (action.kind == PlayerActionKind::Die)
      stockAtLeave = 0;
    else
      currentChar = action.character;  // the glurb it came back as, for the records
    PM_TRACE(tag() + ": a report its machine sent before it left, taken: " + action.toString() + " (stock " +
             std::to_string(pm::toInt32(stockAtLeave)) + ")");
    return;
  }
  if (handOver) {
    netHit(action.character, action.source);
    return;
  }
  if (GlurbCharacter* by = scorer(action.source)) by->scoreKill(this);
  if (action.kind == PlayerActionKind::Die) {
    kill();
    PM_TRACE(tag() + ": eliminated, as its machine reported");
  } else {
    netHit(action.character, action.source);
  }
}

void GlurbCharacter_Remote::takeHeldDeaths() {
  while (!_heldDeaths.empty()) {
    const PlayerAction action = _heldDeaths.front();
    const char* why = nullptr;
    const DeathCheck check = checkDeath(action, &why);
    if (check == DeathCheck::Hold) return;
    _heldDeaths.pop_front();
    if (check == DeathCheck::Refuse) refuseDeath(action, why);
    else takeDeath(action);
  }
}

void GlurbCharacter_Remote::refuseDeath(const PlayerAction& action, const char* why) {
  ++refusedDeaths;
  if (_refusedTrace.admit())
    PM_TRACE(tag() + ": refused a death report " + action.toString() + ": " + why + " (" + std::to_string(refusedDeaths) +
             " so far)");
}

void GlurbCharacter_Remote::netHit(int32_t nextChar, int32_t attacker) {
  switch (gameMode) {
    case GameMode::MonoBattle:
      waitToRespawn = true;
      health -= 1;
      textBox->set_visible(false);
      break;
    case GameMode::GlurbRush:
      if (attacker == -2) {
        health -= 1;
        RushSwap(nextChar);
        return;
      }
      break;
    case GameMode::Elimination:
    case GameMode::Shuffle:
    case GameMode::Swap:
      health -= 1;
      break;
  }
  GlurbCharacter::hit(attacker);
  startRespawn();
  currentChar = nextChar;
}

void GlurbCharacter_Remote::net_score(int32_t value) {
  reportedScore = value;
  const int32_t credited = scoreCredited();
  if (value > credited && _refusedTrace.admit())
    PM_TRACE(tag() + ": a reported score " + std::to_string(value) + " over the " + std::to_string(credited) +
             " the match credited here waits for its credit");
  applyScore();
}

int32_t GlurbCharacter_Remote::scoreCredited() const {
  if (gameMode != GameMode::MonoBattle) return _kosCredited;
  // A round is won when every other glurb in play lost a stock: at most the stocks they lost.
  const double start = settings ? settings->get_charHealth() : 0;
  double lost = 0;
  if (gameState)
    for (const auto& g : gameState->charArray)
      if (g.get() != this) lost += std::max(0.0, start - g->health);
  return lost >= INT32_MAX ? INT32_MAX : static_cast<int32_t>(lost);
}

void GlurbCharacter_Remote::applyScore() {
  const int32_t shown = std::min(reportedScore, scoreCredited());
  if (shown != score) GlurbCharacter::set_score(shown);
}

void GlurbCharacter_Remote::scoreKill(GlurbCharacter* victim) {
  GlurbCharacter::scoreKill(victim);
  ++_kosCredited;
  applyScore();
  // A hand-over may have waited for this knock-out.
  takeHeldDeaths();
}

int32_t GlurbCharacter_Remote::set_score(int32_t value) { return value; }

bool GlurbCharacter_Remote::hit(int32_t attacker) {
  if (attacker != -1) return false;
  startRespawn();
  return true;
}

void GlurbCharacter_Remote::setPosition(double px, double py) {
  GlurbCharacter::setPosition(px, py);
  latestMovement.x = lastMovement.x = px;
  latestMovement.y = lastMovement.y = py;
}

void GlurbCharacter_Remote::update(double elapsed) {
  // The velocity the two newest reports give; none while they carry the same time (before the
  // first report, or a report stored as the older one with the newest one's time).
  // Reports closer than kMinReportGap give none either: two reports a nanosecond apart would give
  // a speed without bound.
  double dt = latestMovement.timestamp - lastMovement.timestamp;
  if (dt >= kMinReportGap) velocity->set((latestMovement.x - lastMovement.x) / dt, (latestMovement.y - lastMovement.y) / dt);
  else velocity->set(0, 0);
  advancePlayTime(elapsed);
  takeHeldDeaths();
  if (score < reportedScore) applyScore();
  GlurbCharacter::update(elapsed);
}

void GlurbCharacter_Remote::advancePlayTime(double elapsed) {
  // Its time in the match: the loop's clock since its first step, never less than the match's own
  // time (which slow frames and slow motion hold back); the match's own time alone where the match
  // has no loop clock.
  _playTime += elapsed;
  if (gameState && gameState->loopClock) {
    const double now = gameState->loopClock();
    if (std::isfinite(now)) {
      if (!_clockStarted) {
        _clockStart = now;
        _clockStarted = true;
      }
      _playTime = std::max(_playTime, now - _clockStart);
    }
  }
}

void GlurbCharacter_Remote::settleAfterLeave(double elapsed) {
  if (!leftMatch || _heldDeaths.empty()) return;
  advancePlayTime(elapsed);
  takeHeldDeaths();
}

void GlurbCharacter_Remote::movementUpdate(double elapsed) {
  if (!isRespawning) {
    bool l = latestMovement.left, r = latestMovement.right;
    if ((l != r && !(stunTimer > 0)) || isBeingGrabbed || isGrabbing) {
      if (l && turnStunTimer == 0 && stunTimer == 0) set_flipX(true);
      else if (r && turnStunTimer == 0 && stunTimer == 0) set_flipX(false);
    }
  }
  if (justJumped) {
    GlurbSound::play(jumpSound);
    justJumped = false;
  }
  if (justAttacked) {
    attacking = true;
    stunTimer = stunAttackDuration;
    turnStunTimer = turnStunAttackDuration;
    cooldownTimer = cooldownDuration;
  }
  attackGroup = AttackFunctions::callAttack(attackFunction, elapsed, attackGroup, this);
  justAttacked = false;
  set_x(latestMovement.x);
  set_y(latestMovement.y);
}

void GlurbCharacter_Remote::animationUpdate(double elapsed) {
  realAnimationUpdate(elapsed, latestMovement.left, latestMovement.right, latestMovement.jump);
}
