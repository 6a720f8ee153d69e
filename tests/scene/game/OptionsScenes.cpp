// The options screen from a test scene: the scene reads the translation table, picks the language,
// sets up the players and opens the options screen, whose back button returns to a plain scene that
// says so. Scripted keys (the first keyboard set: arrows, jump SLASH) drive the pages.
#include <string>

#include "../engine/EngineScenes.h"
#include "KitScene.h"
#include "core/Trace.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/states/optionMenu/OptionState.h"
#include "pebblemint/PmG.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/text/PmText.h"

namespace {

// Where the back button leads in these scenes.
class OptionsOpener : public PmState {
  PM_CLASS(OptionsOpener)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF1B1730u);
    PM_TRACE("Back from the options screen");
    auto text = pm::make<PmText>(0, 80, 320, std::string("BACK FROM THE OPTIONS"), 8);
    text->set_alignment("center");
    add(text);
  }
};
PM_CLASS_DEF(OptionsOpener, PmState, "scenes.OptionsOpener")

class OptionsScene : public scenes::KitScene {
  PM_CLASS(OptionsScene)
 public:
  void build() override {
    if (PmG::mouse) PmG::mouse->set_visible(false);
    GlurbInputManager::initialize();
    PmG::switchState(pm::make<OptionState>([] { return pm::Ref<PmState>(pm::make<OptionsOpener>()); }));
  }
};
PM_CLASS_DEF(OptionsScene, scenes::KitScene, "scenes.OptionsScene")
KIT_SCENE(OptionsScene, 1, Ja)
KIT_SCENE(OptionsScene, 2, Ru)
KIT_SCENE(OptionsScene, 9, Zh)

}  // namespace

ENGINE_SCENE("options-en", OptionsScene, "the options screen, English");
ENGINE_SCENE("options-ja", OptionsSceneJa, "the options screen, Japanese");
ENGINE_SCENE("options-ru", OptionsSceneRu, "the options screen, Russian");
ENGINE_SCENE("options-zh", OptionsSceneZh, "the options screen, Chinese");
