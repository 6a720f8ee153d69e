// Camera scenes: one world seen through two cameras of different zoom and scroll, fade and flash
// overlays, and a substate whose half-transparent background lies over the state below it.
//
// The world is a floor of 16 × 16 tiles cut from a sheet made in code (four tiles: plain, checked,
// striped, framed), with a few marker sprites, so that zoom, scroll and clipping are easy to read.
#include <string>

#include "EngineScenes.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/PmSubState.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/graphics/frames/PmFramesCollection.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/PmBGSprite.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Rectangle.h"

namespace {

// A 64 × 16 sheet of four 16 × 16 tiles.
pm::Ref<PmGraphic> floorSheet() {
  const std::string key = "scenes/camera-floor-sheet";
  if (pm::Ref<PmGraphic> cached = PmG::bitmap->get(key)) return cached;
  auto bmp = platform::BitmapData::create(64, 16, true, 0);
  using platform::Rectangle;
  // 0: plain green
  bmp->fillRect(Rectangle(0, 0, 16, 16), 0xFF2E7D32u);
  // 1: checked sand
  for (int y = 0; y < 16; y += 4)
    for (int x = 0; x < 16; x += 4)
      bmp->fillRect(Rectangle(16 + x, y, 4, 4), ((x + y) / 4) % 2 ? 0xFFE0C068u : 0xFFB08838u);
  // 2: blue stripes
  for (int y = 0; y < 16; ++y) bmp->fillRect(Rectangle(32, y, 16, 1), y % 4 < 2 ? 0xFF1565C0u : 0xFF64B5F6u);
  // 3: grey with a white frame and a red centre
  bmp->fillRect(Rectangle(48, 0, 16, 16), 0xFFFFFFFFu);
  bmp->fillRect(Rectangle(49, 1, 14, 14), 0xFF606060u);
  bmp->fillRect(Rectangle(54, 6, 4, 4), 0xFFE53935u);
  return PmG::bitmap->add(bmp, false, key);
}

// Fills the state with a 20 × 12 floor of sheet tiles and a few marker sprites.
void buildWorld(PmState& state) {
  pm::Ref<PmGraphic> sheet = floorSheet();
  for (int row = 0; row < 12; ++row) {
    for (int col = 0; col < 20; ++col) {
      auto tile = pm::make<PmSprite>(col * 16, row * 16);
      tile->loadGraphic(pm::Dynamic(sheet), true, 16, 16);
      int index = (col / 4 + row / 3) % 3;
      if (col == 0 || row == 0 || col == 19 || row == 11) index = 3;
      tile->set_frame(tile->frames->getByIndex(index));
      state.add(tile);
    }
  }
  // Markers: a white post at the world's centre and coloured posts in three corners.
  struct Marker {
    double x, y;
    uint32_t color;
  };
  for (const Marker& m : {Marker{156, 82, 0xFFFFFFFFu}, Marker{24, 24, 0xFFFF00FFu}, Marker{288, 24, 0xFF00FFFFu},
                          Marker{24, 148, 0xFFFFFF00u}}) {
    auto post = pm::make<PmSprite>(m.x, m.y);
    post->makeGraphic(8, 16, PmColor(m.color));
    state.add(post);
  }
}

// The default camera shows the left half of the window at the game zoom; a second camera shows
// the right half at twice that zoom, scrolled onto the centre post, over another background.
class TwoCamerasScene : public PmState {
  PM_CLASS(TwoCamerasScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF101018);
    buildWorld(*this);
    PmG::camera->set_width(160);
    auto right = pm::make<PmCamera>(480, 0, 160, 180);
    right->set_zoom(PmG::camera->zoom * 2);
    right->scroll->set(100, 40);
    right->bgColor = 0xFF400040u;
    PmG::cameras->add(right);
  }
};

// Screen effects side by side: the left camera fades out to black over one second, the right one
// shows a white flash fading over one second; halfway, both overlays are at about half strength.
class CameraFadeFlashScene : public PmState {
  PM_CLASS(CameraFadeFlashScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF101018);
    buildWorld(*this);
    PmG::camera->set_width(160);
    auto right = pm::make<PmCamera>(480, 0, 160, 180);
    right->scroll->set(160, 0);
    PmG::cameras->add(right);
    PmG::camera->fade(0xFF000000u, 1.0);
    right->flash(0xFFFFFFFFu, 1.0);
  }
};

// A pause-like overlay: a substate with a half-transparent black background and a panel.
class OverlaySubState : public PmSubState {
  PM_CLASS(OverlaySubState)
 public:
  void construct() { PmSubState::construct(0x80000000u); }
  void create() override {
    PmSubState::create();
    auto panel = pm::make<PmSprite>(110, 60);
    panel->makeGraphic(100, 60, PmColor(0xFFF5F5F5u));
    add(panel);
    auto bar = pm::make<PmSprite>(120, 70);
    bar->makeGraphic(80, 8, PmColor(0xFF1565C0u));
    add(bar);
  }
};

class SubstateBackgroundScene : public PmState {
  PM_CLASS(SubstateBackgroundScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF101018);
    buildWorld(*this);
    openSubState(pm::make<OverlaySubState>());
  }
};

}  // namespace

PM_CLASS_DEF(TwoCamerasScene, PmState, "scenes.TwoCamerasScene")
PM_CLASS_DEF(CameraFadeFlashScene, PmState, "scenes.CameraFadeFlashScene")
PM_CLASS_DEF(OverlaySubState, PmSubState, "scenes.OverlaySubState")
PM_CLASS_DEF(SubstateBackgroundScene, PmState, "scenes.SubstateBackgroundScene")
ENGINE_SCENE("two-cameras", TwoCamerasScene,
             "one world through two cameras: left at zoom 3, right at zoom 6 scrolled to (100, 40)");
ENGINE_SCENE("camera-fade-flash", CameraFadeFlashScene,
             "left half fading out to black, right half under a fading white flash, both over 1 s");
ENGINE_SCENE("substate-background", SubstateBackgroundScene,
             "a substate's half-transparent black background and panel over the state's world");
