/*
 * Runs the scene from one clock. construct builds the sprites and a table of five stamps; update
 * compares _internalTimer with the stamps and sets the sun, beetle and wipe straight from the time
 * between them. _segmentCounter remembers which one-time steps have run. A step returns as soon as
 * it is done, so a clock that skipped several stamps catches up one step per call, in order. The
 * successor is stored in next a step before finished can be set.
 */
#include "game/states/intro/JungleSequence.h"

#include <algorithm>

#include "game/states/intro/ComicSequence.h"
#include "game/states/intro/IntroAssetPaths.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(JungleSequence, AnimSequence, "states.JungleSequence")

const std::vector<JungleSequence::Firefly> JungleSequence::FIREFLIES = {
    {0, 115, 122}, {0, 238, 116}, {1, 96, 154}, {1, 220, 83},
    {2, 278, 95},  {3, 17, 98},   {3, 282, 64}, {4, 89, 95},
};

namespace {
// +10 or -10 pixels per second, drawn from the shared random generator.
double driftSpeed() {
  // Without a generator the draw counts as 0, which gives +10; a draw of exactly 50 gives -10.
  const double draw = PmG::random ? PmG::random->float_(0, 100) : 0;
  return draw < 50 ? 10 : -10;
}
}  // namespace

void JungleSequence::construct() {
  AnimSequence::construct();
  _jungleBg = image(0, 0, IntroAssetPaths::rainbow_jungle_opening_bg__png);
  add(_jungleBg);
  _tinySun = image(28, 0, IntroAssetPaths::rainbow_jungle_opening_tiny_sun__png);
  add(_tinySun);
  _plantsLayer = image(0, 0, IntroAssetPaths::rainbow_jungle_opening_plants_layer__png);
  add(_plantsLayer);
  for (const Firefly& f : FIREFLIES) {
    auto fly = sheet(f.x, f.y, IntroAssetPaths::rainbow_jungle_opening_fireflies_10x10__png, 10, 10);
    fly->animation->set_frameIndex(f.frame);
    // Two separate statements fix the order of the draws; inside one argument list C++ would leave
    // that order open.
    const double vx = driftSpeed();
    const double vy = driftSpeed();
    fly->velocity->set(vx, vy);
    _fireFlies.push_back(fly);
    add(fly);
  }
  _rainbowGlurb = sheet(32, 86, IntroAssetPaths::rainbow_jungle_opening_small_43x31__png, 43, 31);
  add(_rainbowGlurb);
  _mushroomGlurb = sheet(101, 44, IntroAssetPaths::mushroom_glurb_opening_104x96__png, 104, 96);
  _mushroomGlurb->animation->add("turn", {1, 2, 3, 4}, 10, false);
  add(_mushroomGlurb);
  // Starts one screen width to the left, just out of view, and is added before the beetle so that
  // the beetle is drawn over it.
  _beetleWipe = pm::make<PmSprite>(-PmG::width, 0);
  _beetleWipe->makeGraphic(PmG::width, PmG::height, PmColor(0xFF000000u));
  add(_beetleWipe);
  _beetle = sheet(-542, -516, IntroAssetPaths::giant_beetle_opening_542x516__png, 542, 516);
  _beetle->animation->add("fly", {0, 1, 2}, 10, true);
  _beetle->animation->play(std::string("fly"));
  add(_beetle);
  _stamps = {timeStampToTime(5, 14), timeStampToTime(5, 28), timeStampToTime(5, 36), timeStampToTime(6, 35),
             timeStampToTime(6, 42)};
}

void JungleSequence::destroy() {
  _fireFlies.clear();
  AnimSequence::destroy();
}

void JungleSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  const auto& s = _stamps;
  // The sun sinks 27 pixels over the whole interval from stamp 0 to stamp 2.
  auto sinkSun = [&] { _tinySun->set_y(27 * (t - s[0]) / (s[2] - s[0])); };
  if (t < s[0]) return;
  if (_segmentCounter <= 0) {
    set_visible(true);
    if (PmG::camera) PmG::camera->fade(0xFFFFFFFF, 7.0 / 60, true);
    _segmentCounter = 1;
    return;
  }
  if (t < s[1]) {
    sinkSun();
    return;
  }
  if (_segmentCounter == 1) {
    _segmentCounter = 2;
    _mushroomGlurb->animation->play(std::string("turn"));
    sinkSun();
    return;
  }
  if (t < s[2]) {
    sinkSun();
    return;
  }
  if (_segmentCounter == 2) {
    // The last sinkSun call came before stamp 2, so its result falls short of 27; this sets the
    // exact end position.
    _tinySun->set_y(27);
    _segmentCounter = 3;
    return;
  }
  if (t < s[3]) {
    // 550 pixels per second up and to the right; the wipe's right edge follows at twice the way.
    const double d = (t - s[2]) * 22 * 25;
    // With d = 200 the beetle is at (-172, -82) and the wipe's right edge at 2 * 200 - 372 = 28.
    // The cap at 0 stops the wipe once it covers the screen.
    _beetle->setPosition(d - 372, 118 - d);
    _beetleWipe->set_x(std::min(0.0, _beetle->x + d - _beetleWipe->get_width()));
    return;
  }
  if (_segmentCounter == 3) {
    if (PmG::camera) PmG::camera->fade(0xFF000000, 0, false);
    next = pm::make<ComicSequence>();
    _segmentCounter = 4;
    return;
  }
  if (t > s[4]) finished = true;
}
