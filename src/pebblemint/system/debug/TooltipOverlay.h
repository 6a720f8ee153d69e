#pragma once
// TooltipOverlay: one help box of the debugger overlay, bound to a display object (its owner). The
// box appears 10 pixels right of and below the pointer when the pointer enters the owner, kept on
// the stage and above its siblings, stays where it is while the pointer moves on, and hides when
// the pointer leaves. It fits its word-wrapped text plus 8 pixels on each axis, unless resize()
// fixes the text area. Made hidden; destroy() empties it and stops listening on the owner.
#include <string>

#include "core/Ref.h"
#include "pebblemint/util/IPmDestroyable.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"
#include "platform/geom/Point.h"
#include "platform/text/TextField.h"

class TooltipOverlay : public platform::Sprite, public IPmDestroyable {
  PM_CLASS(TooltipOverlay)
 public:
  static constexpr uint32_t BG_COLOR = 0xFF3A3A3A;
  static constexpr double TEXT_ALPHA = 0.8;
  static constexpr int32_t MARGIN_X = 10;
  static constexpr double MARGIN_Y = 10;

  int32_t _width = 0;
  int32_t _height = 0;
  pm::Ref<platform::Bitmap> _background;
  pm::Ref<platform::Bitmap> _shadow;
  pm::Ref<platform::TextField> _text;
  // The display object whose pointer enter and leave show and hide the box (held until destroy,
  // which also drops the owner's listeners that hold the box).
  pm::Ref<platform::Sprite> owner;
  // Fixed text area; 0 or less on an axis fits the text on that axis.
  platform::Point maxSize;

  void construct(const pm::Ref<platform::Sprite>& owner = nullptr, const std::string& text = "", double width = 0,
                 double height = 0);

  void resize(double width, double height);
  void reposition(double x, double y);
  void setVisible(bool value);
  void toggleVisible() { setVisible(!visible); }
  void putOnTop();
  void update() {}
  void updateSize();
  void ensureOnScreen();
  void handleMouseEvents(platform::Event& event);
  void destroy() override;
};
