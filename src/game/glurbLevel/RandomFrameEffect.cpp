/*
 * Works as a two-flag state machine: an inactive update arms the random pick, and the first active
 * update uses it up.
 */
#include "game/glurbLevel/RandomFrameEffect.h"

#include "pebblemint/PmSprite.h"
#include "pebblemint/animation/PmAnimationController.h"

PM_CLASS_DEF(RandomFrameEffect, pm::Object, "glurbLevel.RandomFrameEffect")

void RandomFrameEffect::construct(bool freeze) {
  pm::Object::construct();
  freezeFrame = freeze;
}

void RandomFrameEffect::update(PmSprite* sprite, double) {
  if (!sprite->animation) return;
  if (!active) {
    sprite->animation->play(std::string("default"));
    // A stop() and start() between two updates draw no new frame, since only an inactive update
    // arms the pick again.
    justActivated = true;
  } else if (justActivated) {
    sprite->animation->randomFrame();
    if (freezeFrame) sprite->animation->stop();
    justActivated = false;
  }
}
