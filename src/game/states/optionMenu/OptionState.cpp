/*
 * Builds the options screen and moves control between its categories. The highlight, buttons and
 * pages are made first and the listeners set after them; then create either selects the gameplay
 * button or, after a language change, shows the audio page directly. Selecting a button goes
 * through showCategory, which leaves one page visible. The back function, the cursor mode and the
 * rebuild flag are static, so they pass from one screen to its replacement; onBack and ResetToLang
 * both put the cursor mode back before switching.
 */
#include "game/states/optionMenu/OptionState.h"

#include "game/GlurbInteractable.h"
#include "game/MenuMusic.h"
#include "game/GlurbOptions.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbUI/GlurbPopover.h"
#include "game/glurbUI/GlurbSimpleButton.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizedSprite.h"
#include "game/states/optionMenu/AVOptionPage.h"
#include "game/states/optionMenu/ControlOptionPage.h"
#include "game/states/optionMenu/ModeOptionPage.h"
#include "game/states/optionMenu/OptionCategoryButton.h"
#include "game/states/optionMenu/OptionSelectBackground.h"
#include "game/glurbUI/GlurbBackground.h"
#include "pebblemint/PmG.h"

PM_CLASS_DEF(OptionState, PmState, "OptionState")

void OptionState::construct(BackState backState) {
  PmState::construct();
  _backState = std::move(backState);
}

void OptionState::create() {
  PmState::create();
  Instance = this;
  // Has to be read before the next line turns the mode off.
  _savedCursorMode = GlurbInteractable::CursorMode;
  GlurbInteractable::setCursorMode(false);
  MenuMusic::start(1);
  // Every player's input drives the one selection; a widget parked by an overlay of a screen that
  // is gone is never restored.
  GlurbInteractable::setInputs(GlurbInputManager::inputs);
  GlurbPopover::clearSelectionStackOnStateSwitch();

  add(GlurbUI::getBackground(GlurbBgAnimation::FlipScroll));
  _window = pm::make<GlurbWindow>(7, 15, 310, 160, GlurbWindowStyle::PinkFlipflop);
  add(_window);
  _title = pm::make<GlurbTitle>("", 170, GlurbTitleTextColor::Lavender(),
                                GlurbTitleBackground::of(GlurbTitleBackground::Kind::PurpleTiles),
                                GlurbTitleStyle::Square);
  _title->setPosition(75, 3);
  add(_title);
  add(pm::make<LocalizedSprite>(160, 15, "Options.png", true));
  _backButton = pm::make<GlurbSimpleButton>(3, 3, pm::Dynamic(std::string(BACK_BUTTON)), [this] { onBack(); });
  add(_backButton);

  // Made before the category listeners are set, since showCategory uses it without a test, and
  // added between the window and the pages so that it lies over the one and under the others.
  SelectionBackground = pm::make<OptionSelectBackground>();
  add(SelectionBackground);

  _gameplayPage = pm::make<PmTypedGroup>();
  add(_gameplayPage);
  _gameplayButton = pm::make<OptionCategoryButton>(10, 31, 95, "Gameplay");
  add(_gameplayButton);
  _controlsButton = pm::make<OptionCategoryButton>(106, 31, 90, "Controls");
  _gameplayButton->right = _controlsButton;
  _controlsButton->left = _gameplayButton;
  add(_controlsButton);
  _controlsPage = pm::make<ControlOptionPage>(_controlsButton);
  add(_controlsPage);
  _avButton = pm::make<OptionCategoryButton>(197, 31, 115, "Audio/Visual");
  _controlsButton->right = _avButton;
  _avButton->left = _controlsButton;
  _avButton->right = _gameplayButton;
  _gameplayButton->left = _avButton;
  add(_avButton);
  _avPage = pm::make<AVOptionPage>(_avButton, _resetToLang);
  add(_avPage);

  // The buttons and pages live as long as the screen: plain pointers.
  OptionCategoryButton* gameplay = _gameplayButton.get();
  OptionCategoryButton* controls = _controlsButton.get();
  OptionCategoryButton* av = _avButton.get();
  _gameplayButton->set_onSelect([this, gameplay] { showCategory(_gameplayPage.get(), gameplay); });
  _controlsButton->set_onSelect([this, controls] { showCategory(_controlsPage.get(), controls); });
  _avButton->set_onSelect([this, av] { showCategory(_avPage.get(), av); });
  for (OptionCategoryButton* b : {gameplay, controls, av}) b->up = _backButton;

  _gameplayPage->add(pm::make<PmSprite>(26, 47, pm::Dynamic(std::string(MODE_LABEL))));
  for (GameMode mode : pm::enumValues<GameMode>()) {
    auto page = pm::make<ModeOptionPage>(mode);
    page->header->up = _gameplayButton;
    if (!_modeSubPages.empty()) {
      ModeOptionPage* previous = _modeSubPages.back().get();
      previous->rightPage = page.get();
      page->leftPage = previous;
      // Pages after the first wait nearly transparent at y 180, below the window, whose bottom is
      // at 15 + 160 = 175.
      page->set_alpha(0.01);
      page->setPosition(11, 180);
    }
    _gameplayPage->add(page);
    _modeSubPages.push_back(page);
  }
  // Closes the ring: going right from the last mode leads to the first, and left from the first to
  // the last.
  _modeSubPages.back()->rightPage = _modeSubPages.front().get();
  _modeSubPages.front()->leftPage = _modeSubPages.back().get();
  _gameplayButton->down = _modeSubPages.front()->header;

  if (!_resetToLang) {
    _gameplayButton->select();
  } else {
    // Visibility and dimming are set by hand here, as selecting a category button would take the
    // selection from the language row.
    _gameplayPage->set_visible(false);
    _controlsPage->set_visible(false);
    _avPage->set_visible(true);
    _gameplayButton->set_alpha(0.8);
    _controlsButton->set_alpha(0.8);
    // Cleared only after the audio page was built with it, so that the next opening starts on the
    // gameplay page.
    _resetToLang = false;
  }
}

void OptionState::showCategory(PmTypedGroup* page, OptionCategoryButton* button) {
  _gameplayPage->set_visible(false);
  _controlsPage->set_visible(false);
  _avPage->set_visible(false);
  page->set_visible(true);
  for (OptionCategoryButton* b : {_gameplayButton.get(), _controlsButton.get(), _avButton.get()}) b->set_alpha(0.8);
  button->set_alpha(1);
  SelectionBackground->select(button->x - 1, button->y, button->get_width() + 2);
}

void OptionState::onBack() {
  // Only the first press counts: the switch happens at the next step.
  if (!_backState) return;
  GlurbOptions::SaveOptionsFile();
  GlurbInteractable::setCursorMode(_savedCursorMode);
  BackState back = std::move(_backState);
  // A moved-from std::function may still hold something, so it is emptied explicitly for the test
  // at the top to stop a second press.
  _backState = nullptr;
  PmG::switchState(back());
}

void OptionState::ResetToLang() {
  _resetToLang = true;
  // Without this the new screen's create would save the false set by this one, and onBack would
  // restore that instead of the opener's mode.
  GlurbInteractable::setCursorMode(_savedCursorMode);
  // The new screen's constructor gets a copy of the back function and stores it in the static
  // again, so back still leads to the opener.
  PmG::switchState(pm::make<OptionState>(_backState));
}

void OptionState::destroy() {
  // If a newer screen has already taken the statics, its instance and highlight are left alone.
  if (Instance == this) {
    Instance = nullptr;
    SelectionBackground = nullptr;
  }
  _modeSubPages.clear();
  PmState::destroy();
  _window = nullptr;
  _title = nullptr;
  _backButton = nullptr;
  _gameplayButton = _controlsButton = _avButton = nullptr;
  _gameplayPage = nullptr;
  _controlsPage = nullptr;
  _avPage = nullptr;
}
