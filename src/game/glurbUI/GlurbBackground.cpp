/*
 * Fills the screen with copies of one animated tile and changes their animation in step.
 * construct() builds the grid and listens for state switches, at which onStateSwitch() either
 * takes the group out of the state or rewinds its tiles. playAnimation() takes the first tile's
 * animation as standing for the whole grid, then starts the new one at once or leaves a tile a
 * frame callback that starts it at the seam.
 */
#include "game/glurbUI/GlurbBackground.h"

#include <cmath>

#include "core/Numbers.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmState.h"
#include "pebblemint/animation/PmAnimation.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"

PM_CLASS_DEF(GlurbBackground, PmTypedSpriteGroup, "glurbUI.GlurbBackground")

namespace {
// Every tile of the group (members are tiles only).
template <class F>
void eachTile(PmTypedSpriteGroup* group, F&& f) {
  auto list = group->get_members();
  if (!list) return;
  for (size_t i = 0; i < list->size(); ++i) {
    auto* tile = dynamic_cast<PmSprite*>((*list)[i].get());
    if (tile) f(tile);
  }
}
}  // namespace

void GlurbBackground::construct() {
  PmTypedSpriteGroup::construct(0, 0, 0);
  auto tile = pm::make<PmSprite>(0, 0);
  tile->loadGraphic(pm::Dynamic(std::string(TILES)), true, TILE, TILE);
  std::vector<int32_t> scroll, slide;
  for (int32_t i = 0; i < 20; ++i) scroll.push_back(i);
  for (int32_t i = 20; i < 60; ++i) slide.push_back(i);
  tile->animation->add("scroll", scroll, 20, true);
  tile->animation->add("slide", slide, 20, true);
  tile->animation->play(std::string("scroll"));
  // Rounded up so that a part row is still covered: a height of 270 gives 6.75, hence 7 rows, the
  // last running past the edge.
  const int32_t rows = pm::toInt32(std::ceil(PmG::height / double(TILE)));
  const int32_t columns = pm::toInt32(std::ceil(PmG::width / double(TILE)));
  for (int32_t r = 0; r < rows; ++r) {
    for (int32_t c = 0; c < columns; ++c) {
      pm::Ref<PmSprite> copy = tile->clone();
      copy->setPosition(c * TILE, r * TILE);
      add(copy);
    }
  }
  // The pattern tile was only cloned and never added to the group, so it is destroyed here.
  tile->destroy();
  set_color(PmColor(TINT));
  PmG::signals->stateSwitched->add(pm::bind(this, &GlurbBackground::onStateSwitch));
}

pm::Callback<void(PmSprite*)> GlurbBackground::playImmediate(GlurbBgAnimation animation, bool reverse,
                                                               int32_t frame) {
  return [animation, reverse, frame](PmSprite* tile) {
    switch (animation) {
      case GlurbBgAnimation::Scroll:
      case GlurbBgAnimation::FlipScroll:
        tile->animation->play(std::string("scroll"), true, reverse, frame);
        // Both scroll directions share the "scroll" animation, so the flip is written each time.
        // Otherwise a plain scroll would stay mirrored after a flipped one.
        if (auto* current = tile->animation->get_curAnim())
          current->flipX = animation == GlurbBgAnimation::FlipScroll;
        break;
      case GlurbBgAnimation::Slide:
        tile->animation->play(std::string("slide"), true, reverse, 0);
        break;
    }
  };
}

void GlurbBackground::playAnimation(GlurbBgAnimation animation, bool reverse) {
  PmSprite* first = nullptr;
  eachTile(this, [&](PmSprite* t) {
    if (!first) first = t;
  });
  if (!first) return;
  PmAnimation* running = first->animation->get_curAnim();
  if (!running) return;
  // Paused tiles would not advance to a seam, so they start at once, from frame 0.
  if (running->paused) {
    auto start = playImmediate(animation, reverse);
    eachTile(this, [&](PmSprite* t) { start(t); });
    return;
  }
  // The start frame depends on the running animation, the seam on the new one. Slide to scroll
  // waits for frame 10 and starts at 0, while scroll to flipped scroll waits for frame 10 and goes
  // on from 10.
  const int32_t startFrame = running->name == std::optional<std::string>("slide") ? 0 : 10;
  auto start = playImmediate(animation, reverse, startFrame);
  const int32_t seam = animation == GlurbBgAnimation::Slide ? 0 : 10;
  eachTile(this, [&](PmSprite* t) {
    PmAnimation* current = t->animation->get_curAnim();
    // A tile already on the seam switches now, as waiting would cost it a whole loop.
    if (current && current->curFrame == seam) {
      start(t);
      return;
    }
    PmSprite* tile = t;
    // The captures are copies because the callback runs after playAnimation has returned.
    t->animation->callback = [tile, seam, start](const PmAnimationController::Name&, int32_t frameNumber, int32_t) {
      if (frameNumber != seam) return;
      auto keep = pm::self(tile);
      tile->animation->callback = nullptr;
      start(tile);
    };
  });
}

void GlurbBackground::onStateSwitch() {
  PmState* state = PmG::get_state();
  bool wasMember = false;
  if (state && state->members) {
    for (auto& m : *state->members)
      if (m.get() == this) wasMember = true;
  }
  if (wasMember) {
    // Removal waits until the scan is over, since it changes the list being walked.
    state->remove(pm::Ref<PmBasic>(this));
    return;
  }
  resetTiles();
}

void GlurbBackground::resetTiles() {
  eachTile(this, [](PmSprite* t) {
    if (t->animation && t->animation->get_curAnim()) t->animation->get_curAnim()->reset();
  });
}

// The base destroy() is not called, so the tiles remain members of the group.
void GlurbBackground::destroy() { resetTiles(); }
