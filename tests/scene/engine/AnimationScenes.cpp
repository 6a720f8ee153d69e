// Animation scenes: sprites cut from one sheet of four 16×16 frames, drawn three times larger,
// stepping through their frames at 4 frames per second (a frame lasts 15 steps):
// - top left: looped forwards (frames 0, 1, 2, 3, 0, ...);
// - top middle: looped forwards with the animation's horizontal flip;
// - top right: once, reversed (3, 2, 1, 0, then it stays on 0); its finish callback starts the
//   bottom-right sprite;
// - bottom left: looped backwards at 8 frames per second (a frame lasts 7.5 steps);
// - bottom right: still on frame 0 until the one-shot ends, then looped forwards.
// Frame i has its own colour, a white block i × 4 pixels from the left (so flips show) and a dark
// bar i + 1 quarters long at the bottom.
#include <string>

#include "EngineScenes.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/math/PmPoint.h"
#include "platform/display/BitmapData.h"

namespace {

pm::Ref<platform::BitmapData> frameSheet() {
  const uint32_t colours[] = {0xFFD04040u, 0xFFE0B030u, 0xFF40B060u, 0xFF4070D0u};
  auto sheet = platform::BitmapData::create(64, 16, true, 0);
  for (int i = 0; i < 4; ++i) {
    const double left = i * 16.0;
    sheet->fillRect(platform::Rectangle(left, 0, 16, 16), colours[i]);
    sheet->fillRect(platform::Rectangle(left + i * 4, 2, 4, 4), 0xFFFFFFFFu);
    sheet->fillRect(platform::Rectangle(left, 12, (i + 1) * 4, 3), 0xFF202020u);
  }
  return sheet;
}

class AnimatedFramesScene : public PmState {
  PM_CLASS(AnimatedFramesScene)
 public:
  pm::Ref<PmSprite> waiting;

  void create() override {
    PmState::create();
    set_bgColor(0xFF283038);
    pm::Ref<platform::BitmapData> sheet = frameSheet();
    auto looped = sprite(sheet, 40, 30);
    looped->animation->add("walk", {0, 1, 2, 3}, 4);
    looped->animation->play(std::string("walk"));

    auto flipped = sprite(sheet, 136, 30);
    flipped->animation->add("walk", {0, 1, 2, 3}, 4, true, true);
    flipped->animation->play(std::string("walk"));

    auto once = sprite(sheet, 232, 30);
    once->animation->add("once", {0, 1, 2, 3}, 4, false);
    once->animation->finishCallback = [this, o = once.get()](const std::optional<std::string>&) {
      // Reported once, when it ends; chained animations clear the callback first.
      o->animation->finishCallback = nullptr;
      waiting->animation->play(std::string("walk"));
    };
    once->animation->play(std::string("once"), false, true);

    auto backwards = sprite(sheet, 40, 110);
    backwards->animation->add("walk", {0, 1, 2, 3}, 8);
    backwards->animation->play(std::string("walk"), false, true);

    waiting = sprite(sheet, 232, 110);
    waiting->animation->add("walk", {0, 1, 2, 3}, 4);
    waiting->animation->set_frameIndex(0);
  }

  void destroy() override {
    waiting = nullptr;
    PmState::destroy();
  }

 private:
  pm::Ref<PmSprite> sprite(const pm::Ref<platform::BitmapData>& sheet, double x, double y) {
    auto s = pm::make<PmSprite>(x, y);
    s->loadGraphic(pm::Dynamic(sheet), true, 16, 16);
    s->scale->set(3, 3);
    s->updateHitbox();
    add(s);
    return s;
  }
};

}  // namespace

PM_CLASS_DEF(AnimatedFramesScene, PmState, "scenes.AnimatedFramesScene")
ENGINE_SCENE("animation-frames", AnimatedFramesScene,
             "animated sprites stepping through four frames: looped, flipped, once reversed, chained");
