// Button scenes: engine text buttons in their three statuses under the scripted mouse, a button
// with a graphic of its own whose label follows the new width, and a line telling the last event.
#include <map>
#include <string>
#include <vector>

#include "EngineScenes.h"
#include "SceneArt.h"
#include "pebblemint/PmState.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/ui/PmButton.h"
#include "pebblemint/ui/PmButtonEvent.h"

namespace {

// Three labelled buttons with the default image in a column, and a narrower green button loaded
// from a sheet of its own; every event of every button is written on the bottom line, and a
// release counts the clicks of that button.
class ButtonStatusesScene : public PmState {
  PM_CLASS(ButtonStatusesScene)
 public:
  void create() override {
    PmState::create();
    set_bgColor(0xFF2C3E50);
    const char* names[] = {"Start", "Options", "Credits"};
    for (int i = 0; i < 3; ++i) addButton(pm::make<PmButton>(120, 36 + i * 30, std::string(names[i])), names[i]);
    auto small = pm::make<PmButton>(20, 66, std::string("Back"));
    small->loadGraphic(pm::Dynamic(sheet(52, 16)), true, 52, 16);
    addButton(small, "Back");
    status = pm::make<PmText>(0, 150, 320, std::string("Point at a button"), 8);
    status->set_alignment("center");
    status->set_color(PmColor(0xFFE0E8F0u));
    add(status);
  }

  void destroy() override {
    status = nullptr;
    PmState::destroy();
  }

 private:
  void addButton(const pm::Ref<PmButton>& b, const std::string& name) {
    PmButton* raw = b.get();
    b->onOver->callback = [this, name] { tell("over " + name); };
    b->onDown->callback = [this, name] { tell("down " + name); };
    b->onOut->callback = [this, name] { tell("out " + name); };
    b->onUp->callback = [this, name, raw] {
      int n = ++clicks[name];
      raw->set_text(name + " " + std::to_string(n));
      tell("up " + name + ", clicked " + std::to_string(n));
    };
    add(b);
  }
  void tell(const std::string& text) {
    if (status) status->set_text(text);
  }
  // Three frames stacked: normal, highlighted (lighter), pressed (darker, pushed down a pixel).
  static pm::Ref<platform::BitmapData> sheet(int w, int h) {
    auto b = platform::BitmapData::create(w, h * 3, true, 0);
    const double light[] = {1.0, 1.25, 0.8};
    for (int f = 0; f < 3; ++f) {
      auto face = sceneart::bar(w, h - (f == 2 ? 1 : 0), sceneart::shade(0xFF58B060u, light[f]));
      b->copyPixels(*face, face->rect(), platform::Point(0, f * h + (f == 2 ? 1 : 0)));
    }
    return b;
  }

  pm::Ref<PmText> status;
  std::map<std::string, int> clicks;
};

}  // namespace

PM_CLASS_DEF(ButtonStatusesScene, PmState, "scenes.ButtonStatusesScene")
ENGINE_SCENE("button-statuses", ButtonStatusesScene,
             "engine text buttons highlighted, pressed and clicked by the scripted mouse");
