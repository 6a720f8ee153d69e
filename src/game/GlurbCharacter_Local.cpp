/*
 * Turns one player's buttons into velocity, timers and script calls, and settles on this machine
 * the glurb's stock, score and next roster entry. Each step starts with fresh input, after which
 * the base step calls back into the movement and animation given here. The stun, turn-stun and
 * cooldown timers gate switching, steering, jumping and attacking until they are back at zero. A
 * knock-out or hand-over picks the next glurb before its report goes out, so the report names the
 * glurb the player comes back as.
 */
#include "game/GlurbCharacter_Local.h"

#include <algorithm>
#include <cmath>

#include "game/AttackFunctions.h"
#include "game/GlurbSound.h"
#include "game/JigglyText.h"
#include "game/JumpFunctions.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/networking/Networking.h"
#include "game/networking/PlayerAction.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/text/PmText.h"

PM_CLASS_DEF(GlurbCharacter_Local, GlurbCharacter, "GlurbCharacter_Local")

void GlurbCharacter_Local::report(const PlayerAction& action, bool reliable) {
  Networking::get().broadcastPlayerAction(ID, action, reliable);
}

void GlurbCharacter_Local::construct(double px, double py, int32_t playerIndex,
                                     const pm::Ref<PlayerInputObject>& playerInput,
                                     const pm::Ref<GameSettings>& gameSettings, GameState* state) {
  swapWhenReady = false;
  input = playerInput;
  // A player without a pick list brings an empty one (and plays roster entry 0).
  std::vector<int32_t> picks;
  if (playerIndex >= 0 && static_cast<size_t>(playerIndex) < gameSettings->picks.size())
    picks = gameSettings->picks[static_cast<size_t>(playerIndex)];
  // The list is this glurb's own copy of the picks, so cycleChar can reorder it without touching
  // the match settings.
  charList = std::make_shared<std::vector<int32_t>>(std::move(picks));
  currentChar = 0;
  GlurbCharacter::construct(px, py, playerIndex, gameSettings, state);
}

void GlurbCharacter_Local::update(double elapsed) {
  // Must come before the base step, whose movement and animation read these buttons; otherwise
  // they would act on the previous step's input.
  input->updateInputs();
  GlurbCharacter::update(elapsed);
}

int32_t GlurbCharacter_Local::set_score(int32_t value) {
  GlurbCharacter::set_score(value);
  report(PlayerAction::Score(score), true);
  return score;
}

bool GlurbCharacter_Local::hit(int32_t attacker) {
  // The fall is counted on the record of the glurb that was knocked out, also where the mode moves
  // the player on to the next glurb first.
  int32_t struck = currentChar;
  // The last stock goes out as Die, because the remote glurb refuses a Hit that would take the
  // last stock of a stock match. In GlurbRush a knock-out costs no stock, so it never eliminates
  // here.
  if (health == 1 && gameMode != GameMode::GlurbRush) {
    report(PlayerAction::Die(attacker), true);
    kill();
    return hitEffects(attacker, struck);
  }
  switch (gameMode) {
    case GameMode::Elimination:
    case GameMode::Shuffle:
      health -= 1;
      scoreLabel->jiggle(2);
      startRespawn();
      cycleChar();
      break;
    case GameMode::Swap:
      health -= 1;
      scoreLabel->jiggle(2);
      startRespawn();
      break;
    case GameMode::MonoBattle:
      waitToRespawn = true;
      health -= 1;
      textBox->set_visible(false);
      startRespawn();
      cycleChar();
      break;
    case GameMode::GlurbRush:
      startRespawn();
      break;
  }
  report(PlayerAction::Hit(currentChar, attacker), true);
  return hitEffects(attacker, struck);
}

void GlurbCharacter_Local::scoreKill(GlurbCharacter* victim) {
  if (gameMode == GameMode::GlurbRush) {
    // Only a flag: the hand-over waits in respawnUpdate until stun and cooldown are over, and
    // several knock-outs before then still give one hand-over.
    swapWhenReady = true;
    set_score(score + 1);
  } else if (gameMode != GameMode::MonoBattle) {
    set_score(score + 1);
  }
  GlurbCharacter::scoreKill(victim);
}

void GlurbCharacter_Local::SwitchCharacter(int32_t index) {
  report(PlayerAction::SwapChar(index), false);
  GlurbCharacter::SwitchCharacter(index);
}

void GlurbCharacter_Local::cycleChar() {
  if (!charList || charList->empty()) return;
  // With the list 3, 5, 7 the result is 5, 7, 3 and currentChar 5; a single entry stays as it is.
  int32_t first = charList->front();
  charList->erase(charList->begin());
  charList->push_back(first);
  currentChar = charList->front();
}

void GlurbCharacter_Local::respawnUpdate(double elapsed) {
  if (swapWhenReady && stunTimer == 0 && cooldownTimer == 0) {
    swapWhenReady = false;
    health -= 1;
    cycleChar();
    RushSwap(currentChar);
    // The source -2 marks a hand-over rather than a fall. The remote glurb takes one for each
    // knock-out credited to it and holds an early one back.
    report(PlayerAction::Hit(currentChar, -2), true);
  }
  GlurbCharacter::respawnUpdate(elapsed);
  if (isRespawning && !waitToRespawn) {
    // At t = 1 the ghost is at its death point, at t = 0 at its respawn point. From x 100 to x 300
    // with 1 s left of 2, t is 0.5 and x is 200.
    double t = respawnTimer / respawnDuration;
    set_x((deathX - respawnX) * t + respawnX);
    set_y((deathY - respawnY) * t + respawnY);
  }
}

void GlurbCharacter_Local::movementUpdate(double e) {
  PlayerInputObject& in = *input;
  // 1. Switch.
  if (in.swapPressed && cooldownTimer == 0 && stunTimer == 0 && switchFunction) switchFunction(this);

  // 2-3. Steering.
  bool grabbed = isBeingGrabbed || isGrabbing;
  if (!isRespawning) {
    // Without steering, a glurb on the floor loses this much speed a step and stops at zero
    // instead of swinging past it: speed 5 with step 8 gives 0. In the air it keeps its sideways
    // speed.
    double step = walkAccel * e;
    if (!grabbed && (in.left == in.right || stunTimer > 0)) {
      if (footIsOnFloor) {
        double vx = velocity->x;
        if (vx > step) velocity->set_x(vx - step);
        else if (vx < -step) velocity->set_x(vx + step);
        else velocity->set_x(0);
      }
    } else {
      double amount = footIsOnFloor ? step : step * airControlMultiplier;
      if (in.left && turnStunTimer == 0 && stunTimer == 0) {
        set_flipX(true);
        velocity->set_x(velocity->x - amount);
      } else if (in.right && turnStunTimer == 0 && stunTimer == 0) {
        set_flipX(false);
        velocity->set_x(velocity->x + amount);
      }
    }
  }

  // 4. Bounce.
  elasticity = std::fabs(velocity->y) >= bounceVelocity ? bounciness : 0;

  // 5. Speed limit.
  if (!grabbed) {
    double friction = (footIsOnFloor ? groundFriction : airFriction) * e;
    double vx = velocity->x;
    // Friction brings excess speed down to the walking limit but not below it: 230 with limit 200
    // and friction 20 gives 210, then 200.
    if (vx > walkSpeed) velocity->set_x(std::max(vx - friction, static_cast<double>(walkSpeed)));
    else if (vx < -walkSpeed) velocity->set_x(std::min(vx + friction, static_cast<double>(-walkSpeed)));
  }

  // 6. Dropping through platforms.
  if (stunTimer != 0) {
    fallThru = false;
  } else if (in.downDown && footIsOnFloor) {
    // Holding down on the floor renews the timer each step, so the drop lasts a little beyond the
    // moment the feet leave the platform.
    fallThru = true;
    fallThruTimer = fallThruTime;
  }
  if (!(fallThruTimer > 0)) fallThru = false;

  // 7. Gravity.
  if (!grabbed) velocity->set_y(velocity->y + gravity * e);

  // 8. Jump.
  if (stunTimer == 0) {
    if (footIsOnFloor) {
      if (in.jumpPressed) {
        GlurbSound::play(jumpSound);
        justJumpPressed = true;
        // Not zero, so that a button let go before the first step in the air still counts as a
        // release below.
        jumpHoldingTime = 0.001;
        justJumped = true;
        jumpReleases = 0;
        airTime = 0;
        JumpFunctions::jump(this, e);
        report(PlayerAction::Jump(), false);
      } else {
        JumpFunctions::stop(this, e);
      }
    } else {
      justJumped = false;
      airTime += e;
      justJumpPressed = in.jumpPressed;
      if (in.jumpDown) {
        jumpHoldingTime += e;
      } else if (jumpHoldingTime != 0) {
        // Zeroing the holding time afterwards makes each release count once, however long the
        // button stays up.
        jumpReleases += 1;
        jumpHoldingTime = 0;
      }
      JumpFunctions::jump(this, e);
    }
  }
  if (stunTimer > 0) {
    justJumpPressed = false;
    justJumped = false;
    jumpHoldingTime = 99999;
    jumpReleases = 99999;
    airTime = 99999;
    JumpFunctions::stop(this, e);
  }

  // 9. Attack start.
  if (in.attackPressed && cooldownTimer == 0 && stunTimer == 0) {
    attacking = true;
    stunTimer = stunAttackDuration;
    justAttacked = true;
    turnStunTimer = turnStunAttackDuration;
    cooldownTimer = cooldownDuration;
    report(PlayerAction::Attack(), false);
  }

  // 10. Attack script.
  attackGroup = AttackFunctions::callAttack(attackFunction, e, attackGroup, this);
  // Cleared right after the call, so the attack script sees the start of an attack in one step
  // only.
  justAttacked = false;

  // 11. Report the move.
  report(PlayerAction::Move(get_x(), get_y(), in.left, in.right, in.jumpDown), false);
}

void GlurbCharacter_Local::animationUpdate(double elapsed) {
  realAnimationUpdate(elapsed, input->left, input->right, input->jumpDown);
}

void GlurbCharacter_Local::activateAttractMode() {
  // A new input object takes the place of the player's, whose own mappings stay unchanged.
  auto demo = pm::make<PlayerInputObject>();
  demo->setMappingsID(InputBindDat::UnknownPad(), 0);
  demo->activateAttract(1.0);
  input = demo;
}
