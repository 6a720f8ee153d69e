#pragma once
// GlurbFancyButton: the large picture button of the menus: a rounded face cut out of a background
// image (widened to the button's width as the fill mode says), a soft drop shadow and an optional
// centred label. Not selected: a whitish veil and a dim tint over the face, the label half
// transparent; selected: a white outline. Jump or start runs the callback. zoomThroughButton leaves
// the screen by zooming into the button's shape, which opens onto the next screen.
#include <cstdint>
#include <optional>
#include <string>

#include "game/GlurbInteractable.h"
#include "game/glurbUI/GlurbButtonFillMode.h"
#include "game/glurbUI/GlurbUI9SliceSprite.h"

#include "game/glurbUI/LocalizedText.h"
class PmState;
namespace platform {
class BitmapData;
}

class GlurbFancyButton : public GlurbInteractable {
  PM_CLASS(GlurbFancyButton)
 public:
  // The label: a firm shadow, and only a little dimmed on a button not selected (the face is
  // dimmed and veiled already), so that every choice stays readable.
  static constexpr uint32_t LABEL_SHADOW = 0xB0000000u;
  static constexpr double UNSELECTED_LABEL_ALPHA = 0.85;
  static constexpr const char* MASK = "assets/ui/Netplay/button_9slice_mask.png";
  static constexpr const char* BORDER = "assets/ui/Netplay/button_9slice_border.png";

  pm::Ref<PmSprite> _graphic;
  pm::Ref<PmSprite> _fadeOverlay;
  pm::Ref<PmSprite> _dropShadow;
  pm::Ref<GlurbUI9SliceSprite> _border;
  pm::Ref<LocalizedText> _text;

  // text: a localization key, or none for a button without a label.
  void construct(const pm::Dynamic& image = pm::Dynamic(), int32_t x = 0, int32_t y = 0,
                 const std::optional<std::string>& text = std::nullopt, Action callback = nullptr,
                 int32_t width = 80, int32_t height = 28,
                 GlurbButtonFillMode fillMode = GlurbButtonFillMode::Repeat());

  void select() override;
  void deselect() override;
  void destroy() override;
  // Punches the button's shape into the screen bitmap and draws the outline around the hole.
  void drawHoleOnScreen(platform::BitmapData& screen);
  // Zooms the screen into the button and then switches to the already built next state.
  void zoomThroughButton(const pm::Ref<PmState>& nextState);

 private:
  void applyLook(bool selected);
};
