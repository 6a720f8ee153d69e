#pragma once
// GlurbCharacter: the glurb a player controls in a match: a sprite with its own physics values,
// timers, jump and attack state, stock (`health`), score, head-up display pieces, live attacks
// and particles. Its engine `ID` is the player index.
//
// The match makes one per player, of one of two kinds: the local glurb (GlurbCharacter_Local),
// driven by a player at this machine, or the remote one, driven by another machine's reports; the
// kinds supply `movementUpdate` and `animationUpdate` (the base raises "Not Implemented").
// This class gives what both share:
// - set-up and `SetCharacter`, which makes the glurb into one roster entry (sheet, hit box,
//   physics, fourteen animations, sounds, fresh attack-script memory, invincibility bubble);
// - the step (`update`): timers, interruption, floor test through the foot box, landing with
//   dust, the kind's movement and animation, the tag, bubble and stun effect, a running switch,
//   the off-screen rescue; `realAnimationUpdate` picks the animation and throws the walk and
//   skid dust;
// - knock-outs: `hit` (particle burst, time punch, shake, the fall, the match's signal, label),
//   `scoreKill`, the ghost phase (`startRespawn`, `respawnUpdate`, `spawn`), `interrupt`;
// - switching glurbs with a 0.33 s cross-fade (`SwitchCharacter`, `RushSwap`);
// - the score label and score box (`initScoreBox`, `setScoreLabel`, `set_score`).
//
// The glurb's companions (tag, labels, bubble, stun effect, foot box, attack group, particles) are
// members of the match's groups, which update and draw them; the glurb draws only itself, its
// switch picture and its ghosts. Main thread only.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/CharacterData.h"
#include "game/GameSettings.h"
#include "game/GlurbArg.h"
#include "game/LabelSize.h"
#include "game/enums/GameMode.h"
#include "pebblemint/PmSprite.h"

class Attack;
class CharacterDataMap;
class GameState;
class PlayerAction;
#include "game/GlurbMemory.h"
class GlurbParticle;
#include "game/GlurbStats.h"
#include "game/Hitbox.h"
#include "game/JigglySprite.h"
#include "game/JigglyText.h"
#include "pebblemint/sound/PmSound.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/group/PmTypedGroup.h"

class GlurbCharacter : public PmSprite {
  PM_CLASS(GlurbCharacter)
 public:
  static constexpr double SKIDPARTICLERATE = 25;
  static constexpr double RUNPARTICLERATE = 15;
  static constexpr double fallThruTime = 0.2;
  static constexpr double respawnDuration = 2;
  // Length of the cross-fade of a switch of glurbs.
  static constexpr double switchDuration = 0.33;
  // The big score label's y over a ghost or trophy icon (which fill their box to the top, unlike
  // the glurb icons): four pixels higher, clear of the icon.
  static constexpr double LIFTED_LABEL_Y = 13;

  // The match this glurb plays in (a back-reference: the match owns the glurb).
  GameState* gameState = nullptr;
  CharacterDataMap* charMap = nullptr;
  pm::Ref<GameSettings> settings;
  GameMode gameMode = GameMode::Elimination;
  // The roster indices this player brings; null in a glurb of another machine.
  std::shared_ptr<std::vector<int32_t>> charList;
  int32_t currentChar = 0;
  int32_t icon = 0;
  int32_t particleColor = 0;
  double sprOffsetX = 0;
  double sprOffsetY = 0;
  int32_t score = 0;
  // Online: the machine this glurb's player sat at left the match, and the match killed the glurb
  // there (GameState::onNetDisconnect). It is out of the match: no win rule counts it among the
  // players still in, whatever its stock says. `stockAtLeave` is its stock just before the kill,
  // less the Glurb Rush hand-overs made before the leave that this machine took only after it
  // (GlurbCharacter_Remote).
  bool leftMatch = false;
  double stockAtLeave = 0;
  std::vector<pm::Ref<GlurbStats>> stats;
  GameSettings::SwitchFunction switchFunction = nullptr;
  pm::Ref<PmSprite> switchSprite;
  std::function<void(double)> switchUpdate;
  pm::Ref<PmText> textBox;
  pm::Ref<JigglyText> scoreLabel;
  pm::Ref<JigglyText> secondaryLabel;
  pm::Ref<JigglySprite> scoreIcon;
  LabelSize labelSize = LabelSize::Big;
  pm::Ref<PmSprite> invincibilityBubble;
  pm::Ref<PmSprite> stunEffect;
  pm::Ref<PmSprite> ghostL;
  pm::Ref<PmSprite> ghostR;
  std::string ghostPng;
  int32_t ghostWidth = 0;
  pm::Ref<PmTypedGroup> attackGroup;
  pm::Ref<PmTypedGroup> particles;
  double skidParticleBuffer = 0;
  double runParticleBuffer = 0;
  pm::Ref<Hitbox> footBox;
  bool footIsOnFloor = false;
  bool isLanded = false;
  double squishedLeft = 1;
  double squishedRight = 1;
  bool fallThru = false;
  double fallThruTimer = 0;
  bool justJumped = false;
  bool justJumpPressed = false;
  int32_t jumpReleases = 9999;
  double jumpHoldingTime = 9999;
  double airTime = 9999;
  double airControlMultiplier = 0;
  int32_t walkAccel = 0;
  int32_t walkSpeed = 0;
  int32_t gravity = 0;
  int32_t airFriction = 0;
  int32_t groundFriction = 0;
  double bounceVelocity = 0;
  double bounciness = 0;
  int32_t freefallVelocity = 0;
  bool isBeingGrabbed = false;
  bool isGrabbing = false;
  double deathX = 0;
  double deathY = 0;
  double respawnX = 0;
  double respawnY = 0;
  bool isRespawning = false;
  bool waitToRespawn = false;
  double dancing = 0;
  double skidding = 0;
  double danceLength = 0;
  double stunTimer = 0;
  double stunAttackDuration = 0;
  double interruptTimer = 0;
  double turnStunTimer = 0;
  double turnStunAttackDuration = 0;
  double cooldownTimer = 0;
  double cooldownDuration = 0;
  double knockbackInvulnTimer = 0;
  double invincibilityTimer = 0;
  double landDuration = 0.1;
  double landTimer = 0;
  double respawnTimer = 0;
  bool preAttacking = false;
  double preAttackTimer = 0;
  double preAttackDuration = 0;
  bool attacking = false;
  double attackTimer = 0;
  double attackDuration = 0;
  bool justAttacked = false;
  double utilityTimer = 0;
  std::string attackFunction;
  std::string jumpFunction;
  std::shared_ptr<GlurbArgMap> attackArguments;
  std::shared_ptr<GlurbArgMap> jumpArguments;
  pm::Ref<GlurbMemory> attackMem;
  std::string jumpSound;
  std::string jumpSecondSound;
  std::string landSound;
  std::string skidSound;
  std::map<std::string, std::string> attackSounds;
  std::map<std::string, pm::Ref<PmSound>> playedSounds;

  // x, y: the top-left corner; the player index; the match settings and the match.
  void construct(double x, double y, int32_t playerIndex, const pm::Ref<GameSettings>& settings,
                 GameState* gameState);

  // Engine operations.
  void destroy() override;
  void kill() override;
  void update(double elapsed) override;
  void draw() override;

  // The glurb's own operations, overridden by the kinds.
  virtual int32_t set_score(int32_t value);
  virtual bool hit(int32_t attacker);
  virtual void scoreKill(GlurbCharacter* victim);
  virtual void SwitchCharacter(int32_t index);
  virtual void respawnUpdate(double elapsed);
  virtual void movementUpdate(double elapsed);
  virtual void animationUpdate(double elapsed);
  virtual void activateAttractMode() {}
  // A player action reported by another machine for this glurb, with the sender's time stamp; only
  // the remote kind replays them (GlurbCharacter_Remote). True when the action was applied.
  virtual bool recieveAction(const PlayerAction& /*action*/, double /*time*/) { return false; }
  // The glurb's machine left the match: it is marked so (`leftMatch`, `stockAtLeave`; traced once)
  // and killed.
  void leaveMatch();
  // Called by the match every step once the glurb's machine left the match (`leftMatch`): the
  // glurb is dead and no longer updated. A glurb of another machine takes there the reports its
  // machine sent before it left that were still waiting for their turn; others have none.
  virtual void settleAfterLeave(double /*elapsed*/) {}

  // Score box (built once at construction; the match adds its pieces to its display).
  void initScoreBox();
  void setScoreLabel(int32_t value, bool jiggle = false);

  // Step helpers.
  void CheckOffscreen();
  void realAnimationUpdate(double elapsed, bool left, bool right, bool jump);
  void checkSquish(PmObject* obj);

  // Knock-outs.
  void interrupt();
  bool recursiveAttackKill(Attack* attack);
  void startRespawn();
  void spawn();

  void RushSwap(int32_t index);
  void SetCharacter(CharacterData* data);

  int32_t getPlayerColor() const { return choosePlayerColor(ID); }
  static int32_t choosePlayerColor(int32_t n);
  // The outline of a text in a player's colour: black, or white for the dark colours (deep blue,
  // purple), whichever stands out more from the colour (and so from any stage behind it).
  static uint32_t outlineForPlayerColor(uint32_t color);
  // The outline of the label floating over a glurb: a dark shade of the player's colour, or a
  // pale tint of it for the dark colours.
  static uint32_t tagBorderForPlayerColor(uint32_t color);

  // The statistics record of a roster index.
  GlurbStats* statsOf(int32_t rosterIndex) const;
  // The player tag: "P" and the player number ("P1" for player index 0).
  std::string tag() const;

 protected:
  // The knock-out effects of `hit`, counting the fall on the record of `struckChar`.
  bool hitEffects(int32_t attacker, int32_t struckChar);

 private:
  // Whether the attack hangs on this glurb through an unbroken chain of attached, living attacks.
  bool hangsOnThis(Attack* attack) const;
  // One particle from the group, set up; the draws of PmG.random are made by the caller in order.
  GlurbParticle* particle(double lifetime, int32_t color, int32_t size, double x, double y, double vx, double vy,
                          double gravity);
  void skid(double elapsed, bool towardsRight);
  void walk(double elapsed, bool left);
};
