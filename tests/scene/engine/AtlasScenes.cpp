// Atlas scenes: the engine's virtual-input image drawn region by region from its atlas frames, and
// the same regions inset by a border.
#include <string>

#include "EngineScenes.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/graphics/frames/PmAtlasFrames.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/PmAssets.h"

namespace {

// Top left: the nine buttons at half size in a 3 x 3 grid (a b c / x y up / down left right).
// Right: the stick base and thumb at full size. Below: the buttons a, b and up inset by (20, 10),
// at full size, from the collection addBorder builds.
class AtlasVirtualInputScene : public PmState {
  PM_CLASS(AtlasVirtualInputScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF283848);
    pm::Ref<PmAtlasFrames> frames = PmAssets::getVirtualInputFrames();
    if (!frames) return;
    const char* buttons[] = {"a", "b", "c", "x", "y", "up", "down", "left", "right"};
    for (int i = 0; i < 9; ++i) {
      auto s = show(frames, buttons[i], 4 + (i % 3) * 72, 6 + (i / 3) * 30);
      s->origin->set(0, 0);
      s->scale->set(0.5, 0.5);
    }
    show(frames, "base", 230, 6);
    show(frames, "thumb", 246, 104);
    PmPoint* inset = PmPoint::get(20, 10);
    pm::Ref<PmFramesCollection> bordered = frames->addBorder(inset);
    inset->put();
    const char* insetButtons[] = {"a", "b", "up"};
    for (int i = 0; i < 3; ++i) show(bordered, insetButtons[i], 4 + (i % 2) * 100, 100 + (i / 2) * 36);
  }

 private:
  pm::Ref<PmSprite> show(const pm::Ref<PmFramesCollection>& frames, const std::string& name, double x,
                         double y) {
    auto s = pm::make<PmSprite>(x, y);
    s->set_frames(frames);
    s->animation->set_frameName(name);
    add(s);
    return s;
  }
};

}  // namespace

PM_CLASS_DEF(AtlasVirtualInputScene, PmState, "scenes.AtlasVirtualInputScene")
ENGINE_SCENE("atlas-virtual-input", AtlasVirtualInputScene,
             "the virtual-input regions from their atlas frames, half size and inset by a border");
