// Sprite scenes: frames cut from a sprite sheet and the engine's default image, drawn at the
// game's zoom 3, with the sprite looks (flips, tint, half opacity, rotation, scale) side by side,
// and an animation stepped by the loop.
//
// The sheet is the engine's button image: three 80 x 20 frames stacked (green, yellow, green).
// The default image is 16 x 16 with a differently coloured corner, so flips show.
#include <string>

#include "EngineScenes.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "pebblemint/math/PmPoint.h"

namespace {

const std::string kSheet = "pebblemint/images/ui/button.png";
const std::string kImage = "pebblemint/images/logo/default.png";

pm::Ref<PmSprite> sheetFrame(double x, double y, int32_t frameIndex) {
  auto s = pm::make<PmSprite>(x, y);
  s->loadGraphic(pm::Dynamic(kSheet), true, 80, 20);
  s->animation->set_frameIndex(frameIndex);
  return s;
}

// The default image at (x, y), drawn twice its size about its centre (the hit box follows).
pm::Ref<PmSprite> image(double x, double y) {
  auto s = pm::make<PmSprite>(x, y, pm::Dynamic(kImage));
  s->scale->set(2, 2);
  s->updateHitbox();
  return s;
}

class SpriteSheetScene : public PmState {
  PM_CLASS(SpriteSheetScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF202830);
    add(sheetFrame(20, 20, 1));   // the yellow middle frame
    add(sheetFrame(20, 50, 0));   // the green top frame
    add(sheetFrame(120, 20, 4));  // index 4 of 3 frames: frame 1 again
    add(pm::make<PmSprite>(120, 50, pm::Dynamic(kImage)));
  }
};

class SpriteLooksScene : public PmState {
  PM_CLASS(SpriteLooksScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF202830);
    // A light band behind the lower row shows what half opacity lets through.
    auto band = pm::make<PmSprite>(0, 100);
    band->makeGraphic(320, 50, 0xFFE0E0E0u);
    add(band);

    add(image(16, 20));                    // as loaded
    add(image(64, 20))->set_flipX(true);   // mirrored left to right
    add(image(112, 20))->set_flipY(true);  // upside down
    auto tinted = image(160, 20);
    tinted->set_color(0xFF4040);
    add(tinted);
    auto turned = image(208, 20);
    turned->set_angle(90);
    add(turned);
    auto both = image(256, 20);
    both->set_flipX(true);
    both->set_color(0x40FF40);
    add(both);

    auto faded = image(16, 110);
    faded->set_alpha(0.5);
    add(faded);
    auto fadedTint = image(64, 110);
    fadedTint->set_alpha(0.5);
    fadedTint->set_color(0x4040FF);
    add(fadedTint);
    auto sheet = sheetFrame(112, 112, 1);
    sheet->set_alpha(0.5);
    add(sheet);
    auto sheetFlipped = sheetFrame(200, 140, 1);
    sheetFlipped->set_flipY(true);
    sheetFlipped->set_color(0xFF8080);
    sheetFlipped->scale->set(1.5, 1);
    add(sheetFlipped);
  }
};

// The sheet's three frames played at 6 frames a second: frame 0 on steps 0-9, 1 on 10-19 ...
class SpriteAnimationScene : public PmState {
  PM_CLASS(SpriteAnimationScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF202830);
    auto s = sheetFrame(120, 80, 0);
    s->animation->add("cycle", {0, 1, 2}, 6);
    s->animation->play(std::string("cycle"));
    add(s);
  }
};

}  // namespace

PM_CLASS_DEF(SpriteSheetScene, PmState, "scenes.SpriteSheetScene")
PM_CLASS_DEF(SpriteLooksScene, PmState, "scenes.SpriteLooksScene")
PM_CLASS_DEF(SpriteAnimationScene, PmState, "scenes.SpriteAnimationScene")
ENGINE_SCENE("sprite-sheet", SpriteSheetScene, "frames of a sprite sheet and a plain image at zoom 3");
ENGINE_SCENE("sprite-looks", SpriteLooksScene,
             "one image flipped, tinted, turned and at half opacity, and sheet frames at half opacity");
ENGINE_SCENE("sprite-animation", SpriteAnimationScene, "a sheet animation stepped by the loop");
