#pragma once
// PmSystemButton: the small icon button of the engine's tool windows: a display sprite showing one
// icon, hover feedback through its alpha (−0.2 over, +0.2 out), an optional toggle look (alpha 0.3
// while toggled) and a handler called when a click completes. A press on the button arms it; the
// next release over it completes the click.
#include "core/Callback.h"
#include "pebblemint/util/IPmDestroyable.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/events/Event.h"

class PmSystemButton : public platform::Sprite, public IPmDestroyable {
  PM_CLASS(PmSystemButton)
 public:
  pm::Callback<void()> upHandler;
  // While false, hovering and releases are ignored (a press still arms the button).
  bool enabled = true;
  bool toggleMode = false;
  bool toggled = false;
  pm::Ref<platform::Bitmap> _icon;
  bool _mouseDown = false;

  void construct(const pm::Ref<platform::BitmapData>& icon = nullptr, const pm::Callback<void()>& upHandler = nullptr,
                 bool toggleMode = false);

  // Shows this bitmap (unscaled) as the only icon.
  void changeIcon(const pm::Ref<platform::BitmapData>& icon);
  // Removes the mouse listeners and drops the icon and the handler.
  void destroy() override;
  bool set_toggled(bool value);

  void onMouseUp(platform::Event& e);
  void onMouseDown(platform::Event& e);
  void onMouseOut(platform::Event& e);
  void onMouseOver(platform::Event& e);
};
