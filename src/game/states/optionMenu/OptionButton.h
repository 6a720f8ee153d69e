#pragma once
// OptionButton: the flat button of the options menu: a body tinted in the caller's colour, a
// shading layer, an outline and a centred text, each layer a nine-slice of an 11 × 15 image
// stretched to the width (and a row taller in Japanese, whose label letters with their shadow are
// a row taller than the Latin ones: they stay inside the outline's white inner line). As a static label (every option row's label) the outline always shows
// and selection changes nothing; as a selectable button (the binding editor's) the outline shows
// only while it is selected, and selecting it slides the options screen's highlight onto it.
#include <cstdint>
#include <string>

#include "game/GlurbInteractable.h"
#include "game/glurbUI/GlurbUI9SliceSprite.h"
#include "game/glurbUI/LocalizedText.h"


class OptionButton : public GlurbInteractable {
  PM_CLASS(OptionButton)
 public:
  static constexpr const char* BACKGROUND = "assets/ui/Options/options_button_bg.png";
  static constexpr const char* SHADING = "assets/ui/Options/options_button_shading.png";
  static constexpr const char* BORDER = "assets/ui/Options/options_button_border.png";
  static constexpr int32_t HEIGHT = 15;
  // The plate's height in the current language: HEIGHT, or HEIGHT + 1 for the Japanese letters.
  static int32_t plateHeight();

  pm::Ref<GlurbUI9SliceSprite> _background;
  pm::Ref<GlurbUI9SliceSprite> _shading;
  pm::Ref<GlurbUI9SliceSprite> _border;
  pm::Ref<LocalizedText> btnText;
  bool _isStatic = false;
  // The body's tint (kept for resize).
  uint32_t _color = 0;

  // `text` is a key of the translation table; `press` runs on the jump button.
  void construct(double x = 0, double y = 0, int32_t width = 0, const std::string& text = "", uint32_t color = 0,
                 bool isStatic = false, bool centered = false, Action press = nullptr);
  // Builds the three layers at the width, tints the body and adds the layers and btnText.
  void init(int32_t width, uint32_t color);
  void select() override;
  void deselect() override;
  // Rebuilds the layers at the new width, keeping the colour(s), and centres the text(s).
  virtual void resize(int32_t width);
  // Centres the text across the button's present width.
  virtual void centerText();

 protected:
  static pm::Ref<GlurbUI9SliceSprite> layer(const char* image, int32_t width);
};
