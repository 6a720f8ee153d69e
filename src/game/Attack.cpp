#include "game/Attack.h"

#include <algorithm>
#include <cmath>

#include "core/Error.h"
#include "game/GlurbCharacter.h"
#include "game/MoveCommand.h"
#include "game/attackEvents/AttackEvent.h"
#include "pebblemint/PmG.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(Attack, PmSprite, "Attack")

void Attack::construct(double px, double py) {
  PmSprite::construct(px, py);
  tickTimer = 0;
}

void Attack::destroy() {
  parent = nullptr;
  character = nullptr;
  grabbedCharacters.clear();
  grabCommandList.clear();
  data = nullptr;
  PmSprite::destroy();
}

Attack* Attack::spawn(PmTypedGroup* group, PmSprite* from, GlurbCharacter* owner, AttackData* definition) {
  if (!definition) return nullptr;
  auto a = group->recycleAs<Attack>();
  a->ready(from, owner);
  a->set(definition);
  return a.get();
}

Attack* Attack::spawn(GlurbCharacter* owner, PmSprite* from, AttackData* definition) {
  return spawn(owner->attackGroup.get(), from, owner, definition);
}

void Attack::ready(PmSprite* from, GlurbCharacter* owner) {
  reset(from->x, from->y);
  set_solid(true);
  set_visible(true);
  parent = from;
  set_flipX(from->flipX);
  set_flipY(false);
  health = 10;
  ID = from->ID;
  lastTouched = 0;
  character = owner;
  grabbedCharacters.clear();
  grabCommandList.clear();
}

void Attack::set(AttackData* d) {
  if (!d) throw pm::Error("an attack needs a definition");
  pm::Ref<AttackData> definition(d);
  name = d->name;
  loadGraphic(pm::Dynamic(d->spriteSheet), true, d->spriteWidth, d->spriteWidth);
  animation->add("attack", d->animFrames, d->animSpeed, true);
  animation->play(std::string("attack"));
  set_width(d->width);
  set_height(d->height);
  offset->set(d->offsetX, d->offsetY);
  health = 1;

  isLethal = d->isLethal;
  isAttachedToParent = d->isAttachedToParent;
  characterIsParent = d->characterIsParent;
  if (characterIsParent) parent = character;
  inheritsVelocity = d->inheritsVelocity;
  collides = d->collides;
  slides = d->slides;
  friction = d->friction;
  elasticity = d->elasticity;
  dies = d->dies;
  characterOffsetX = d->characterOffsetX;
  characterOffsetY = d->characterOffsetY;
  lifeTime = d->lifeTime;
  knockBackX = d->knockBackX;
  knockBackY = d->knockBackY;
  knockBackCooldown = d->knockBackCooldown;
  knockBackSelf = d->knockBackSelf;
  stunTime = d->stunTime;
  interruptTime = d->interruptTime;
  gravity = d->gravity;
  acceleration->set_y(gravity);
  set_flipX(parent->flipX);
  offsetEnemyOnHit = d->offsetEnemyOnHit;
  offsetEnemyX = d->offsetEnemyX;
  offsetEnemyY = d->offsetEnemyY;
  isSolid = d->isSolid;
  set_immovable(d->immovable);
  data = definition;
  tickTimer = 0;

  grabCommandList.clear();
  if (d->grabEnemy && !d->grabEnemy->empty()) {
    for (const auto& c : *d->grabEnemy) {
      auto copy = pm::make<MoveCommand>(0, c->xSpeed, c->ySpeed, c->initialTime, c->xAccel, c->yAccel, c->xMode,
                                        c->yMode, c->flipYCharacter);
      copy->flipX = flipX;
      grabCommandList.push_back(copy);
    }
    // A grab pushes and knocks out only when its path ends.
    MoveCommand* last = grabCommandList.back().get();
    last->endLaunch->set(knockBackX, knockBackY);
    knockBackX = 0;
    knockBackY = 0;
    if (isLethal) {
      last->killAtEnd = true;
      isLethal = false;
    }
  }

  if (inheritsVelocity) velocity->copyFrom(parent->velocity);

  if (flipX) {
    set_x(parent->x - width - characterOffsetX + 1);
    velocity->set_x(velocity->x - d->velocityX);
    offset->set_x(frameWidth - width - offset->x);  // the hit box mirrored in the frame
  } else {
    set_x(parent->x + parent->width + characterOffsetX);
    velocity->set_x(velocity->x + d->velocityX);
  }
  set_y(parent->y + characterOffsetY);
  velocity->set_y(velocity->y + d->velocityY);

  fire(definition->startEvents, nullptr);
}

void Attack::fire(const AttackData::EventList& events, GlurbCharacter* other) {
  for (const auto& e : events) e->trigger(character, this, other);
}

void Attack::update(double elapsed) {
  auto guard = pm::self(this);
  if (character && character->isRespawning && parent == character) kill();
  if (touching != NONE) lastTouched = touching;

  bool parentAlive = parent && parent->exists && parent->alive;
  if (!grabCommandList.empty()) {
    grabStep(elapsed);
  } else if (isAttachedToParent && parentAlive) {
    set_flipX(parent->flipX);
    set_x(flipX ? parent->x - width - characterOffsetX : parent->x + parent->width + characterOffsetX);
    set_y(parent->y + characterOffsetY);
    velocity->set(0, 0);
  } else {
    bool resting = (velocity->x == 0 && (lastTouched & DOWN) != 0) || (touching & DOWN) != 0;
    if (!resting && gravity != 0) acceleration->set_y(gravity);
    if (touching != NONE) {
      double f = elapsed * friction;
      double vx = velocity->x;
      if (f >= std::fabs(vx)) velocity->set_x(vx * 0.5);
      else velocity->set_x(vx >= 0 ? vx - f : vx + f);
    }
  }

  lifeTime -= elapsed;
  if (lifeTime <= 0) expireKill();

  animation->play(std::string("attack"));

  tickTimer += elapsed;
  while (tickTimer >= TICKLENGTH) {
    tickTimer -= PmG::random->float_(0.5, 1) * TICKLENGTH;
    if (data) fire(pm::Ref<AttackData>(data)->tickEvents, nullptr);
  }

  PmSprite::update(elapsed);

  if (isAttachedToParent && grabCommandList.empty() && parent && parent->exists && parent->alive)
    velocity->copyFrom(parent->velocity);
}

void Attack::grabStep(double elapsed) {
  pm::Ref<MoveCommand> c = grabCommandList.front();
  lifeTime = 1;
  c->lifeTime -= elapsed;
  bool ownerTravels = isAttachedToParent && character && parent == character;
  if (c->lifeTime > 0) {
    pm::Ref<PmPoint> v = c->getSpeed();
    velocity->set(v->x, v->y);
    if (ownerTravels && character->alive) {
      character->velocity->set(v->x, v->y);
      character->stunTimer = c->lifeTime;
      character->set_flipY(c->flipYCharacter);
    }
    for (size_t i = 0; i < grabbedCharacters.size();) {
      GlurbCharacter* g = grabbedCharacters[i];
      if (!g->isBeingGrabbed) {
        grabbedCharacters.erase(grabbedCharacters.begin() + static_cast<std::ptrdiff_t>(i));
        continue;
      }
      g->velocity->set(v->x, v->y);
      g->stunTimer = c->lifeTime;
      g->set_flipY(c->flipYCharacter);
      ++i;
    }
    return;
  }
  if (grabCommandList.size() == 1) {
    // The release: the held glurbs are launched with the knock-back the attack carried (mirrored
    // like a push when the attack faces left), and a lethal grab knocks them out now.
    double launchX = c->flipX ? -c->endLaunch->x : c->endLaunch->x;
    std::vector<GlurbCharacter*> held = grabbedCharacters;
    for (GlurbCharacter* g : held) {
      if (!g->alive) continue;
      g->set_flipY(false);
      g->velocity->set(launchX, c->endLaunch->y);
      if (c->killAtEnd && g->hit(ID) && character && character->alive) character->scoreKill(g);
    }
    if (ownerTravels && character->alive) {
      character->stunTimer = 0;
      character->set_flipY(false);
    }
    lifeTime = 0;
  }
  grabCommandList.erase(grabCommandList.begin());
}

void Attack::kill() {
  for (GlurbCharacter* g : grabbedCharacters) g->isBeingGrabbed = false;
  if (!grabbedCharacters.empty() && character) character->isGrabbing = false;
  PmSprite::kill();
}

void Attack::killChararacter(GlurbCharacter* target, double elapsed) {
  if (!target || !target->alive || target->isRespawning) return;
  auto guard = pm::self(this);
  if (ID == target->ID || target->invincibilityTimer != 0) {
    if (knockBackSelf && target->knockbackInvulnTimer == 0) applyKnockback(target, elapsed);
  } else {
    if (!grabCommandList.empty()) {
      grab(target);
      if (offsetEnemyOnHit) placeOnPoint(target);
    } else if (isLethal) {
      target->velocity->set(target->velocity->x + velocity->x * 0.5, target->velocity->y + velocity->y * 0.5);
      if (target->hit(ID) && character) character->scoreKill(target);
    } else if (target->knockbackInvulnTimer == 0) {
      applyKnockback(target, elapsed);
    }
    target->interruptTimer = std::max(target->interruptTimer, interruptTime);
    if (dies) dieKill(target);
  }
  if (isSolid) {
    applyColision(target);
    target->checkSquish(this);
  }
}

void Attack::applyKnockback(GlurbCharacter* target, double elapsed) {
  if (target->isGrabbing || target->isBeingGrabbed) return;
  double factor = knockBackCooldown != 0 ? 1 : elapsed;
  target->stunTimer = std::max(target->stunTimer, stunTime);
  target->knockbackInvulnTimer = std::max(target->knockbackInvulnTimer, knockBackCooldown);
  double kx = flipX ? -knockBackX : knockBackX;
  target->velocity->set(target->velocity->x + kx * factor, target->velocity->y + knockBackY * factor);
  if (offsetEnemyOnHit) placeOnPoint(target);
}

void Attack::placeOnPoint(GlurbCharacter* target) {
  target->setPosition(x + offsetEnemyX - target->width / 2, y + offsetEnemyY - target->height);
}

void Attack::applyColision(GlurbCharacter* target) {
  bool was = immovable;
  set_immovable(true);
  PmObject::separate(target, this);
  set_immovable(was);
}

void Attack::grab(GlurbCharacter* target) {
  if (target->isBeingGrabbed) return;  // held here already, or by another attack
  if (std::find(grabbedCharacters.begin(), grabbedCharacters.end(), target) != grabbedCharacters.end()) return;
  grabbedCharacters.push_back(target);
  target->isBeingGrabbed = true;
  if (isAttachedToParent && character && parent == character) character->isGrabbing = true;
}

void Attack::collideKill() {
  auto guard = pm::self(this);
  if (data) fire(pm::Ref<AttackData>(data)->collideEvents, nullptr);
  kill();
}

void Attack::dieKill(GlurbCharacter* target) {
  auto guard = pm::self(this);
  if (data) fire(pm::Ref<AttackData>(data)->deathEvents, target);
  kill();
}

void Attack::expireKill() {
  auto guard = pm::self(this);
  if (data) fire(pm::Ref<AttackData>(data)->expireEvents, nullptr);
  kill();
}
