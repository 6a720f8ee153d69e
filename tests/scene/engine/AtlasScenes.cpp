// Atlas scenes: the engine's virtual-input image drawn region by region from its atlas frames, and
// the same regions inset by a border; a texture atlas packed at run time from a queue of images.
#include <string>
#include <vector>

#include "EngineScenes.h"
#include "SceneArt.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/atlas/PmAtlas.h"
#include "pebblemint/graphics/atlas/PmNode.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/ui/PmButton.h"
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

// Sixty images (gems, rings, bars and bricks of many sizes and colours) queued and packed into one
// atlas that may turn images; left, the atlas bitmap itself on a dark panel; right, a few images
// drawn from the atlas frames (turned ones come out upright), a text button stamped on a second
// atlas, and the first atlas's size.
class AtlasPackingScene : public PmState {
  PM_CLASS(AtlasPackingScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF202830);
    atlas = pm::make<PmAtlas>("scene-atlas", false, 1, true);
    auto rng = pm::make<PmRandom>(77);
    const uint32_t colours[] = {0xFFE05050u, 0xFF50A0E0u, 0xFFE8C040u, 0xFF70C870u, 0xFFB070E0u, 0xFFE09050u};
    atlas->createQueue();
    for (int i = 0; i < 60; ++i) {
      uint32_t c = colours[i % 6];
      pm::Ref<platform::BitmapData> img;
      switch (i % 4) {
        case 0: img = sceneart::gem(rng->int_(6, 14), rng->int_(6, 14), c); break;
        case 1: img = sceneart::ring(rng->int_(4, 9), 3, c); break;
        case 2: img = sceneart::bar(rng->int_(12, 28), rng->int_(5, 8), c); break;
        default: img = sceneart::brickStrip(c, 1); break;
      }
      keys.push_back("img" + std::to_string(i));
      atlas->addToQueue(img, keys.back());
    }
    atlas->generateFromQueue();
    // A text button stamped on an atlas of its own that keeps images upright.
    uiAtlas = pm::make<PmAtlas>("scene-ui-atlas");
    auto button = pm::make<PmButton>(0, 0, std::string("Stamped"));
    button->stampOnAtlas(uiAtlas.get());

    auto panel = pm::make<PmSprite>(2, 2);
    panel->makeGraphic(atlas->get_width() + 4, atlas->get_height() + 4, PmColor(0xFF0C1014u));
    add(panel);
    auto sheet = pm::make<PmSprite>(4, 4);
    sheet->loadGraphic(pm::Dynamic(atlas->get_graphic()));
    add(sheet);

    const double left = atlas->get_width() + 16;
    int shown = 0;
    for (int i = 0; i < 60 && shown < 9; ++i) {
      auto s = pm::make<PmSprite>(0, 0);
      s->set_frames(atlas->getAtlasFrames());
      s->animation->set_frameName(keys[static_cast<size_t>(i)]);
      if (s->frameWidth > 28 || s->frameHeight > 22) continue;
      s->set_x(left + (shown % 3) * 30);
      s->set_y(8 + (shown / 3) * 28);
      add(s);
      ++shown;
    }
    button->set_x(left);
    button->set_y(96);
    add(button);
    auto size = pm::make<PmText>(left, 124, 0,
                                 std::to_string(atlas->nodes.size()) + " images\n" + std::to_string(atlas->get_width()) +
                                     " x " + std::to_string(atlas->get_height()),
                                 8);
    size->set_color(PmColor(0xFFE0E8F0u));
    add(size);
  }

  void destroy() override {
    PmState::destroy();
    if (atlas) atlas->destroy();
    if (uiAtlas) uiAtlas->destroy();
    atlas = uiAtlas = nullptr;
  }

 private:
  pm::Ref<PmAtlas> atlas, uiAtlas;
  std::vector<std::string> keys;
};

}  // namespace

PM_CLASS_DEF(AtlasPackingScene, PmState, "scenes.AtlasPackingScene")
ENGINE_SCENE("atlas-packing", AtlasPackingScene,
             "sixty images packed into one run-time atlas from a queue, drawn from its frames");
PM_CLASS_DEF(AtlasVirtualInputScene, PmState, "scenes.AtlasVirtualInputScene")
ENGINE_SCENE("atlas-virtual-input", AtlasVirtualInputScene,
             "the virtual-input regions from their atlas frames, half size and inset by a border");
