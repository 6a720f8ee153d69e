/*
 * Makes the owner's current animation jump to a random frame, and does nothing if the sprite, its
 * controller or the animation is absent.
 */
#include "game/glurbLevel/RandomAnimProgressAction.h"

#include "game/glurbLevel/ILevelObject.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/animation/PmAnimation.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(RandomAnimProgressAction, pm::Object, "glurbLevel.RandomAnimProgressAction")

void RandomAnimProgressAction::construct() {
  pm::Object::construct();
}

void RandomAnimProgressAction::trigger(ILevelObject* parent) {
  PmSprite* s = parent->getSprite();
  if (!s || !s->animation) return;
  // The -1 is no real index; it asks the animation to pick a random frame.
  if (PmAnimation* a = s->animation->get_curAnim()) a->set_curFrame(-1);
}
