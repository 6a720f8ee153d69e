#pragma once
// AttackData: one attack definition of the attack file: how a live attack of that name looks, how
// big its hit box is, how it moves, how long it lives, what it does to the glurbs it strikes, its
// grab path and its five event lists. A plain record: the reader fills it once and nothing changes
// it afterwards; every live attack made from it shares its event lists. Events that spawn attacks
// point at definitions of the same table without holding them (a definition may spawn itself).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Object.h"
#include "core/Ref.h"
#include "game/MoveCommand.h"
#include "game/attackEvents/AttackEvent.h"

class AttackData : public pm::Object {
  PM_CLASS(AttackData)
 public:
  using EventList = std::vector<pm::Ref<AttackEvent>>;

  std::string name;
  std::string spriteSheet;
  int32_t spriteWidth = 0;
  std::vector<int32_t> animFrames;
  int32_t animSpeed = 0;
  int32_t width = 0;
  int32_t height = 0;
  int32_t offsetX = 0;
  int32_t offsetY = 0;
  bool isLethal = false;
  bool isAttachedToParent = false;
  bool characterIsParent = false;
  bool inheritsVelocity = false;
  bool collides = false;
  bool slides = false;
  bool dies = false;
  double friction = 0;
  double elasticity = 0;
  int32_t characterOffsetX = 0;
  int32_t characterOffsetY = 0;
  double lifeTime = 0;
  double knockBackX = 0;
  double knockBackY = 0;
  double knockBackCooldown = 0;
  bool knockBackSelf = false;
  double stunTime = 0;
  double interruptTime = 0;
  int32_t gravity = 0;
  int32_t velocityX = 0;
  int32_t velocityY = 0;
  bool isSolid = false;
  bool immovable = false;
  // The grab path; null for an attack that grabs nothing.
  std::shared_ptr<std::vector<pm::Ref<MoveCommand>>> grabEnemy;
  bool offsetEnemyOnHit = false;
  double offsetEnemyX = 0;
  double offsetEnemyY = 0;
  EventList startEvents;
  EventList tickEvents;
  EventList collideEvents;
  EventList deathEvents;
  EventList expireEvents;

  void construct() {}
};
