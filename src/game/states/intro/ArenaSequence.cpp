/*
 * Runs the closing scene as a chain of steps picked by the clock and by `_segmentCounter`, which
 * lets each one-time action happen once. The rise and the hop compute positions straight from the
 * clock, so they do not depend on the frame rate. The final slide is handed to tweens, one per
 * member, which start from wherever the earlier steps left the sprites.
 */
#include "game/states/intro/ArenaSequence.h"

#include "game/glurbUI/LocalizationStrings.h"
#include "game/states/intro/IntroAssetPaths.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/tweens/PmEase.h"
#include "pebblemint/tweens/motion/LinearMotion.h"

PM_CLASS_DEF(ArenaSequence, AnimSequence, "states.ArenaSequence")

ArenaSequence::Title ArenaSequence::titleFor(const std::string& languageName) {
  // The match is exact; any other name, the empty string included, gets the default title. The y
  // values lie above the screen and count on the 270-pixel slide: -240 comes to rest at 30, and
  // -224 at 46.
  if (languageName == "Chinese (T)") return {"assets/ui/Chinese_Title_T.png", 55, -240, 209, 98};
  if (languageName == "Chinese (S)") return {"assets/ui/Chinese_Title_S.png", 55, -240, 209, 98};
  return {"assets/ui/Updated_Title.png", -2, -224, 324, 84};
}

void ArenaSequence::construct() {
  AnimSequence::construct();
  // Added first, so the arena pictures cover it. The slide brings it from -270 to exactly 0.
  _titleBg = image(0, -270, TITLE_BACKGROUND);
  add(_titleBg);
  _bg = image(0, -51, IntroAssetPaths::arena_opening_bg__png);
  add(_bg);
  _arena = sheet(165, -6, IntroAssetPaths::arena_opening_mini_arena_106x102__png, 106, 102);
  _arena->animation->add("flutter", frameRange(0, 15), 4, true);
  _arena->animation->play(std::string("flutter"));
  add(_arena);
  _dust = image(0, 84, IntroAssetPaths::arena_opening_dust__png);
  add(_dust);
  _cliff = image(-14, 135, IntroAssetPaths::Arena_Cliff_Opening__png);
  add(_cliff);
  _kick = sheet(68, 76, IntroAssetPaths::arena_opening_kick_glurb_73x77__png, 73, 77);
  _kick->animation->add("flutter", {0, 1, 2, 1}, 4, true);
  add(_kick);
  _uppercut = sheet(144, 152, IntroAssetPaths::arena_opening_uppercut_glurb_82x60__png, 82, 60);
  _uppercut->animation->add("hop", {0, 1, 2, 1, 0}, 8, false);
  add(_uppercut);
  const Title title = titleFor(LocalizationStrings::languageName());
  _title = pm::make<PmSprite>();
  _title->setPosition(title.x, title.y);
  _title->loadGraphic(pm::Dynamic(title.path), true, title.frameWidth, title.frameHeight);
  add(_title);
  _copyright = image(170, -130, COPYRIGHT);
  add(_copyright);
  _stamps = {timeStampToTime(37, 20), timeStampToTime(37, 55), timeStampToTime(38, 58),
             timeStampToTime(39, 13), timeStampToTime(41, 0),  timeStampToTime(42, 0)};
}

void ArenaSequence::update(double elapsed) {
  AnimSequence::update(elapsed);
  const double t = _internalTimer;
  const auto& s = _stamps;
  if (t < s[0]) return;
  if (_segmentCounter <= 0) {
    set_visible(true);
    _kick->animation->play(std::string("flutter"));
    _dust->velocity->set(30, _dust->velocity->y);
    ++_segmentCounter;
    return;
  }
  if (t < s[1]) {
    // The background sinks 11 pixels with the arena on it; the cliff rises 25 with both glurbs.
    const double f = (t - s[0]) / (s[1] - s[0]);
    // The offsets continue the positions given in construct(): -51 + 45 = -6 for the arena, 135 -
    // 59 = 76 and 135 + 17 = 152 for the glurbs. Change one and its partner must follow, or the
    // sprite jumps when the rise begins.
    _bg->set_y(11 * f - 51);
    _arena->set_y(_bg->y + 45);
    _cliff->set_y(135 - 25 * f);
    _kick->set_y(_cliff->y - 59);
    _uppercut->set_y(_cliff->y + 17);
    return;
  }
  if (_segmentCounter == 1) {
    // The last call before stamp 1 has f below 1, so the end positions are set here outright. This
    // also places everything when the clock skipped the rise.
    _bg->set_y(-40);
    _arena->set_y(5);
    _cliff->set_y(110);
    _kick->set_y(51);
    _uppercut->set_y(127);
    _segmentCounter = 2;
    return;
  }
  if (t < s[2]) return;
  if (t < s[3]) {
    if (_segmentCounter == 2) {
      _uppercut->animation->play(std::string("hop"));
      _segmentCounter = 3;
    }
    // The hop: 21 pixels to the left along a parabola whose top is at 0.65 of the way.
    const double f = (t - s[2]) / (s[3] - s[2]);
    _uppercut->set_x(144 - 21 * f);
    // Starts at 90 * 0.4225 + 88, about 126, close to the resting 127; the top is 88 at f = 0.65,
    // and f = 1 gives about 99, so the glurb lands higher than it started.
    _uppercut->set_y(90 * (f - 0.65) * (f - 0.65) - 39 + 127);
    return;
  }
  // A clock that jumped over the hop still plays it (its positions are not set), so that the slide
  // runs once, as the fourth step.
  if (_segmentCounter == 2) {
    _uppercut->animation->play(std::string("hop"));
    _segmentCounter = 3;
    return;
  }
  if (t < s[4]) return;
  if (_segmentCounter <= 3) {
    // Everything slides 270 pixels down in a second: the arena goes, the title comes.
    for (int32_t i = 0; i < length; ++i) {
      // Members that are not a PmObject have no position to tween and are passed over.
      auto* member = dynamic_cast<PmObject*>(memberAt(i).get());
      if (!member) continue;
      keepTween(PmTween::linearMotion(member, member->x, member->y, member->x, member->y + 270, s[5] - s[4],
                                      true, PmTweenOptions(&PmEase::quadInOut)));
    }
    // Without this step the next call would add a second set of tweens, each aiming 270 pixels
    // below an already moved sprite.
    ++_segmentCounter;
    return;
  }
  if (t > s[5]) finished = true;
}
