#pragma once
// OptionState: the options screen. Three category buttons under the title ("Gameplay",
// "Controls", "Audio/Visual", wrapping left and right, up to the back button) each show their page
// and hide the other two: the gameplay page with one sub-page per game mode, the controller
// binding editor, and the audio, video and language page. A moving highlight (SelectionBackground)
// marks the selected widget; every row and button of the pages moves it onto itself.
//
// The back button saves both options files and switches to the state made by the opener's back
// function; the cursor mode in force when the screen was first opened is restored. A language
// change rebuilds the screen in the new language (ResetToLang) without saving; the rebuilt screen
// opens on the audio/visual page with the language row selected. The Escape key (handled by the
// binding editor page on every page) leaves for the title screen without saving; the options are
// still written at quit. A second back press before the switch is ignored.
//
// Main thread only. The statics belong to the class and outlive a screen; the highlight and the
// instance are let go when their screen is destroyed.
#include <functional>
#include <vector>

#include "pebblemint/PmState.h"
#include "game/states/optionMenu/AVOptionPage.h"
#include "game/states/optionMenu/ControlOptionPage.h"
#include "game/glurbUI/GlurbSimpleButton.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/states/optionMenu/ModeOptionPage.h"
#include "game/states/optionMenu/OptionCategoryButton.h"
#include "game/states/optionMenu/OptionSelectBackground.h"
#include "pebblemint/group/PmTypedGroup.h"


class OptionState : public PmState {
  PM_CLASS(OptionState)
 public:
  using BackState = std::function<pm::Ref<PmState>()>;
  static constexpr const char* BACK_BUTTON = "assets/ui/shared/Buttons/Back_Button_33x21.png";
  static constexpr const char* MODE_LABEL = "assets/ui/Options/mode_label.png";

  pm::Ref<GlurbWindow> _window;
  pm::Ref<GlurbTitle> _title;
  pm::Ref<GlurbSimpleButton> _backButton;
  pm::Ref<OptionCategoryButton> _gameplayButton;
  pm::Ref<OptionCategoryButton> _controlsButton;
  pm::Ref<OptionCategoryButton> _avButton;
  pm::Ref<PmTypedGroup> _gameplayPage;
  std::vector<pm::Ref<ModeOptionPage>> _modeSubPages;
  pm::Ref<ControlOptionPage> _controlsPage;
  pm::Ref<AVOptionPage> _avPage;

  // Makes the state to return to; set by the constructor, called and cleared by onBack.
  static inline BackState _backState;
  static inline bool _savedCursorMode = false;
  static inline bool _resetToLang = false;
  static inline pm::Ref<OptionSelectBackground> SelectionBackground;
  // The screen last created (not held), while it exists.
  static inline OptionState* Instance = nullptr;

  void construct(BackState backState = nullptr);
  void create() override;
  void destroy() override;
  // The back button's press handler.
  void onBack();
  // Rebuilds the screen in the current language.
  static void ResetToLang();

 private:
  void showCategory(PmTypedGroup* page, OptionCategoryButton* button);
};
