/*
 * Launches three sprites with a starting speed and a downward pull and leaves their flight to the
 * sprites' own motion. update() does not set positions; it watches the vertical speed to change
 * pose and pull, and uses the clock only for the start and the end.
 */
#include "game/states/intro/JumpSequence.h"

#include "game/states/intro/IntroAssetPaths.h"
#include "game/states/intro/TeleSequence.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/math/PmPoint.h"

PM_CLASS_DEF(JumpSequence, AnimSequence, "states.JumpSequence")

void JumpSequence::construct() {
  AnimSequence::construct();
  _bg = image(0, 0, IntroAssetPaths::glurb_jump_opening_bg__png);
  add(_bg);
  // Adds the sprite to the scene and also returns it, because update() needs the three by name.
  // Under a constant pull the rise is vy * vy / (2 * ay): for `_lightning` 900 * 900 / 900 = 900
  // pixels, from y 915 to about 15.
  auto jumper = [this](double x, double y, const std::string& path, int32_t w, int32_t h, double vx,
                       double vy, double ay) {
    auto sprite = sheet(x, y, path, w, h);
    sprite->animation->set_frameIndex(1);  // rising
    add(sprite);
    sprite->velocity->set(vx, vy);
    sprite->acceleration->set(0, ay);
    return sprite;
  };
  _bunny = jumper(90, 428, IntroAssetPaths::bunny_opening_jump_80x92__png, 80, 92, 15, -396, 180);
  _lightning = jumper(255, 915, IntroAssetPaths::lightning_opening_jump_76x79__png, 76, 79, -15, -900, 450);
  _puddle = jumper(-10, 1260, IntroAssetPaths::puddle_opening_jump_92x98__png, 92, 98, 15, -1000, 400);
  _stamps = {timeStampToTime(13, 19), timeStampToTime(14, 27)};
}

void JumpSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  const auto& s = _stamps;
  if (t < s[0]) return;
  if (_segmentCounter <= 0) {
    set_visible(true);
    next = pm::make<TeleSequence>();
    ++_segmentCounter;
    return;
  }
  if (t < s[1]) {
    // Past its apex a jumper shows its falling frame and falls with a weaker pull.
    for (PmSprite* jumper : {_bunny.get(), _lightning.get(), _puddle.get()}) {
      // Negative speed is upward, so 0 already counts as falling. Repeating this on later calls
      // sets the same values again and needs no flag.
      if (jumper->velocity->y >= 0) {
        jumper->animation->set_frameIndex(0);
        jumper->acceleration->set(jumper->acceleration->x, 150);
      }
    }
    return;
  }
  if (t > s[1]) finished = true;
}
