/*
 * Leads the player through making, editing and saving a controller binding. Three groups of
 * widgets take turns on the page: the start button, the timed prompts and the editor. The timed
 * part is a small state machine: setStep stores what to run per frame and what to run when time is
 * up, and update drives it while _creatingBinding or _addingMapping is set. Creation and the
 * adding of a single mapping share bindingUpdate and compareMappings and part only when no buttons
 * remain. GlurbInteractable::push and pop must stay paired across these paths.
 */
#include "game/states/optionMenu/ControlOptionPage.h"

#include <algorithm>
#include <cmath>

#include "core/Numbers.h"
#include "core/Trace.h"
#include "game/GlurbInteractable.h"
#include "game/GlurbSound.h"
#include "game/glurbInput/AxisMapping.h"
#include "game/glurbInput/ButtonMapping.h"
#include "game/glurbInput/GlurbInput.h"
#include "game/glurbInput/GlurbInputManager.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbInput/PlayerInputObject.h"
#include "game/glurbUI/GlurbKeyboard.h"
#include "game/glurbUI/GlurbOblong.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/states/ScreenRoutes.h"
#include "game/states/optionMenu/ControllerIconSelector.h"
#include "game/states/optionMenu/OptionButton.h"
#include "game/states/optionMenu/OptionRow.h"
#include "game/states/optionMenu/OptionSelectBackground.h"
#include "game/states/optionMenu/OptionState.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/input/keyboard/PmKeyList.h"
#include "pebblemint/input/keyboard/PmKeyboard.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/tweens/PmTween.h"

PM_CLASS_DEF(ControlOptionPage, PmTypedGroup, "ControlOptionPage")

namespace {

std::string tr(const std::string& key) { return LocalizationStrings::getTranslation(key); }

// The search goes on after the inserted text, so a replacement that contains the pattern is not
// replaced again: "@" to "@@" in "a@b" gives "a@@b" and stops. The pattern must not be empty,
// because it would be found at every position and the loop would not end.
std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

pm::Ref<LocalizedText> promptLine(double y, const std::string& text) {
  auto t = GlurbUI::makeLocTextSmall(20, y, 280, text, true);
  t->set_alignment("center");
  t->set_textColor(OptionRow::VALUE_COLOR);
  t->setBorderStyle(PmTextBorderStyle::SHADOW, OptionRow::VALUE_SHADOW, 1, 1);
  return t;
}

// The order in which creation asks for the buttons. The front of such a list is the button being
// asked for, and its size picks the praise.
const ControlOptionPage::Remaining ALL_BUTTONS = {GlurbInputButton::Up,   GlurbInputButton::Down,
                                                  GlurbInputButton::Left, GlurbInputButton::Right,
                                                  GlurbInputButton::Jump, GlurbInputButton::Attack,
                                                  GlurbInputButton::Swap, GlurbInputButton::Start};

}  // namespace

// The sentence is translated before the name goes in, so a translation can put the "@" wherever
// its grammar needs it.
std::string ControlOptionPage::prompt(GlurbInputButton button) {
  return replaceAll(tr("Now press the @ button twice"), "@", tr(glurbInputButtonNameKey(button)));
}

void ControlOptionPage::construct(const pm::Ref<GlurbInteractable>& categoryButton) {
  PmTypedGroup::construct();
  _initGroup = pm::make<PmTypedGroup>();
  _newBindingButton = pm::make<OptionButton>(80, 90, 160, "New binding", 0xFFAA1122, false, true,
                                             [this] { initCreateBinding(); });
  _initGroup->add(_newBindingButton);

  _newBindingControls = pm::make<PmTypedGroup>();
  _superlativeText = promptLine(47, "");
  _newBindingControls->add(_superlativeText);
  _instructionText = promptLine(60, tr("Press any button on the controller you wish to use"));
  _newBindingControls->add(_instructionText);
  _timerBarProgress = pm::make<PmSprite>(85, 100);
  _timerBarProgress->makeGraphic(150, 9, PmColor(0xFF66B055u));
  // With its origin at the left edge, the bar shrinks towards the left as its scale falls, instead
  // of towards its middle.
  _timerBarProgress->origin->set(0, 0);
  _newBindingControls->add(_timerBarProgress);
  _timerBarBorder = pm::make<PmSprite>(83, 99, pm::Dynamic(std::string(TIMER_BORDER)));
  _newBindingControls->add(_timerBarBorder);

  _editBindingControls = pm::make<PmTypedGroup>();
  _iconSelector = pm::make<ControllerIconSelector>(0, 47);
  _iconSelector->screenCenter(PmAxes::X);
  _editBindingControls->add(_iconSelector);
  _nameInput = pm::make<GlurbOblong>("", 228, NAME_COLOR, true);
  _nameInput->setPosition(0, 77);
  _nameInput->screenCenter(PmAxes::X);
  _nameInput->makeSelectable(GlurbOblongSelectMode::Color(0xFF5B527D), [this] { openNameKeyboard(); });
  GlurbOblong* name = _nameInput.get();
  // The name is written in the page's dark ink on the pale bar, and in white once the bar turns dark
  // as it is selected: readable either way.
  if (name->text) name->text->set_textColor(OptionRow::VALUE_COLOR);
  _nameInput->set_onSelect([name] {
    if (name->text) name->text->set_textColor(0xFFFFFFFFu);
    if (auto& highlight = OptionState::SelectionBackground) highlight->select(name->x - 1, name->y - 1, 230);
  });
  _nameInput->set_onDeselect([name] {
    if (name->text) name->text->set_textColor(OptionRow::VALUE_COLOR);
  });
  _editBindingControls->add(_nameInput);
  for (int32_t i = 0; i < 8; ++i) {
    // The row's place in _mappingRows equals its button's number; initEditBinding counts on this
    // and on there being eight rows.
    auto row = pm::make<BindingDisplayRow>(i, static_cast<GlurbInputButton>(i),
                                           [this](GlurbInputButton b, BindingDisplayRow::Receiver r) {
                                             initAddMapping(b, std::move(r));
                                           });
    _mappingRows.push_back(row);
    _editBindingControls->add(row);
  }
  // Save and Back stand either side of x = 160.5, each at least 57 pixels wide and wider where
  // its translation needs it.
  auto buttonWidth = [](const char* key) {
    auto text = GlurbUI::makeLocTextSmall(0, 0, 0, key);
    const double needed = std::ceil(text->get_textSpriteWidth()) + 6;
    text->destroy();
    return static_cast<int32_t>(std::max(57.0, needed));
  };
  _saveButton = pm::make<OptionButton>(162, 160, buttonWidth("Save"), "Save", 0xFF5D7EA8, false, true,
                                       [this] { saveBinding(); });
  _editBindingControls->add(_saveButton);
  const int32_t backWidth = buttonWidth("Back");
  // Placed from its right edge, which stays at 159 however wide the translation makes the button:
  // a width of 67 starts it at 92.
  _cancelButton = pm::make<OptionButton>(159 - backWidth, 160, backWidth, "Back", 0xFFD03339, false, true,
                                         [this] { discardBinding(); });
  _editBindingControls->add(_cancelButton);

  add(_initGroup);
  add(_newBindingControls);
  add(_editBindingControls);
  // The page opens with the start button alone; the other two groups are built now and only shown
  // when their turn comes.
  _newBindingControls->set_visible(false);
  _editBindingControls->set_visible(false);

  if (categoryButton) {
    categoryButton->down = _newBindingButton;
    _newBindingButton->up = categoryButton;
  }
  _nameInput->up = _iconSelector;
  _iconSelector->down = _nameInput;
  _saveButton->left = _cancelButton;
  _cancelButton->right = _saveButton;
}

// Time is advanced before the step is chosen, so the frame that uses up the time runs the failure
// step and no longer looks for input. A failure step has to set a new step or clear the flag, or
// it would run again on the next frame.
void ControlOptionPage::update(double elapsed) {
  if (PmG::keys && PmG::keys->justPressed->get_ESCAPE()) {
    ScreenRoutes::goToTitle();
    return;
  }
  if (_creatingBinding || _addingMapping) {
    updateTimer(elapsed);
    // The step may replace itself: call a copy.
    Step step = _createTimer < _createTimerMax ? _createUpdate : _createFailure;
    if (step) step();
  }
  PmTypedGroup::update(elapsed);
}

void ControlOptionPage::resetTimer(double max) {
  _createTimerMax = max;
  _createTimer = 0;
  _timerBarProgress->scale->x = 1;
}

// The bar shows the share of time left: 1 second of 4 gives 1 - 0.25 = 0.75. Past the end it stays
// at 0 rather than turning negative.
void ControlOptionPage::updateTimer(double elapsed) {
  _createTimer += elapsed;
  const double ratio = _createTimer / _createTimerMax;
  _timerBarProgress->scale->x = ratio < 1 ? 1 - ratio : 0;
}

// Both steps are taken by value, which lets callers pass _createFailure itself to keep the present
// failure step while replacing the other.
void ControlOptionPage::setStep(Step update, Step failure, double time) {
  _createUpdate = std::move(update);
  _createFailure = std::move(failure);
  resetTimer(time);
}

void ControlOptionPage::setTexts(const std::string& praise, const std::string& instruction) {
  _superlativeText->set_text(praise);
  _instructionText->set_text(instruction);
}

// The push made here covers creation and the editing that follows. It is undone by whichever ends
// them: the cancel message, a successful save or Back.
void ControlOptionPage::initCreateBinding() {
  _initGroup->set_visible(false);
  if (auto& highlight = OptionState::SelectionBackground) highlight->set_visible(false);
  _newBindingControls->set_visible(true);
  _instructionText->set_text(tr("Press any button on the controller you wish to use"));
  setStep([this] { detectUpdate(); }, [this] { detectFailure(); }, DETECT_TIME);
  _creatingBinding = true;
  GlurbInteractable::push();
}

// Waits for a button on any connected controller; axes do not count here. If several are pressed
// in the same frame, the last one found is taken. That press only picks the controller, since
// mapping starts on the next frame.
void ControlOptionPage::detectUpdate() {
  std::optional<int32_t> found;
  for (const auto& [pad, record] : GlurbInput::pads)
    for (int b = 0; b < GlurbInput::getNumButtons(pad); ++b)
      if (GlurbInput::getButtonJustPressed(pad, b)) found = pad;
  if (!found) return;
  const int32_t pad = *found;
  // Mapping starts from the set UnknownPad returns; the name and vendor are filled in when
  // creation ends.
  _currentBinding = InputBindDat::UnknownPad();
  _currentPad = pad;
  setTexts(tr(SUPERLATIVES[ALL_BUTTONS.size() - 1]), prompt(ALL_BUTTONS.front()));
  // The first prompt gets two seconds more than the later ones. The failure step stays
  // detectFailure, so running out of time at any button cancels the whole creation.
  setStep([this, pad] { bindingUpdate(pad, nullptr, ALL_BUTTONS); }, _createFailure, MAP_TIME + 2.0);
}

// Collects one press per call. Without a first press the candidate is stored in the next step and
// the clock restarts; with one, the two are compared. If several inputs fire in one frame, an axis
// wins over a button and a higher index over a lower one.
void ControlOptionPage::bindingUpdate(int32_t pad, const pm::Ref<ActionMapping>& first, const Remaining& remaining) {
  pm::Ref<ActionMapping> candidate;
  for (int b = 0; b < GlurbInput::getNumButtons(pad); ++b)
    if (GlurbInput::getButtonJustPressed(pad, b)) candidate = pm::make<ButtonMapping>(b);
  for (int a = 0; a < GlurbInput::getNumAxes(pad); ++a) {
    // An axis counts once it passes 0.5 in either direction, and the direction is part of the
    // mapping: both halves of a stick can serve different buttons.
    if (GlurbInput::getAxisJustPressed(pad, a, 0.5, 1))
      candidate = pm::make<AxisMapping>(a, 1, 0.5);
    else if (GlurbInput::getAxisJustPressed(pad, a, 0.5, -1))
      candidate = pm::make<AxisMapping>(a, -1, 0.5);
  }
  if (!candidate) return;
  if (!first) {
    setStep([this, pad, candidate, remaining] { bindingUpdate(pad, candidate, remaining); }, _createFailure,
            MAP_TIME);
    return;
  }
  compareMappings(pad, first, candidate, remaining);
}

// Takes its own copy of the remaining list, because a match removes the front button from it. A
// mismatch keeps the list, so the same button is asked for again from its first press.
void ControlOptionPage::compareMappings(int32_t pad, const pm::Ref<ActionMapping>& first,
                                        const pm::Ref<ActionMapping>& second, Remaining remaining) {
  // Keeps the page alive until the method returns, whatever the calls below let go of.
  auto guard = pm::self(this);
  if (first->equal(second.get())) {
    const GlurbInputButton bound = remaining.front();
    remaining.erase(remaining.begin());
    // The mapping enters the set here for both uses; endAddMapping therefore only has to tell the
    // row to show it.
    _currentBinding->addMapping(first, bound);
    if (remaining.empty()) {
      if (_creatingBinding)
        endCreateBinding(pad);
      else
        endAddMapping(first);
      return;
    }
    // After the first of eight matches seven buttons remain, which picks entry 6; entry 0 comes
    // with the last button. The list is not empty here, so the index cannot fall below 0.
    setTexts(tr(SUPERLATIVES[remaining.size() - 1]), prompt(remaining.front()));
  } else {
    setTexts(tr("Nope"), prompt(remaining.front()));
  }
  setStep([this, pad, remaining] { bindingUpdate(pad, nullptr, remaining); }, _createFailure, MAP_TIME);
}

// Completes the set with the device's name and its vendor and product in lower case, puts it to
// use on the controller at once if that has an input object, and adds it to the known bindings.
// Saving to a file waits for the editor.
void ControlOptionPage::endCreateBinding(int32_t pad) {
  _currentBinding->name = GlurbInput::getDeviceName(pad);
  _currentBinding->vendors.clear();
  _currentBinding->vendors[InputBindDat::lowerCase(GlurbInput::getVendor(pad))] = {
      InputBindDat::lowerCase(GlurbInput::getProduct(pad))};
  auto input = GlurbInputManager::inputPads.find(pad);
  if (input != GlurbInputManager::inputPads.end() && input->second)
    input->second->setMappingsID(_currentBinding, pad);
  GlurbInputManager::gamepadBindings.push_back(_currentBinding);
  setTexts("", tr("Binding Created! Make any edits you need, and then save it."));
  // With no per-frame step, the failure step simply means "when the message has been shown", and
  // here it opens the editor. _creatingBinding stays set until then, because update would
  // otherwise stop the clock.
  setStep(nullptr,
          [this] {
            _newBindingControls->set_visible(false);
            initEditBinding(_currentBinding);
            _creatingBinding = false;
          },
          MSG_TIME);
}

void ControlOptionPage::initEditBinding(const pm::Ref<InputBindDat>& binding) {
  _initGroup->set_visible(false);
  _editBindingControls->set_visible(true);
  _nameInput->text->set_text(binding->name);
  _iconSelector->set_iconIndex(binding->icon);
  // The rows are filled before any links are made: displayBinding replaces the icons, and links
  // made earlier would lead to the old ones.
  for (auto& row : _mappingRows) row->displayBinding(*binding);
  auto& r = _mappingRows;
  r[0]->setUp(_nameInput);
  // Rows 0 to 3 form the left column above Back, rows 4 to 7 the right column above Save.
  for (int i = 1; i <= 3; ++i) r[i]->setUpRow(*r[i - 1]);
  r[3]->setDown(_cancelButton);
  _cancelButton->up = r[3]->getFirst();
  r[4]->setUp(_nameInput);
  r[4]->setLeftRow(*r[0]);
  for (int i = 1; i <= 3; ++i) {
    r[i + 4]->setUpRow(*r[i + 3]);
    r[i + 4]->setLeftRow(*r[i]);
  }
  r[7]->setDown(_saveButton);
  _saveButton->up = r[7]->getFirst();
  r[0]->select();
}

// Captures one more mapping for a button by running the creation steps with a list of one, so that
// the first matching pair ends it. The receiver is kept until endAddMapping calls it.
void ControlOptionPage::initAddMapping(GlurbInputButton button, BindingDisplayRow::Receiver onAdded) {
  _newBindingControls->set_visible(true);
  _editBindingControls->set_visible(false);
  if (auto& highlight = OptionState::SelectionBackground) highlight->set_visible(false);
  _editAddCallback = std::move(onAdded);
  _instructionText->set_text(prompt(button));
  const int32_t pad = _currentPad;
  // A timeout must lead back to the editor here, not to detectFailure, which would drop the whole
  // binding.
  setStep([this, pad, button] { bindingUpdate(pad, nullptr, Remaining{button}); }, [this] { addMappingFailure(); },
          ADD_TIME);
  _addingMapping = true;
  GlurbInteractable::push();
}

void ControlOptionPage::endAddMapping(const pm::Ref<ActionMapping>& mapping) {
  _addingMapping = false;
  _newBindingControls->set_visible(false);
  _editBindingControls->set_visible(true);
  // The row gets its new icon before the pop that matches initAddMapping's push.
  if (_editAddCallback) _editAddCallback(mapping);
  GlurbInteractable::pop();
}

// Returns to the editor without calling the receiver. Clearing the flag also keeps update from
// running this step again.
void ControlOptionPage::addMappingFailure() {
  _addingMapping = false;
  _newBindingControls->set_visible(false);
  _editBindingControls->set_visible(true);
  GlurbInteractable::pop();
}

// Shows a message for MSG_TIME and then runs the given step. The clock only advances while
// _creatingBinding or _addingMapping is set, so a caller outside a capture has to set one first,
// as saveBinding does.
void ControlOptionPage::showMessage(const char* instruction, Step failure) {
  setTexts("", tr(instruction));
  setStep(nullptr, std::move(failure), MSG_TIME);
}

// Ends a creation that ran out of time, during detection or at any later button. The unfinished
// set is dropped only after the message; it has not been added to the known bindings, as
// endCreateBinding does that.
void ControlOptionPage::detectFailure() {
  showMessage("Cancel", [this] {
    _newBindingControls->set_visible(false);
    _initGroup->set_visible(true);
    _creatingBinding = false;
    _currentBinding = nullptr;
    GlurbInteractable::pop();
  });
}

void ControlOptionPage::openNameKeyboard() {
  OptionState* screen = OptionState::Instance;
  if (!screen) return;
  auto keyboard = pm::make<GlurbKeyboard>(16, _nameInput->text);
  GlurbOblong* name = _nameInput.get();
  // The keyboard's own closing work is kept and called from the replacement; without that call it
  // would be lost.
  pm::Callback<void()> own = keyboard->closeCallback;
  keyboard->closeCallback = [name, own] {
    // Puts the normal colour back, as the field may still be in its error colour from a save
    // without a name.
    name->set_color(PmColor(NAME_COLOR));
    if (own) own();
  };
  screen->openSubState(keyboard);
}

void ControlOptionPage::saveBinding() {
  _currentBinding->name = _nameInput->text->get_text();
  // A nameless binding is refused before anything is hidden or written to a file, and the editor
  // stays open.
  if (_currentBinding->name.empty()) {
    GlurbSound::play(ERROR_SOUND);
    _nameInput->set_color(PmColor(NAME_ERROR_COLOR));
    GlurbOblong* name = _nameInput.get();
    PmTween::num(0, 1, 0.5, {}, [name](double v) {
      // The value times 5 is cut to a whole number, and even ones show the error colour: 0.1 gives
      // 0 (error), 0.3 gives 1 (normal). The end value 1 gives 5, so the flashing ends in the
      // normal colour.
      name->set_color(PmColor(static_cast<int64_t>(v * 5) % 2 == 0 ? NAME_ERROR_COLOR : NAME_COLOR));
    });
    return;
  }
  _currentBinding->icon = _iconSelector->get_iconIndex();
  _editBindingControls->set_visible(false);
  // The selection band stood on Save, which goes with the editor: no band over the message (the
  // next selection shows it again).
  if (auto& highlight = OptionState::SelectionBackground) highlight->set_visible(false);
  _newBindingControls->set_visible(true);
  auto input = GlurbInputManager::inputPads.find(_currentPad);
  if (input != GlurbInputManager::inputPads.end() && input->second)
    input->second->setMappingsID(_currentBinding, _currentPad);
  bool ok = false;
  try {
    ok = _currentBinding->saveToFile();
  } catch (const std::exception& e) {
    // An exception leaves ok false, so it ends in the same "Cancel" message as a save that reports
    // failure.
    PM_TRACE(std::string("The binding could not be saved: ") + e.what());
  }
  // Nothing is being created any more; the flag is set so that update runs the message's clock.
  _creatingBinding = true;
  if (ok) {
    // No push is made for this message: its pop undoes the one from initCreateBinding, since the
    // editor is being left for good.
    showMessage("Complete", [this] {
      _newBindingControls->set_visible(false);
      _initGroup->set_visible(true);
      _creatingBinding = false;
      _currentBinding = nullptr;
      _currentPad = -1;
      GlurbInteractable::pop();
    });
  } else {
    // The editor comes back after this message, so a push of its own balances the pop below and
    // leaves the one from initCreateBinding in force. The binding is kept for another try.
    GlurbInteractable::push();
    showMessage("Cancel", [this] {
      _newBindingControls->set_visible(false);
      _editBindingControls->set_visible(true);
      _creatingBinding = false;
      GlurbInteractable::pop();
    });
  }
}

void ControlOptionPage::discardBinding() {
  _editBindingControls->set_visible(false);
  _initGroup->set_visible(true);
  _currentBinding = nullptr;
  // Undoes the push made by initCreateBinding, as the editor closes here.
  GlurbInteractable::pop();
}

void ControlOptionPage::destroy() {
  // The stored steps may hold captured mappings, and the receiver points into a row, so they are
  // let go before the rows are destroyed.
  _createUpdate = nullptr;
  _createFailure = nullptr;
  _editAddCallback = nullptr;
  _mappingRows.clear();
  PmTypedGroup::destroy();
  // Released last, because the rows hold plain pointers into this set's lists until the group's
  // destroy has run.
  _currentBinding = nullptr;
}
