/*
 * Turns elapsed time into positions in a list of frame indices. update and play choose a position;
 * set_curFrame resolves it, passes the frame index found there to set_curIndex and, once finished,
 * calls the controller's fireFinishCallback. That callback can change or destroy the animation in
 * the middle of a call, so the stepping loop reads the state again at each turn.
 */
#include "pebblemint/animation/PmAnimation.h"

#include "core/Numbers.h"
#include "core/Property.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"

PM_CLASS_DEF(PmAnimation, PmBaseAnimation, "pebblemint.animation.PmAnimation",
             PM_PROP(frameRate, get_frameRate, set_frameRate), PM_PROP(curFrame, get_curFrame, set_curFrame),
             PM_FIELD(finished), PM_FIELD(paused), PM_FIELD(looped), PM_FIELD(reversed), PM_FIELD(flipX),
             PM_FIELD(flipY))

void PmAnimation::construct(PmAnimationController* p, std::optional<std::string> n, FrameList list,
                            int32_t rate, bool loop, bool fx, bool fy) {
  PmBaseAnimation::construct(p, std::move(n));
  set_frameRate(rate);
  looped = loop;
  flipX = fx;
  flipY = fy;
  frames = std::move(list);
}

int32_t PmAnimation::set_frameRate(int32_t value) {
  delay = 0;
  frameRate = value;
  if (value > 0) delay = 1.0 / value;
  return value;
}

int32_t PmAnimation::set_curFrame(int32_t value) {
  auto guard = pm::self(this);  // a callback below may drop the last reference to this animation
  const int32_t numFrames = get_numFrames();
  const int32_t max = numFrames - 1;
  // t counts from the start of the playing direction. With 4 frames in reverse, position 0 steps
  // to -1 and t is 3 - (-1) = 4, which is past 3, so a one-shot animation finishes on position 0.
  const int32_t t = reversed ? pm::sub32(max, value) : value;
  if (t < 0) {
    curFrame = PmG::random->int_(0, max);
  } else if (!looped && t > max) {
    finished = true;
    curFrame = reversed ? 0 : max;
  } else {
    curFrame = value;
  }
  set_curIndex(curFrame >= 0 && curFrame < numFrames ? (*frames)[curFrame] : 0);
  if (finished) {
    if (PmAnimationController* p = parent.get()) p->fireFinishCallback(name);
  }
  return value;
}

void PmAnimation::play(bool force, bool rev, int32_t frame) {
  // An unfinished animation already going this way just resumes where it is; stop() sets finished,
  // so a stopped one starts over.
  if (!force && !finished && rev == reversed) {
    paused = false;
    finished = false;
    return;
  }
  auto guard = pm::self(this);
  reversed = rev;
  paused = false;
  _frameTimer = 0;
  finished = delay == 0;
  const int32_t max = get_numFrames() - 1;
  if (frame < 0) {
    set_curFrame(PmG::random->int_(0, max));
  } else {
    if (frame > max) frame = max;
    // The caller's frame counts from the playing end: with 4 frames in reverse, 1 becomes position
    // 3 - 1 = 2.
    if (reversed) frame = pm::sub32(max, frame);
    set_curFrame(frame);
  }
  if (finished) {
    if (PmAnimationController* p = parent.get()) p->fireFinishCallback(name);
  }
}

void PmAnimation::restart() {
  play(true, reversed, 0);
}

void PmAnimation::stop() {
  finished = true;
  paused = true;
}

void PmAnimation::reset() {
  // stop() marks it finished first, so set_curFrame also reports the finish.
  stop();
  set_curFrame(reversed ? get_numFrames() - 1 : 0);
}

void PmAnimation::finish() {
  stop();
  set_curFrame(reversed ? 0 : get_numFrames() - 1);
}

void PmAnimation::pause() {
  paused = true;
}

void PmAnimation::resume() {
  paused = false;
}

void PmAnimation::reverse() {
  reversed = !reversed;
  // A finished animation gets past play's early return and starts again; an unfinished one turns
  // round in place.
  if (finished) play(false, reversed, 0);
}

void PmAnimation::update(double elapsed) {
  if (delay == 0 || finished || paused || !frames) return;
  auto guard = pm::self(this);  // a frame callback may remove this animation
  _frameTimer += elapsed;
  // A callback may change the rate (read again each step; a rate of 0 stops the stepping), stop
  // the animation, or destroy it (its list is gone then).
  while (delay > 0 && _frameTimer > delay && !finished && frames) {
    // Subtracting keeps the remainder: at 10 frames a second, 0.25 seconds steps twice and leaves
    // about 0.05.
    _frameTimer -= delay;
    const int32_t max = get_numFrames() - 1;
    if (reversed) {
      set_curFrame(looped && curFrame == 0 ? max : pm::sub32(curFrame, 1));
    } else {
      set_curFrame(looped && curFrame == max ? 0 : pm::add32(curFrame, 1));
    }
  }
}

pm::Ref<PmBaseAnimation> PmAnimation::clone(PmAnimationController* newParent) {
  return pm::make<PmAnimation>(newParent, name, frames, frameRate, looped, flipX, flipY);
}

void PmAnimation::destroy() {
  frames = nullptr;
  name = std::nullopt;
  PmBaseAnimation::destroy();
}
