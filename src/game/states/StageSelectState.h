#pragma once
// StageSelectState: the last set-up screen before a match. It shows a random-stage button and one
// button per stage on a grid of five columns, the selected stage's name and flavour text in the
// current language, and a back button; a press on a stage button writes that stage into the match
// settings and fades to white into the match. The random button draws the stage on the host only;
// online, the host sends every selection, start and return as a menu action and the other machines
// replay it.
//
// A stage's name shows on one line inside its plate, its flavour text on one line inside its bar: in
// the large face where it fits, else the small one (the flavour text always in the small one), else
// cut with an ellipsis (the name in its middle, the flavour text at its end). Stage folders are
// what players make and share: their texts may be of any length.
//
// Button indices (buttons, handlers and messages): 0 is the random button, b >= 1 the stage b - 1
// of `levelArray`, -1 (messages only) the back button. Indices from other machines are checked
// against this machine's lists; selections, starts and returns are taken from the host alone.
//
// Once the screen has started to leave (a start or a return), a return is ignored, so a late press
// cannot send the players back after the match was chosen (or twice to the game mode select). A
// second start during the 0.2-s fade only replaces the chosen stage.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "core/Ref.h"
#include "game/GameSettings.h"
#include "game/glurbLevel/LevelData.h"
#include "game/glurbUI/FittedText.h"
#include "game/glurbUI/GlurbOblong.h"
#include "game/glurbUI/GlurbSimpleButton.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/networking/MenuAction.h"
#include "game/networking/NetworkEvent.h"
#include "game/networking/Session.h"
#include "game/states/SetupState.h"
#include "game/states/StageButton.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/tweens/PmTween.h"


class StageSelectState : public SetupState {
  PM_CLASS(StageSelectState)
 public:
  static constexpr double CURSOR_START_X = 22;
  static constexpr double CURSOR_START_Y = 50;
  static constexpr const char* WINDOW = "assets/ui/Stage Select/stage_select_window.png";
  static constexpr const char* NAME_FOOTER = "assets/ui/Stage Select/name_field_bg.png";
  static constexpr const char* RANDOM_BUTTON = "assets/ui/Stage Select/shufflebutton.png";
  static constexpr const char* BACK_BUTTON = "assets/ui/shared/Buttons/Back_Button_33x21.png";
  static constexpr const char* TITLE_IMAGE = "Stage_Select.png";
  // The name plate (210 x 22, at PLATE_X and NAME_Y) and the room of the stage's name on it: clear
  // of its rounded ends (8 columns each) and of its rim (2 rows at the top, 1 at the bottom, and a
  // row of the face kept under the letters).
  static constexpr int32_t PLATE_X = 55;
  static constexpr int32_t PLATE_WIDTH = 210;
  static constexpr int32_t PLATE_END = 8;
  static constexpr int32_t NAME_X = PLATE_X + PLATE_END;
  static constexpr int32_t NAME_Y = 152;
  static constexpr int32_t NAME_WIDTH = PLATE_WIDTH - 2 * PLATE_END;
  static constexpr int32_t NAME_TOP = 2;
  static constexpr int32_t NAME_ROWS = 18;
  // The flavour text's bar (FLAVOR_WIDTH x 14, its corners cut off its top and bottom rows) and the
  // room of the letters of its one line: a pixel clear of each end of the bar, and a column for the
  // shadow (the shipped texts reach 255 pixels: the German "Glühwürmchen leuchten den Weg nach oben.").
  static constexpr int32_t FLAVOR_X = 31;
  static constexpr int32_t FLAVOR_Y = 136;
  static constexpr int32_t FLAVOR_WIDTH = 258;
  static constexpr int32_t FLAVOR_ROOM = FLAVOR_WIDTH - 2 - 1;

  pm::Ref<PmSprite> window;
  pm::Ref<GlurbTitle> title;
  pm::Ref<PmSprite> nameFooter;
  pm::Ref<FittedText> stageName;
  pm::Ref<GlurbOblong> flavorText;
  pm::Ref<GameSettings> gameSettings;
  pm::Ref<GlurbSimpleButton> backButton;
  std::vector<pm::Ref<StageButton>> stageButtons;
  std::vector<pm::Ref<LevelData>> levelArray;
  // Set by the first start or return.
  bool _starting = false;
  bool _goingBack = false;

  void construct(const pm::Ref<GameSettings>& gameSettings = nullptr);
  void create() override;
  void destroy() override;

  void onSelect(int32_t index);
  void onStart(int32_t index);
  void onBack();
  void processMenuAction(const MenuAction& action, SessionPtr session) override;
  void onNetDisconnect(SessionPtr session);

  // The stage's text in the current language, else in English, else empty.
  static std::string textFor(const std::map<std::string, std::string>& texts);

  // The stage's name on its plate and its flavour text on its bar as the screen draws them in the
  // menus of a language of the character set `languageSet`: the screen and its trace judge by the
  // same faces.
  static pm::Ref<FittedText> makeNameText(const std::string& languageSet);
  static void showFlavor(GlurbOblong& bar, const std::string& flavor, const std::string& languageSet);
  // One trace line, once for a stage in a run (the screen lists it), when its texts show letters as
  // the missing-letter mark in some language's menus: each such language with the letters that the
  // face drawing each text lacks (24 at the most, the rest counted). Nothing without the
  // localization table.
  static void traceLettersLacking(LevelData& record);

 private:
  void slideOut(PmObject* object, double toX, double toY, double delay, PmTweenCallback onComplete = nullptr);
};
