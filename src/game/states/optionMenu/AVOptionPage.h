#pragma once
// AVOptionPage: the "Audio/Visual" page of the options screen: the master, music and sound volumes
// (sliders; the jump button toggles each one's mute, shown by the icon beside it), the window's
// resolution factor (the window is 320 × factor by 180 × factor; steps within 1..5, a larger factor
// from the video options file only steps down), fullscreen, and the language. Every change takes
// effect at once; a language step shows the new language's own name and blinks the press icon, and
// the jump button on the language row rebuilds the options screen in it.
//
// Resolution is the factor the video options file sets before the window is made and that saving
// writes back (or StoredResolution, the stored factor too large for this screen, while no step
// has changed it).
#include <cstdint>
#include <string>

#include "pebblemint/group/PmTypedGroup.h"
#include "game/GlurbInteractable.h"
#include "game/states/optionMenu/OptionRow.h"
#include "pebblemint/PmSprite.h"
#include "game/states/optionMenu/SliderOptionRow.h"


class AVOptionPage : public PmTypedGroup {
  PM_CLASS(AVOptionPage)
 public:
  static constexpr const char* MUTE_ICON = "assets/ui/Options/sound_mute_icon.png";
  static constexpr const char* PRESS_ICON = "assets/ui/Options/small_menu_select_button_13x10.png";

  // The resolution factor; 3 (960 × 540) until the video options file says otherwise.
  static inline int32_t Resolution = 3;
  // The stored factor when it was too large for this screen and the window opened at a smaller
  // one (0 otherwise): saving writes it back until a step changes the factor, so starting once on
  // a small screen does not lose the size chosen for a larger one.
  static inline int32_t StoredResolution = 0;

  pm::Ref<SliderOptionRow> _masterVolRow;
  pm::Ref<SliderOptionRow> _musicVolRow;
  pm::Ref<SliderOptionRow> _soundVolRow;
  pm::Ref<OptionRow> _resolutionRow;
  pm::Ref<OptionRow> _fullscreenRow;
  pm::Ref<OptionRow> _languageRow;
  pm::Ref<PmSprite> _masterMuteIcon;
  pm::Ref<PmSprite> _musicMuteIcon;
  pm::Ref<PmSprite> _soundMuteIcon;
  pm::Ref<PmSprite> _pressIcon;

  // `rebuilt`: the screen is rebuilt after a language change; the language row is selected.
  void construct(const pm::Ref<GlurbInteractable>& categoryButton = nullptr, bool rebuilt = false);
  void destroy() override;

  // "960x540" for a factor of 3.
  static std::string resolutionText();
  // One step of the factor (right: up), resizing the window when it changes; the new text. A step
  // up to a window that would not fit the screen is not offered (the factor stays).
  static std::string stepResolution(bool right);
  // The largest factor (1 at least) whose window fits on the screen the game's window is on, its
  // frame included; 0 when the screen does not tell (headless): every factor is offered.
  static int32_t largestFittingResolution();
};
