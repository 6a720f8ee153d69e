/*
 * Builds a static help page and then waits for a way out. The button's release and the two keys
 * all end in onBack, which asks for the title screen. The button's callback is bound to this
 * screen in create, so destroy has to unbind it before letting go of the button.
 */
#include "game/states/ControlsState.h"

#include <string>
#include <vector>

#include "game/ImgCursor.h"
#include "game/states/ScreenRoutes.h"
#include "pebblemint/PmG.h"
#include "pebblemint/input/PmInput.h"
#include "pebblemint/input/keyboard/PmKey.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/ui/PmButtonEvent.h"

PM_CLASS_DEF(ControlsState, PmState, "states.ControlsState")

const std::array<const char*, 5> ControlsState::LINES = {
    "PLAYER  LEFT   RIGHT   JUMP   DOWN   ATTACK   SWITCH",
    "P1: arrow keys:  left, right,  up, down,  /, shift",
    "P2: WASD: A, D,  W, D,  Q, E",
    "P3: HBNM: B, M,  H, N,  G, J",
    "P4: NUMPAD: 4, 6,  8, 5,  7, 9",
};

void ControlsState::create() {
  PmState::create();
  // Without a mouse the page is still built, and the keys remain as a way out.
  if (PmG::mouse) {
    PmG::mouse->load(&ImgCursor::staticClass(), 3, 0, 0);
    PmG::mouse->set_visible(true);
  }
  backButton = pm::make<PmButton>(5, 163);
  backButton->loadGraphic(pm::Dynamic(std::string(BACK_BUTTON)), true, 52, 13);
  backButton->onUp->callback = pm::bind(this, &ControlsState::onBack);
  add(backButton);
  text = pm::make<PmTypedGroup>();
  add(text);
  for (size_t i = 0; i < LINES.size(); ++i)
    text->add(pm::make<PmText>(5, 5 + 25 * static_cast<double>(i), 300, std::string(LINES[i]), 8, true));
}

void ControlsState::update(double elapsed) {
  PmState::update(elapsed);
  // The base update has already run here, so a missing keyboard skips only the key check.
  if (!PmG::keys) return;
  // One condition for both keys, so pressing them in the same step calls onBack once from here.
  if (PmG::keys->checkStatus(PmKey::ENTER, PmInput::JUST_PRESSED) ||
      PmG::keys->checkStatus(PmKey::DELETE, PmInput::JUST_PRESSED))
    onBack();
}

void ControlsState::onBack() { ScreenRoutes::goToTitle(); }

// The null checks cover a screen destroyed before create made its button. The callback is cleared
// first because the button is reached through backButton, which is reset right after.
void ControlsState::destroy() {
  // The button's release callback holds this screen.
  if (backButton && backButton->onUp) backButton->onUp->callback = nullptr;
  backButton = nullptr;
  text = nullptr;
  PmState::destroy();
}
