#pragma once
// Attack: one live attack of a glurb, a hit box drawn from its definition's sheet. Attacks are
// never made directly: a script or an event recycles one from the owner's attack group, `ready`s
// it with a parent (the glurb or the attack it is thrown from) and the owner, then `set`s it from a
// definition (`Attack::spawn` does the three). From then on the group updates it each step: it
// follows its parent or flies free (gravity, friction on surfaces), runs its grab path, ticks, and
// expires when its lifetime runs out. The match's collision passes call `killChararacter` for each
// glurb it overlaps (knock-out, push, grab, interrupt) and `collideKill` when it strikes ground.
// Expiry, ground and a struck glurb fire the expire, collide or death events before the kill.
//
// The attack carries its parent's engine `ID`, which is the owner glurb's player index, so an
// attack thrown from an attack still belongs to the glurb: it never hits its own glurb. Its engine
// `health` is a marker for the scripts: 10 after `ready`, 1 after `set`.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/AttackData.h"
#include "game/MoveCommand.h"
#include "pebblemint/PmSprite.h"

class GlurbCharacter;
class PmTypedGroup;

class Attack : public PmSprite {
  PM_CLASS(Attack)
 public:
  // Seconds between ticks before each tick's random shortening (to half at most).
  static constexpr double TICKLENGTH = 0.06667;

  std::string name;
  bool isLethal = false;
  // The glurb or attack this attack was launched from (a back-reference: the match's groups keep
  // both alive for the whole match).
  PmSprite* parent = nullptr;
  // The attack moves with its parent and dies when its owner is interrupted.
  bool isAttachedToParent = false;
  bool characterIsParent = false;
  bool inheritsVelocity = false;
  double gravity = 0;
  // The touching flags of the last step in which the attack touched anything.
  int32_t lastTouched = 0;
  bool collides = false;
  bool slides = false;
  bool dies = false;
  double friction = 0;
  int32_t characterOffsetX = 0;
  int32_t characterOffsetY = 0;
  double lifeTime = 0;
  double knockBackX = 0;
  double knockBackY = 0;
  double knockBackCooldown = 0;
  bool knockBackSelf = false;
  double stunTime = 0;
  double interruptTime = 0;
  // The owner (a back-reference: the owner's attack group holds the attack).
  GlurbCharacter* character = nullptr;
  // Glurbs stand on it and other glurbs' attacks collide with it.
  bool isSolid = false;
  // The attack's own copies of its grab path, first one current.
  std::vector<pm::Ref<MoveCommand>> grabCommandList;
  bool offsetEnemyOnHit = false;
  double offsetEnemyX = 0;
  double offsetEnemyY = 0;
  // The definition (kept alive for its event lists).
  pm::Ref<AttackData> data;
  double tickTimer = 0;
  // Glurbs this attack holds (back-references: the match holds the glurbs).
  std::vector<GlurbCharacter*> grabbedCharacters;

  void construct(double x = 0, double y = 0);
  void destroy() override;

  // Recycles an attack from the group, readies it with the parent and the owner and sets it from
  // the definition; the new attack, or null (nothing recycled) without a definition.
  static Attack* spawn(PmTypedGroup* group, PmSprite* parent, GlurbCharacter* owner, AttackData* definition);
  // The same from the owner's attack group.
  static Attack* spawn(GlurbCharacter* owner, PmSprite* parent, AttackData* definition);

  // Prepares a recycled attack: alive at the parent's position, at rest, the parent's facing and ID.
  void ready(PmSprite* parent, GlurbCharacter* character);
  // Gives it a definition (which must not be null): look, box, values, grab path, placement beside
  // its parent, start velocity; then fires the start events.
  void set(AttackData* definition);
  void update(double elapsed) override;
  void kill() override;

  // The attack touches the glurb (the match's attack-against-glurb pass, with its step's time).
  void killChararacter(GlurbCharacter* target, double elapsed);
  void applyKnockback(GlurbCharacter* target, double elapsed);
  // Pushes the glurb out of the attack without moving the attack.
  void applyColision(GlurbCharacter* target);
  // Takes hold of a glurb (an attack with a grab path).
  void grab(GlurbCharacter* target);
  // Fire the collide, death or expire events, then kill.
  void collideKill();
  void dieKill(GlurbCharacter* target);
  void expireKill();

 private:
  void fire(const AttackData::EventList& events, GlurbCharacter* other);
  // One step of the grab path (the attack has commands).
  void grabStep(double elapsed);
  // The glurb's bottom centre on the attack's point.
  void placeOnPoint(GlurbCharacter* target);
};
