#include "game/Attack.h"

PM_CLASS_DEF(Attack, PmSprite, "Attack")

void Attack::destroy() {
  parent = nullptr;
  PmSprite::destroy();
}
