// The mouse cursor scenes: the game's 10×10 cursor image loaded as the engine's mouse cursor at
// zoom 3, as the controls screen shows it, over a plain background; scripted input moves it.
#include "EngineScenes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmState.h"
#include "pebblemint/input/mouse/PmMouse.h"

namespace {

class GameCursorScene : public PmState {
  PM_CLASS(GameCursorScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF3A5F48);
    PmG::mouse->load(pm::Dynamic(std::string("assets/cursor.png")), 3);
    PmG::mouse->set_visible(true);
  }
};

}  // namespace

PM_CLASS_DEF(GameCursorScene, PmState, "scenes.GameCursorScene")
ENGINE_SCENE("game-cursor", GameCursorScene, "the game's cursor image as the mouse cursor at zoom 3");
