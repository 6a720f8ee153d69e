#pragma once
// GlurbCharacter_Local: the glurb of a player at this machine. Each step it refreshes the player's
// input object and turns it into walking (acceleration, friction above walking speed, air
// control), dropping through platforms, gravity, jumps (through the roster's jump script),
// switching glurbs (through the mode's switch policy) and attack starts (through the roster's
// attack script). It applies the game mode's knock-out rules when hit (stock, elimination, next
// glurb, the MonoBattle wait, the GlurbRush hand-over) and glides from its death point to its
// respawn point as a ghost.
//
// While online play runs it reports what it does to the other machines through the game's
// transport, as player actions under its player index: a Move at the end of every movement step,
// Jump, Attack and SwapChar (sent at once, may be lost), Hit, Die and Score (reliable). The remote
// glurb on the other machines replays them. Offline the reports are dropped by the transport.
#include <cstdint>

#include "core/Ref.h"
#include "game/GlurbCharacter.h"

class PlayerAction;
class PlayerInputObject;

class GlurbCharacter_Local : public GlurbCharacter {
  PM_CLASS(GlurbCharacter_Local)
 public:
  pm::Ref<PlayerInputObject> input;
  // GlurbRush: this glurb scored and moves on to its next glurb once it is free.
  bool swapWhenReady = false;

  void construct(double x, double y, int32_t playerIndex, const pm::Ref<PlayerInputObject>& input,
                 const pm::Ref<GameSettings>& settings, GameState* gameState);

  void update(double elapsed) override;
  int32_t set_score(int32_t value) override;
  bool hit(int32_t attacker) override;
  void scoreKill(GlurbCharacter* victim) override;
  void SwitchCharacter(int32_t index) override;
  void respawnUpdate(double elapsed) override;
  void movementUpdate(double elapsed) override;
  void animationUpdate(double elapsed) override;
  void activateAttractMode() override;

  // Moves the first glurb of the list to its end; the new first becomes `currentChar`.
  void cycleChar();

 private:
  void report(const PlayerAction& action, bool reliable);
};
