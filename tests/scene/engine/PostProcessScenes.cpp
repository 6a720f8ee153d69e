// Post-processing scenes: the game's picture through a chain of two shader passes on the GL
// context (colour inversion, then scanlines with a band rolling down over time).
#include <string>

#include "EngineScenes.h"
#include "SceneArt.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/effects/postprocess/PostProcess.h"
#include "pebblemint/text/PmText.h"

namespace {

pm::Ref<PmSprite> spriteOf(double x, double y, const pm::Ref<platform::BitmapData>& bmd) {
  auto s = pm::make<PmSprite>(x, y);
  s->loadGraphic(pm::Dynamic(bmd), false, 0, 0, true);
  return s;
}

// A brick floor, rings, gems and a bar on a deep blue sky, with a caption; a gem slides to the
// right. The picture goes through two passes: inverted colours, then scanlines and a rolling band.
class PostProcessChainScene : public PmState {
  PM_CLASS(PostProcessChainScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF203060);
    auto bricks = sceneart::brickStrip(0xFFB06040u, 1);
    for (int x = 0; x < 320; x += 16)
      for (int y = 148; y < 180; y += 16) add(spriteOf(x, y, bricks));
    add(spriteOf(40, 60, sceneart::ring(24, 8, 0xFF60B0E0u)));
    add(spriteOf(140, 80, sceneart::bar(60, 10, 0xFF70D070u)));
    add(spriteOf(230, 50, sceneart::ring(16, 5, 0xFFE0C040u)));
    mover = spriteOf(20, 126, sceneart::gem(16, 16, 0xFFF06080u));
    add(mover);
    auto caption = pm::make<PmText>(8, 8, 0, "post-processing: invert, then scanlines", 8);
    caption->set_color(PmColor(0xFFFFFFFFu));
    add(caption);
    PmG::addPostProcess(pm::make<PostProcess>("pebblemint/shaders/invert.frag"));
    PmG::addPostProcess(pm::make<PostProcess>("pebblemint/shaders/scanlines.frag"));
  }

  void update(double elapsed) override {
    PmState::update(elapsed);
    mover->set_x(mover->x + 60 * elapsed);
  }

  void destroy() override {
    mover = nullptr;
    PmState::destroy();
  }

 private:
  pm::Ref<PmSprite> mover;
};

}  // namespace

PM_CLASS_DEF(PostProcessChainScene, PmState, "scenes.PostProcessChainScene")
ENGINE_SCENE("postprocess-chain", PostProcessChainScene,
             "the picture through two shader passes: colour inversion, then scanlines with a rolling band");
