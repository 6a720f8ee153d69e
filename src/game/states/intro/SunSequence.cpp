/*
 * Drives the scene from eight stamps: update turns back at the first stamp not yet reached, and
 * _segmentCounter marks the one-time steps already done. The flight and the two scalings are
 * handed to tweens, while the star field's position is computed from the clock. Apart from the
 * first, a step ends its call, so a late clock catches up step by step. The music step also sets
 * the static flag _musicStarted on IntroAnimationState.
 */
#include "game/states/intro/SunSequence.h"

#include "game/GlurbSound.h"
#include "game/states/IntroAnimationState.h"
#include "game/states/intro/IntroAssetPaths.h"
#include "game/states/intro/JungleSequence.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/tweens/misc/VarTween.h"
#include "pebblemint/tweens/motion/QuadPath.h"

PM_CLASS_DEF(SunSequence, AnimSequence, "states.SunSequence")

const std::vector<std::pair<double, double>> SunSequence::SUN_PATH = {
    {160, 90}, {254, 180}, {306, 41}, {306, -73}, {112, -21}, {205, 150}, {411, 93},
    {58, 175}, {15, 71},   {84, 5},   {107, 72},  {109, 114}, {148, 121}, {185, 119},
    {207, 77}, {233, 52},  {262, 57}, {306, 61},  {360, 100},
};

// The pieces meet at their ends, so the sun does not jump: r = 4 gives 4, r = 5 gives 5.75 from
// either formula, and r = 6 gives 6. In between, r = 4.5 already gives 4.875 parts of the way.
double SunSequence::sunEase(double p) {
  const double r = 8.2 * p;
  if (r < 4 || r > 6) return p;
  if (r < 5) return (1.75 * r - 3) / 8.2;
  return (0.25 * r + 4.5) / 8.2;
}

void SunSequence::construct() {
  AnimSequence::construct();
  _spaceBG = image(0, 0, IntroAssetPaths::stars_background__png);
  add(_spaceBG);
  // The offset first: loading keeps it, so the position marks the centre of the 83-pixel frame.
  _sunSprite = pm::make<PmSprite>(160, 90);
  _sunSprite->offset->set(42, 42);
  _sunSprite->loadGraphic(pm::Dynamic(IntroAssetPaths::opening_sun_83x83__png), true, 83, 83);
  add(_sunSprite);
  _bigRivid = image(110, 25, IntroAssetPaths::big_rivid_sprite__png);
  add(_bigRivid);
  _bigSun = image(85, 15, IntroAssetPaths::big_sun__png);
  add(_bigSun);
  _sunSprite->animation->add("arise", frameRange(0, 11), 10, false);
  // Both big sprites wait hidden until the step at stamp 5 swaps them in for the small sun.
  _bigRivid->set_visible(false);
  _bigSun->set_visible(false);
  _stamps = {0,
             timeStampToTime(1, 0),
             timeStampToTime(1, 25),
             timeStampToTime(1, 50),
             timeStampToTime(2, 21),
             timeStampToTime(3, 43),
             timeStampToTime(5, 4),
             timeStampToTime(5, 9)};
}

void SunSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  const auto& s = _stamps;
  // The first step lets the same call go on to the later stamps.
  if (t >= s[0] && _segmentCounter <= 0) {
    set_visible(true);
    _segmentCounter = 1;
  }
  if (t < s[1]) return;
  if (_segmentCounter <= 1) {
    GlurbSound::playStreamedMusic(MUSIC, 1, false);
    IntroAnimationState::_musicStarted = true;
    _sunSprite->animation->play(std::string("arise"));
    _segmentCounter = 2;
    return;
  }
  if (t < s[2]) return;
  if (_segmentCounter == 2) {
    // The path needs an odd number of points: 19 make nine curves, each starting where the one
    // before it ended.
    std::vector<PmPoint*> points;
    for (const auto& p : SUN_PATH) points.push_back(PmPoint::get(p.first, p.second));
    keepTween(PmTween::quadPath(_sunSprite.get(), points, 2.2, true, PmTweenOptions(&SunSequence::sunEase)));
    // Each point taken with get is given back with put, after the tween has been built from them.
    for (PmPoint* p : points) p->put();
    _segmentCounter = 3;
    return;
  }
  if (t < s[3]) return;
  if (_segmentCounter == 3) {
    // Frame 12 lies just past the "arise" range of 0 to 11, so it is set by hand; the path tween
    // goes on meanwhile.
    _sunSprite->animation->set_frameIndex(12);
    _segmentCounter = 4;
    return;
  }
  if (t < s[4]) return;
  if (t < s[5]) {
    // Halfway between the two stamps the field stands at -259; the step below then sets -518
    // exactly.
    _spaceBG->set_x(-518 * (t - s[4]) / (s[5] - s[4]));
    return;
  }
  if (_segmentCounter == 4) {
    _spaceBG->set_x(-518);
    _sunSprite->set_visible(false);
    _bigRivid->set_visible(true);
    _bigSun->set_visible(true);
    keepTween(PmTween::tween(_bigRivid->scale, VarTween::values({{"x", 4}, {"y", 4}}), 1.45));
    keepTween(PmTween::tween(_bigSun->scale, VarTween::values({{"x", 0.25}, {"y", 0.25}}), 1.45));
    _segmentCounter = 5;
    return;
  }
  if (t < s[6]) return;
  if (_segmentCounter == 5) {
    next = pm::make<JungleSequence>();
    if (PmG::camera) PmG::camera->fade(0xFFFFFFFF, 7.0 / 60, false);
    _segmentCounter = 6;
    return;
  }
  if (t > s[7]) finished = true;
}
