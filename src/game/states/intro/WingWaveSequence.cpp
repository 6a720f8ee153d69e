/*
 * Mixes motion by the engine with motion by hand: velocities and accelerations carry the clouds
 * and wings, while update moves the surfer and tilts the picture in amounts that depend on
 * elapsed. The clock picks the phase: wait, start, flight, tilt, naming the successor, end. Since
 * the tilt adds up small shifts, its total depends on the updates that fall inside its interval; a
 * clock that jumps over part of it leaves the picture lower.
 */
#include "game/states/intro/WingWaveSequence.h"

#include "game/states/intro/IntroAssetPaths.h"
#include "game/states/intro/ThiefSequence.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/math/PmPoint.h"

PM_CLASS_DEF(WingWaveSequence, AnimSequence, "states.WingWaveSequence")

const std::vector<WingWaveSequence::Wing> WingWaveSequence::WINGS = {
    {-8, 24, 0}, {85, -2, -16}, {198, 26, -8}, {-12, 115, 8}, {149, 133, -4},
};

void WingWaveSequence::construct() {
  AnimSequence::construct();
  _bg = image(0, 0, IntroAssetPaths::wing_and_wave_bg__png);
  add(_bg);
  _clouds = {image(147, 145, IntroAssetPaths::cloud_1__png), image(69, 116, IntroAssetPaths::cloud_2__png),
             image(180, 169, IntroAssetPaths::cloud_3__png)};
  for (const auto& cloud : _clouds) {
    cloud->velocity->set(-30, cloud->velocity->y);
    add(cloud);
  }
  // The small wings are copies of one template, which is not kept.
  auto wingTemplate = sheet(0, 0, IntroAssetPaths::opening_wing_glurb_small_83x71__png, 83, 71);
  // Added before the copying, because the first step plays "fly" on the copies.
  wingTemplate->animation->add("fly", {0, 1, 2, 1}, 4, true);
  for (const Wing& w : WINGS) {
    pm::Ref<PmSprite> wing = wingTemplate->clone();
    wing->setPosition(w.x, w.y);
    wing->health = w.extraSpeed;  // read by the first step
    add(wing);
    _smallWings.push_back(wing);
  }
  wingTemplate->destroy();
  _bigWing = sheet(64, 64, IntroAssetPaths::opening_wing_glurb_big_111x93__png, 111, 93);
  _bigWing->animation->add("fly", {0, 1, 2, 1}, 4, true);
  add(_bigWing);
  _surfer = sheet(-60, 380, IntroAssetPaths::surfing_glurb_opening_134x115__png, 134, 115);
  _surfer->animation->add("surf", {0, 1, 2, 3}, 4, true);
  _surfer->animation->play(std::string("surf"));
  add(_surfer);
  _stamps = {timeStampToTime(32, 38), timeStampToTime(33, 50), timeStampToTime(34, 41),
             timeStampToTime(35, 32)};
}

void WingWaveSequence::destroy() {
  // Drops these extra references to the sprites before the base class tears down.
  _clouds.clear();
  _smallWings.clear();
  AnimSequence::destroy();
}

// The drop keeps no speed from call to call; it depends on the length of the step alone. With
// elapsed = 1/60 the surfer moves about 0.83 to the right and 0.11 down.
void WingWaveSequence::animateSea(double elapsed) {
  _surfer->set_x(_surfer->x + 50 * elapsed);
  _surfer->set_y(_surfer->y + 400 * elapsed * elapsed);
}

void WingWaveSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  const auto& s = _stamps;
  if (t < s[0]) return;
  if (_segmentCounter <= 0) {
    set_visible(true);
    _bigWing->animation->play(std::string("fly"));
    _bigWing->velocity->set(44, -1);
    _bigWing->acceleration->set(_bigWing->acceleration->x, -6);
    for (const auto& wing : _smallWings) {
      wing->animation->play(std::string("fly"), false, false, -1);  // a random first frame
      // health carries the extra speed set in construct, so the five wings fly at 35, 19, 27, 43
      // and 31.
      wing->velocity->set(35 + wing->health, -1);
      wing->acceleration->set(wing->acceleration->x, -5);
    }
    ++_segmentCounter;
    return;
  }
  if (t < s[1]) return;
  if (t < s[2]) {
    // The tilt: the whole picture rises, 175 pixels over the interval for each of the two updates
    // a step runs.
    animateSea(elapsed);
    const double d = -175 / (s[2] - s[1]) * elapsed;
    // The cast gives null for an empty slot or a member that is not a PmObject, and the loop skips
    // it.
    for (int32_t i = 0; i < length; ++i)
      if (auto* member = dynamic_cast<PmObject*>(memberAt(i).get())) member->set_y(member->y + d);
    return;
  }
  // Runs once after the tilt. A clock that jumped past the last stamp still comes through here
  // first, so next is set before finished.
  if (_segmentCounter == 1) {
    animateSea(elapsed);
    next = pm::make<ThiefSequence>();
    _segmentCounter = 2;
    return;
  }
  if (t < s[3]) {
    animateSea(elapsed);
    return;
  }
  finished = true;
}
