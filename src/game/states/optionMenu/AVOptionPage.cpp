/*
 * Builds the rows for sound, window and language settings and links them one below another for
 * menu movement. The callbacks given to the rows write straight to GlurbSound, PmG,
 * LocalizationStrings or the static Resolution, so a change needs no separate apply step.
 * construct works from top to bottom because a new row is tied to the one made before it, and the
 * labels are fitted only once the rows exist.
 */
#include "game/states/optionMenu/AVOptionPage.h"

#include <algorithm>

#include "game/GlurbInteractable.h"
#include "game/GlurbSound.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/states/optionMenu/IOptionRow.h"
#include "game/states/optionMenu/OptionRow.h"
#include "game/states/optionMenu/OptionSelectBackground.h"
#include "game/states/optionMenu/OptionState.h"
#include "game/states/optionMenu/SliderOptionRow.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/animation/PmAnimationController.h"
#include "platform/app/Lib.h"

PM_CLASS_DEF(AVOptionPage, PmTypedGroup, "AVOptionPage")

std::string AVOptionPage::resolutionText() {
  return std::to_string(320 * Resolution) + "x" + std::to_string(180 * Resolution);
}

// The smaller of the two whole quotients decides, so that width and height both fit: a largest
// window of 1366 by 700 gives min(4, 3) = 3. A screen too small even for 320 by 180 still gives 1,
// which leaves 0 free to mean that the size is unknown.
int32_t AVOptionPage::largestFittingResolution() {
  int w = 0, h = 0;
  if (!platform::Lib::largestWindow(w, h)) return 0;
  return std::max(1, std::min(w / 320, h / 180));
}

std::string AVOptionPage::stepResolution(bool right) {
  const int32_t before = Resolution;
  // Only a step up needs the screen's limit; a step down is bounded by 1 alone.
  const int32_t fitting = right ? largestFittingResolution() : 0;
  // With a fitting factor of 3, a step up from 3 stays at 3. With 0 (unknown) only the bound of 5
  // applies, and a factor already above 5 is left as it is.
  if (right && Resolution <= 4 && (fitting == 0 || Resolution < fitting)) ++Resolution;
  if (!right && Resolution >= 2) --Resolution;
  // Only an actual change drops the remembered factor; a step refused at either end leaves it to
  // be written back on saving.
  if (Resolution != before) StoredResolution = 0;
  // Without a running game there is no window to resize, and only the factor changes.
  if (Resolution != before && PmG::game) PmG::resizeWindow(320 * Resolution, 180 * Resolution);
  return resolutionText();
}

namespace {

// The slider value of a volume: its whole hundredths.
int32_t percent(double volume) { return static_cast<int32_t>(volume * 100); }

}  // namespace

void AVOptionPage::construct(const pm::Ref<GlurbInteractable>& categoryButton, bool rebuilt) {
  PmTypedGroup::construct();
  // What differs between the three volume rows. row and icon point at the page's members, which
  // the loop below fills.
  struct Volume {
    const char* label;
    int32_t y;
    double (*set)(double);
    bool (*setMute)(bool);
    bool (*mute)();
    double (*volume)();
    pm::Ref<SliderOptionRow>* row;
    pm::Ref<PmSprite>* icon;
  };
  const Volume volumes[] = {
      {"Master", 47, GlurbSound::set_MasterVolume, GlurbSound::set_MasterMute, GlurbSound::get_MasterMute,
       GlurbSound::get_MasterVolume, &_masterVolRow, &_masterMuteIcon},
      {"Music Volume", 64, GlurbSound::set_MusicVolume, GlurbSound::set_MusicMute, GlurbSound::get_MusicMute,
       GlurbSound::get_MusicVolume, &_musicVolRow, &_musicMuteIcon},
      {"Sound Volume", 81, GlurbSound::set_SoundVolume, GlurbSound::set_SoundMute, GlurbSound::get_SoundMute,
       GlurbSound::get_SoundVolume, &_soundVolRow, &_soundMuteIcon},
  };
  // The widget the next row is linked under. It starts as the category button and may be null, in
  // which case the first row gets no upward link.
  GlurbInteractable* above = categoryButton.get();
  pm::Ref<PmSprite> previousIcon;
  for (const Volume& v : volumes) {
    pm::Ref<PmSprite> icon;
    if (!previousIcon) {
      icon = pm::make<PmSprite>(282, v.y);
      icon->loadGraphic(pm::Dynamic(std::string(MUTE_ICON)), true, 14, 15);
    } else {
      icon = previousIcon->clone();
      icon->setPosition(282, v.y);
    }
    // Frame 1 shows muted, frame 0 audible. It is set after cloning as well, so that an icon shows
    // its own volume's state and not that of the one it was copied from.
    icon->animation->set_frameIndex(v.mute() ? 1 : 0);
    PmSprite* shown = icon.get();
    // Copied out of the table because the callbacks outlive it: volumes is a local array, and a
    // captured reference to v would dangle once construct returns.
    auto set = v.set;
    auto setMute = v.setMute;
    auto mute = v.mute;
    // The slider counts whole percent while GlurbSound takes fractions, so 35 is passed on as
    // 0.35. The divisor must stay a floating-point number: an integer division would turn every
    // value from 0 to 99 into 0.
    auto row = pm::make<SliderOptionRow>(11, v.y, 300, v.label, 0xFF5D7EA8, percent(v.volume()),
                                         [set](int32_t value) { set(value / 100.0); },
                                         [setMute, mute, shown] {
                                           setMute(!mute());
                                           shown->animation->set_frameIndex(mute() ? 1 : 0);
                                         });
    if (above) {
      above->down = row;
      row->up = above;
    }
    add(row);
    add(icon);
    *v.row = row;
    *v.icon = icon;
    // The raw pointer stays good after the local Ref goes, since the group and the page's member
    // hold the row.
    above = row.get();
    previousIcon = icon;
  }

  _resolutionRow = pm::make<OptionRow>(11, 98, 300, "Resolution", 0xFF66B055, resolutionText(), stepResolution, true);
  // No null test is needed here: the loop has run for three volumes, so above is the last volume
  // row.
  above->down = _resolutionRow;
  _resolutionRow->up = above;
  add(_resolutionRow);

  _fullscreenRow = pm::make<OptionRow>(11, 115, 300, "Fullscreen", 0xFF66B055,
                                       PmG::game && PmG::get_fullscreen() ? "On" : "Off", [](bool) {
                                         if (PmG::game) PmG::set_fullscreen(!PmG::get_fullscreen());
                                         // Read back after the switch, so that the text follows
                                         // the window's real mode; without a game it is "Off".
                                         const bool on = PmG::game && PmG::get_fullscreen();
                                         return LocalizationStrings::getTranslation(on ? "On" : "Off");
                                       });
  _resolutionRow->down = _fullscreenRow;
  _fullscreenRow->up = _resolutionRow;
  add(_fullscreenRow);

  _pressIcon = pm::make<PmSprite>(282, 134);
  _pressIcon->loadGraphic(pm::Dynamic(std::string(PRESS_ICON)), true, 13, 10);
  _pressIcon->animation->add("press", {0, 1}, 2, true);
  _pressIcon->set_visible(false);
  add(_pressIcon);

  // The callback takes the page and the icon as plain pointers, so the row does not own the page
  // that owns it.
  PmSprite* pressIcon = _pressIcon.get();
  _languageRow = pm::make<OptionRow>(
      11, 132, 300, "Language", 0xFFAA1122, LocalizationStrings::getTranslation("Language_Name_Tr"),
      [this, pressIcon](bool right) {
        const int32_t count = LocalizationStrings::languageCount;
        // Adding count first keeps the left side from going negative: with 5 languages, a step
        // left from 0 gives (5 + 0 - 1) % 5 = 4, and a step right from 4 gives 0. The test above
        // it avoids a division by zero when there are no languages.
        if (count > 0)
          LocalizationStrings::set_language((count + LocalizationStrings::language + (right ? 1 : -1)) % count);
        LocalizationStrings::autoDetected = false;
        _languageRow->resetDisplayValue(LocalizationStrings::getTranslation("Language_Name_Tr"));
        pressIcon->set_visible(true);
        pressIcon->animation->play("press");
        return std::string();
      },
      true, [] { OptionState::ResetToLang(); });
  _fullscreenRow->down = _languageRow;
  _languageRow->up = _fullscreenRow;
  add(_languageRow);

  // Takes the rows together, so it has to come after the last of them is made.
  IOptionRow::fitLabels({_masterVolRow.get(), _musicVolRow.get(), _soundVolRow.get(), _resolutionRow.get(),
                         _fullscreenRow.get(), _languageRow.get()});

  if (rebuilt) {
    // The band may be missing, but the row is selected either way. It is placed 2 pixels left of
    // the row and 1 above it.
    if (auto& highlight = OptionState::SelectionBackground)
      highlight->selectImmediate(_languageRow->x - 2, _languageRow->y - 1, _languageRow->get_width() + 2);
    _languageRow->select();
  }
}

void AVOptionPage::destroy() {
  PmTypedGroup::destroy();
  _masterVolRow = _musicVolRow = _soundVolRow = nullptr;
  _resolutionRow = _fullscreenRow = _languageRow = nullptr;
  _masterMuteIcon = _musicMuteIcon = _soundMuteIcon = _pressIcon = nullptr;
}
