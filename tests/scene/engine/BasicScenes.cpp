// The plainest engine scene: an empty state on a coloured background, for checking the scene
// program and the screenshot comparison themselves.
#include "EngineScenes.h"
#include "pebblemint/PmState.h"

namespace {

class EmptyScene : public PmState {
  PM_CLASS(EmptyScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF203040);
  }
};

}  // namespace

PM_CLASS_DEF(EmptyScene, PmState, "scenes.EmptyScene")
ENGINE_SCENE("empty", EmptyScene, "an empty state on a dark blue background");
