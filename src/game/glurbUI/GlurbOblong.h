#pragma once
// GlurbOblong: the game's compact button and list row: a localized label in the small font, centred
// on a 14-pixel-high rounded bar of a given colour (the label 2 pixels above the bar's middle line).
//
// It becomes a button through makeSelectable, which chooses how selection shows (nothing, an arrow
// left of the bar, or the bar taking another colour) and what pressing jump or start does. An oblong
// never made selectable still answers select and deselect, with no visible change. Setting its
// colour tints the bar only.
#include <cstdint>
#include <string>

#include "game/GlurbInteractable.h"
#include "game/glurbUI/GlurbOblongSelectMode.h"

class LocalizedText;

class GlurbOblong : public GlurbInteractable {
  PM_CLASS(GlurbOblong)
 public:
  static constexpr const char* SELECT_ARROW = "assets/ui/Netplay/server_select_icon.png";

  pm::Ref<PmSprite> _bg;
  pm::Ref<LocalizedText> text;
  pm::Ref<PmSprite> _selectArrow;
  // The bar's colour and alpha (top byte) before the last select in Color mode.
  uint32_t deselectColor = 0;
  GlurbOblongSelectMode selectionMode = GlurbOblongSelectMode::None();

  // width 0 or less: as wide as the rendered label plus 2. raw: the text is shown untranslated;
  // detect: its font follows its own characters instead of the language.
  void construct(const std::string& label = "", int32_t width = 0, uint32_t color = 0x44000000,
                 bool raw = false, bool detect = false);

  // Remakes the label in the small face a text's own letters pick (GlurbUI::characterSetFor) where
  // it differs from its present one, in its place and style, empty: a text a stage author wrote is
  // set on it next. In the menus of the current language, or of a language of the character set
  // `languageSet`.
  void setLabelFacesFor(const std::string& shown);
  void setLabelFacesFor(const std::string& shown, const std::string& languageSet);
  // The letters of the label's text that its face lacks, each once: those drawn as the
  // missing-letter mark (GlurbUI::lettersLacking).
  std::u32string lettersShownAsMarks() const;

  // Jump and start run `callback`; Arrow mode adds a new arrow 10 pixels left of the bar.
  void makeSelectable(GlurbOblongSelectMode mode, Action callback);

  void select() override;
  void deselect() override;
  PmColor set_color(PmColor value) override;

 private:
  void styleLabel();

  int32_t _labelWidth = 0;
  std::string _labelSet;
};
