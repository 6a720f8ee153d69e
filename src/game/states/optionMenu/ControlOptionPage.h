#pragma once
// ControlOptionPage: the Controls page of the options screen, the controller binding editor. A
// player makes a new binding set for a pad without editing files: "New binding"; any button of the
// pad meant (10 s); then each of the eight logical buttons (Up, Down, Left, Right, Jump, Attack,
// Swap, Start) pressed twice (7 s for the first press of Up, 5 s for every other press; a second
// press that differs is refused with "Nope" and asked again); then an editor where single mappings
// are removed or added, the set named on the on-screen keyboard and given one of 96 pictures, and
// Save appends it to the user binding file. Every step is a timed prompt with a shrinking bar; a
// step that runs out gives up ("Cancel") or returns to the editor.
//
// From the eighth button on, the set is in force for the pad and in the input manager's list for
// the rest of the run, saved or not. While pads are captured the menu selection is parked (pushed)
// so no widget reacts. The page's update runs on every step of the options screen, whichever page
// shows: the Escape key leaves for the title screen from there, saving nothing.
#include <cstdint>
#include <functional>
#include <vector>

#include "game/enums/GlurbInputButton.h"
#include "game/states/optionMenu/BindingDisplayRow.h"
#include "pebblemint/group/PmTypedGroup.h"
#include "game/glurbInput/ActionMapping.h"
#include "game/states/optionMenu/ControllerIconSelector.h"
#include "game/GlurbInteractable.h"
#include "game/glurbUI/GlurbOblong.h"
#include "game/glurbInput/InputBindDat.h"
#include "game/glurbUI/LocalizedText.h"
#include "game/states/optionMenu/OptionButton.h"
#include "pebblemint/PmSprite.h"


class ControlOptionPage : public PmTypedGroup {
  PM_CLASS(ControlOptionPage)
 public:
  static constexpr double MAP_TIME = 5.0;
  static constexpr double MSG_TIME = 1.5;
  static constexpr double DETECT_TIME = 10.0;
  static constexpr double ADD_TIME = 5.0;
  static constexpr const char* const SUPERLATIVES[8] = {"Radical", "Splendid", "Marvelous", "Wonderful",
                                                         "Fantastic", "Great",    "Awesome",   "Cool"};
  static constexpr const char* TIMER_BORDER = "assets/ui/Options/options_timer_border.png";
  static constexpr const char* ERROR_SOUND = "assets/Sound/wav/glurb_keyboard_select.wav";
  static constexpr uint32_t NAME_COLOR = 0x405B527D;
  static constexpr uint32_t NAME_ERROR_COLOR = 0xFFAD000B;

  using Step = std::function<void()>;
  using Remaining = std::vector<GlurbInputButton>;

  pm::Ref<PmTypedGroup> _initGroup;
  pm::Ref<OptionButton> _newBindingButton;
  pm::Ref<PmTypedGroup> _newBindingControls;
  pm::Ref<LocalizedText> _instructionText;
  pm::Ref<LocalizedText> _superlativeText;
  pm::Ref<PmSprite> _timerBarBorder;
  pm::Ref<PmSprite> _timerBarProgress;
  bool _creatingBinding = false;
  double _createTimer = 0;
  double _createTimerMax = 0;
  Step _createUpdate;
  Step _createFailure;
  pm::Ref<InputBindDat> _currentBinding;
  int32_t _currentPad = -1;
  pm::Ref<PmTypedGroup> _editBindingControls;
  std::vector<pm::Ref<BindingDisplayRow>> _mappingRows;
  pm::Ref<ControllerIconSelector> _iconSelector;
  pm::Ref<GlurbOblong> _nameInput;
  pm::Ref<OptionButton> _saveButton;
  pm::Ref<OptionButton> _cancelButton;
  bool _addingMapping = false;
  BindingDisplayRow::Receiver _editAddCallback;

  void construct(const pm::Ref<GlurbInteractable>& categoryButton = nullptr);
  void update(double elapsed) override;
  void destroy() override;

  void resetTimer(double max);
  void updateTimer(double elapsed);
  void initCreateBinding();
  void detectUpdate();
  void detectFailure();
  void bindingUpdate(int32_t pad, const pm::Ref<ActionMapping>& first, const Remaining& remaining);
  void compareMappings(int32_t pad, const pm::Ref<ActionMapping>& first, const pm::Ref<ActionMapping>& second,
                       Remaining remaining);
  void endCreateBinding(int32_t pad);
  void initEditBinding(const pm::Ref<InputBindDat>& binding);
  void initAddMapping(GlurbInputButton button, BindingDisplayRow::Receiver onAdded);
  void addMappingFailure();
  void endAddMapping(const pm::Ref<ActionMapping>& mapping);
  void saveBinding();
  void discardBinding();
  void openNameKeyboard();

  // "Now press the Up button twice" in the current language.
  static std::string prompt(GlurbInputButton button);

 private:
  void setStep(Step update, Step failure, double time);
  void showMessage(const char* instruction, Step failure);
  void setTexts(const std::string& praise, const std::string& instruction);
};
