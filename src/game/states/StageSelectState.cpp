/*
 * Lets the players choose the stage and carries the choice into the match settings. Buttons report
 * to onSelect, which shows the stage's texts, and to onStart, which stores the level and fades
 * into the match; onBack plays the exit and returns to the mode select. On the host these methods
 * also broadcast what they do, and a client's processMenuAction runs the same methods on receipt,
 * so both follow one path. The flags _starting and _goingBack keep the two exits from overlapping.
 * Messages carry button indices, which are one above the index into levelArray.
 */
#include "game/states/StageSelectState.h"

#include "core/Trace.h"
#include "core/Utf8.h"
#include "game/GlurbInteractable.h"
#include "game/MenuMusic.h"
#include "game/PlayerCursors.h"
#include "game/glurbLevel/LevelDataMap.h"
#include "game/glurbUI/GlurbOblong.h"
#include "game/glurbUI/GlurbSimpleButton.h"
#include "game/glurbUI/GlurbTitle.h"
#include "game/glurbUI/GlurbBackground.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedSprite.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/networking/Networking.h"
#include "game/states/ScreenRoutes.h"
#include "game/states/StageButton.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/math/PmRandom.h"
#include "pebblemint/system/frontEnds/CameraFrontEnd.h"
#include "pebblemint/tweens/PmEase.h"
#include "pebblemint/tweens/misc/VarTween.h"
#include "pebblemint/tweens/motion/LinearMotion.h"

PM_CLASS_DEF(StageSelectState, SetupState, "states.StageSelectState")

namespace {

PmTweenOptions eased(PmEaseFunction ease, double delay = 0, PmTweenCallback onComplete = nullptr) {
  PmTweenOptions options(std::move(ease), std::move(onComplete));
  if (delay > 0) options.startDelay = delay;
  return options;
}

// Scale from almost nothing to full size in 0.2 s.
void popIn(PmSprite* sprite, double delay) {
  sprite->scale->set(0.01, 0.01);
  PmTween::tween(sprite->scale, VarTween::values({{"x", 1}, {"y", 1}}), 0.2, eased(PmEase::cubeOut, delay));
}

// Scale down to nothing in 0.2 s.
void shrinkOut(PmSprite* sprite, double delay) {
  PmTween::tween(sprite->scale, VarTween::values({{"x", 0}, {"y", 0}}), 0.2, eased(PmEase::cubeIn, delay));
}

// Linear motion into place over 0.2 s.
void slideIn(PmObject* object, double fromX, double fromY, double toX, double toY, PmEaseFunction ease,
             double delay = 0) {
  // The object is put at its starting point at once, so that it waits there during the delay
  // instead of showing at its final place.
  object->setPosition(fromX, fromY);
  PmTween::linearMotion(object, fromX, fromY, toX, toY, 0.2, true, eased(std::move(ease), delay));
}

}  // namespace

// Null settings become Elimination settings, so onStart can write the level without a null check.
void StageSelectState::construct(const pm::Ref<GameSettings>& settings) {
  SetupState::construct();
  gameSettings = settings ? settings : GameSettings::Elimination();
  levelArray = LevelDataMap::get_array();
  if (GlurbInteractable::CursorMode && PlayerCursors::Cursors) {
    // This screen is constructed before the switch to it, so the current state here is still the
    // one being left; it is told apart by its class name.
    PmState* leaving = PmG::get_state();
    const bool fromModeSelect = leaving && leaving->getClass().simpleName() == "GameModeState";
    auto start = pm::make<PmPoint>(CURSOR_START_X, CURSOR_START_Y);
    PlayerCursors::Cursors->reset(start.get(), nullptr, fromModeSelect ? 1.0 : 0.75);
  }
}

void StageSelectState::create() {
  clearOwn();
  // This list holds its own references to the buttons clearOwn has just destroyed. It must be
  // empty before the new ones are pushed, since a button's place in it has to equal the button's
  // index.
  stageButtons.clear();
  _starting = _goingBack = false;
  if (PmG::cameras) PmG::cameras->set_bgColor(0xFF6E98C8);
  net().setStateHandlers(pm::bind(this, &StageSelectState::processEvent),
                         pm::bind(this, &StageSelectState::onNetDisconnect));
  add(GlurbUI::getBackground(GlurbBgAnimation::Slide));
  MenuMusic::start(3);

  window = addOwn(pm::make<PmSprite>(5, 16, pm::Dynamic(std::string(WINDOW))));
  popIn(window.get(), 0);

  auto picture = pm::make<LocalizedSprite>(160, 15, TITLE_IMAGE, true);
  title = addOwn(pm::make<GlurbTitle>("", 176, GlurbTitleTextColor::Sunset(), GlurbTitleBackground::Fill(0xFFEE026C),
                                      GlurbTitleStyle::Diamond, picture));
  slideIn(title.get(), 72, -10 - title->get_height(), 72, 3, PmEase::bounceOut);

  flavorText = addOwn(pm::make<GlurbOblong>("", FLAVOR_WIDTH));
  flavorText->setPosition(FLAVOR_X, FLAVOR_Y);
  popIn(flavorText.get(), 0);

  nameFooter = addOwn(pm::make<PmSprite>(PLATE_X, NAME_Y, pm::Dynamic(std::string(NAME_FOOTER))));
  slideIn(nameFooter.get(), PLATE_X, PmG::height + 10, PLATE_X, NAME_Y, PmEase::bounceOut, 0.05);

  // The name inside the plate's face (clear of its rounded ends and its rim), on one line: in the
  // large face where it fits, else in the small one, cut in its middle where even that is too long.
  stageName = addOwn(makeNameText(LocalizationStrings::characterSet()));
  // Same starting height, ease and delay as the plate, so that the name rides in on it.
  slideIn(stageName.get(), NAME_X, PmG::height + 10, NAME_X, NAME_Y, PmEase::bounceOut, 0.05);

  backButton = addOwn(pm::make<GlurbSimpleButton>(5, 7, pm::Dynamic(std::string(BACK_BUTTON)),
                                                  pm::bind(this, &StageSelectState::onBack)));
  // Entry -1 stands for the back button, which has no place in stageButtons; processMenuAction
  // turns it back into a select of this button.
  backButton->set_onSelect([] { broadcastAsHost(MenuAction::StageSelect(-1)); });
  slideIn(backButton.get(), -10 - backButton->get_width(), 7, 5, 7, PmEase::quadOut);

  auto select = pm::Callback<void(int32_t)>([this](int32_t i) { onSelect(i); });
  auto start = pm::Callback<void(int32_t)>([this](int32_t i) { onStart(i); });
  // The random button goes in first, so that stageButtons[b] is the button with index b and stage
  // i sits at i + 1. The messages from the host rely on this.
  stageButtons.push_back(pm::make<StageButton>(0, RANDOM_BUTTON, select, start));
  for (const auto& level : levelArray) traceLettersLacking(*level);
  for (size_t i = 0; i < levelArray.size(); ++i)
    stageButtons.push_back(
        pm::make<StageButton>(static_cast<int32_t>(i + 1), levelArray[i]->getIconPath(), select, start));
  for (const auto& button : stageButtons) {
    popIn(button.get(), 0.1);
    addOwn(button);
  }

  // With cursors, the buttons are handed to the cursors and none is selected here. Without them,
  // focus moves along the links between buttons, so the links must be complete and one button must
  // start selected.
  if (GlurbInteractable::CursorMode && PlayerCursors::Cursors) {
    PlayerCursors::ButtonList buttons(stageButtons.begin(), stageButtons.end());
    buttons.push_back(pm::Ref<CursorButton>(backButton));
    PlayerCursors::Cursors->setButtons(buttons);
    add(pm::Ref<PmBasic>(PlayerCursors::Cursors));
  } else {
    std::vector<pm::Ref<GlurbInteractable>> grid(stageButtons.begin(), stageButtons.end());
    GlurbInteractable::linkGrid(grid, StageButton::COLUMNS);
    for (const auto& button : grid) {
      // Buttons that linkGrid left without an upper neighbour lead up to the back button; the
      // first of them in grid order becomes the way back down.
      if (button->up) continue;
      button->up = backButton;
      if (!backButton->down) backButton->down = button;
    }
    // The random button exists even when the stage list is empty, so front() is valid. Selecting
    // it runs onSelect(0), which fills in the name and flavor texts and, on the host, broadcasts
    // the selection.
    stageButtons.front()->select();
  }
}

void StageSelectState::destroy() {
  stageButtons.clear();
  levelArray.clear();
  window = nameFooter = nullptr;
  title = nullptr;
  stageName = nullptr;
  flavorText = nullptr;
  backButton = nullptr;
  gameSettings = nullptr;
  SetupState::destroy();
}

std::string StageSelectState::textFor(const std::map<std::string, std::string>& texts) {
  return LevelData::textIn(texts, LocalizationStrings::languageName());
}

// The language set is a parameter because create wants the current language, while
// traceLettersLacking lays the name out for one language after another.
pm::Ref<FittedText> StageSelectState::makeNameText(const std::string& languageSet) {
  auto name = pm::make<FittedText>(NAME_X, NAME_Y, NAME_WIDTH, NAME_TOP, NAME_ROWS);
  name->set_languageSet(languageSet);
  name->set_oneLine(true);
  // A stage author's name may be in any letters: the faces its own letters pick draw it.
  name->set_detect(true);
  name->setStyle(0xFFFFFFFF, PmTextBorderStyle::SHADOW, 0x44000000);
  return name;
}

// Used for the bar on the screen and for the throwaway bar of traceLettersLacking, so that the
// trace judges the same cut text that a player sees. The faces are picked from the whole text
// before it is cut.
void StageSelectState::showFlavor(GlurbOblong& bar, const std::string& flavor, const std::string& languageSet) {
  // One line on its bar, cut at its end where it is too long (a line wrapped under the bar would
  // hide behind the name plate).
  bar.setLabelFacesFor(flavor, languageSet);
  if (bar.text) bar.text->setCutToWidth(flavor, FLAVOR_ROOM, LocalizedText::CutAt::End);
}

// Goes through the languages, collects the letters of the stage's name and flavor that would show
// as marks, and writes one trace line for the stage, or none when nothing is lacking. Without the
// language tables it returns before marking the record, so a later screen can still do the check.
void StageSelectState::traceLettersLacking(LevelData& record) {
  const auto& languages = LocalizationStrings::languageNames;
  const auto& sets = LocalizationStrings::characterSets;
  if (record.lettersTraced || !languages || !sets) return;
  // Set before the work starts, so a record whose check throws is not tried again each time the
  // screen is built.
  record.lettersTraced = true;
  constexpr size_t kMostListed = 24;  // letters listed a language, the rest counted
  std::string line;
  // Made when a text first needs a layout and then reused for the remaining languages. They are
  // never added to the screen, so they are destroyed by hand below.
  pm::Ref<FittedText> name;
  pm::Ref<GlurbOblong> bar;
  try {
    for (size_t i = 0; i < languages->size() && i < sets->size(); ++i) {
      const std::string& set = (*sets)[i];
      std::u32string lacking;
      // Keeps each letter once, in order of first appearance, across the name and the flavor of
      // one language.
      const auto note = [&](const std::u32string& letters) {
        for (char32_t c : letters)
          if (lacking.find(c) == std::u32string::npos) lacking += c;
      };
      // A text whose letters the language's faces all hold shows whole; the rest are drawn as the
      // screen draws them and judged by the face each stands in.
      const std::string nameShown = LevelData::textIn(record.names, (*languages)[i]);
      if (!GlurbUI::lettersLacking(nameShown, set).empty()) {
        if (!name) name = makeNameText(set);
        name->set_languageSet(set);
        name->set_text(nameShown);
        note(name->lettersShownAsMarks());
      }
      const std::string flavor = LevelData::textIn(record.flavors, (*languages)[i]);
      if (!GlurbUI::lettersLacking(flavor, set).empty()) {
        if (!bar) bar = pm::make<GlurbOblong>("", FLAVOR_WIDTH);
        showFlavor(*bar, flavor, set);
        note(bar->lettersShownAsMarks());
      }
      if (lacking.empty()) continue;
      line += (line.empty() ? "" : "; ") + (*languages)[i] + " " +
              pm::utf8Encode(std::u32string_view(lacking).substr(0, kMostListed));
      // With 30 letters lacking, the first 24 are listed and " (+6 more)" follows.
      if (lacking.size() > kMostListed) line += " (+" + std::to_string(lacking.size() - kMostListed) + " more)";
    }
  } catch (const std::exception& e) {
    // Replaces whatever was gathered so far, so a partial list is not taken for a full one. The
    // exception ends here: the screen is still built, and the helper texts are still destroyed.
    line = std::string("not known (") + e.what() + ")";
  }
  if (name) name->destroy();
  if (bar) bar->destroy();
  if (!line.empty()) PM_TRACE(record.folderName() + ": letters of its texts that the faces lack, shown as a mark: " + line);
}

// Button 3 shows the texts of levelArray[2]; an index beyond the list clears both texts. The
// button index itself is broadcast, which a client looks up in its own stageButtons.
void StageSelectState::onSelect(int32_t index) {
  std::string name, flavor;
  if (index == 0) {
    name = LocalizationStrings::getTranslation("Random");
    flavor = LocalizationStrings::getTranslation("This is the best stage.");
  } else if (MenuAction::inRange(index - 1, levelArray.size())) {
    name = textFor(levelArray[index - 1]->names);
    flavor = textFor(levelArray[index - 1]->flavors);
  }
  if (stageName) stageName->set_text(name);
  if (flavorText) showFlavor(*flavorText, flavor, LocalizationStrings::characterSet());
  broadcastAsHost(MenuAction::StageSelect(index));
}

void StageSelectState::onStart(int32_t index) {
  if (_goingBack) return;
  int32_t stage = index - 1;
  if (index == 0) {
    if (levelArray.empty()) return;  // nothing to draw from
    // The upper bound is the last index: with five stages the draw is made between 0 and 4.
    stage = PmG::random->int_(0, static_cast<int32_t>(levelArray.size()) - 1);
  }
  if (!MenuAction::inRange(stage, levelArray.size())) return;
  MenuMusic::stop();
  // The drawn stage is sent as a button index, so that the other machines do not draw for
  // themselves: a draw of stage 2 goes out as 3, and a client's onStart(3) takes levelArray[2]
  // again.
  broadcastAsHost(MenuAction::ConfirmStage(stage + 1));
  // Written before the _starting test, so a further press during the fade still changes the stage.
  // It reaches the match because enterMatch holds the same settings object.
  gameSettings->level = levelArray[stage];
  if (_starting) return;  // the fade already running switches with the stage just set
  _starting = true;
  net().holdEventsForNextScreen();
  // The fade's callback keeps its own reference, as destroy clears gameSettings.
  pm::Ref<GameSettings> settings = gameSettings;
  auto enterMatch = [settings] { PmG::switchState(ScreenRoutes::match(settings)); };
  if (PmG::camera)
    PmG::camera->fade(0xFFFFFFFF, 0.2, false, enterMatch);
  else
    enterMatch();
}

// Starts from where the object stands now, which need not be its resting place if the player
// leaves early.
void StageSelectState::slideOut(PmObject* object, double toX, double toY, double delay, PmTweenCallback onComplete) {
  PmTween::linearMotion(object, object->x, object->y, toX, toY, 0.6, true,
                        eased(PmEase::quadIn, delay, std::move(onComplete)));
}

// Ignored once either exit is under way, so the exit tweens and the broadcast happen once.
void StageSelectState::onBack() {
  if (_starting || _goingBack) return;
  _goingBack = true;
  net().holdEventsForNextScreen();
  broadcastAsHost(MenuAction::Back());
  for (const auto& button : stageButtons) shrinkOut(button.get(), 0);
  if (flavorText) shrinkOut(flavorText.get(), 0.1);
  if (window) shrinkOut(window.get(), 0.2);
  const double below = PmG::height + 10;
  if (stageName) slideOut(stageName.get(), stageName->x, below, 0.05);
  if (nameFooter) slideOut(nameFooter.get(), nameFooter->x, below, 0.05);
  if (title) slideOut(title.get(), title->x, -10 - title->get_height(), 0);
  // The next screen is constructed now, while this one is still current, and the callback holds it
  // until the slide ends.
  pm::Ref<PmState> next = ScreenRoutes::gameMode();
  auto leave = [next](PmTween*) { PmG::switchState(next); };
  // The switch hangs on the back button because its slide ends last, at 0.25 + 0.6 = 0.85 s; the
  // name and plate are done at 0.65 s and the window at 0.4 s. A longer delay elsewhere would be
  // cut off by the switch.
  if (backButton)
    slideOut(backButton.get(), -30 - backButton->get_width(), backButton->y, 0.25, leave);
  else
    leave(nullptr);
}

void StageSelectState::processMenuAction(const MenuAction& action, SessionPtr session) {
  const bool known = action.kind == MenuActionKind::ConfirmStage || action.kind == MenuActionKind::Back ||
                     action.kind == MenuActionKind::StageSelect;
  // Unknown actions are refused by the base whoever sent them; the test for the host's session
  // comes after and concerns the three known kinds.
  if (!known) {
    SetupState::processMenuAction(action, session);
    return;
  }
  if (!fromHost(session)) {  // only the host chooses
    refuse(session, "Ignored a host's menu action from another machine");
    return;
  }
  switch (action.kind) {
    case MenuActionKind::ConfirmStage:
      // The host always sends the stage it drew, never the random button; a stage this machine does
      // not have ends the game here (the host's stage list differs).
      if (action.stage >= 1 && MenuAction::inRange(action.stage - 1, levelArray.size()))
        onStart(action.stage);
      else if (!_starting && !_goingBack)
        leaveForMissingStage(action.stage, levelArray.size());
      break;
    case MenuActionKind::Back:
      onBack();
      break;
    default:
      // With five stages there are six buttons, so entries 0 to 5 select one, while 6 names a
      // stage this machine lacks and leaves the game. Entries below -1 are ignored, and so is a
      // missing stage once this screen is on its way out.
      if (action.entry == -1) {
        if (backButton) backButton->select();
      } else if (MenuAction::inRange(action.entry, stageButtons.size())) {
        stageButtons[action.entry]->select();
      } else if (action.entry > 0 && !_starting && !_goingBack) {
        leaveForMissingStage(action.entry, levelArray.size());
      }
      break;
  }
}

// The loss of any other peer changes nothing on this screen.
void StageSelectState::onNetDisconnect(SessionPtr session) {
  if (fromHost(session)) onHostLost();
}
