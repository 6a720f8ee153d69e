/*
 * Turns mouse events into clicks: a press sets _mouseDown, and a release counts only while that
 * flag is set; it then flips toggled and calls the handler. construct and destroy register and
 * remove the same four listeners, so a listener added to one belongs in the other too.
 */
#include "pebblemint/system/ui/PmSystemButton.h"

using platform::MouseEvent;

PM_CLASS_DEF(PmSystemButton, platform::Sprite, "pebblemint.system.ui.PmSystemButton")

void PmSystemButton::construct(const pm::Ref<platform::BitmapData>& icon, const pm::Callback<void()>& handler,
                               bool toggle) {
  platform::Sprite::construct();
  if (icon) changeIcon(icon);
  toggleMode = toggle;
  upHandler = handler;
  addEventListener(MouseEvent::MOUSE_UP, pm::bind(this, &PmSystemButton::onMouseUp));
  addEventListener(MouseEvent::MOUSE_DOWN, pm::bind(this, &PmSystemButton::onMouseDown));
  addEventListener(MouseEvent::MOUSE_OUT, pm::bind(this, &PmSystemButton::onMouseOut));
  addEventListener(MouseEvent::MOUSE_OVER, pm::bind(this, &PmSystemButton::onMouseOver));
}

void PmSystemButton::changeIcon(const pm::Ref<platform::BitmapData>& icon) {
  // The old icon has to leave the display list first, or both would show.
  if (_icon) removeChild(*_icon);
  _icon = pm::make<platform::Bitmap>(icon);
  addChild(*_icon);
}

void PmSystemButton::destroy() {
  auto guard = pm::self(this);
  removeEventListener(MouseEvent::MOUSE_UP, pm::bind(this, &PmSystemButton::onMouseUp));
  removeEventListener(MouseEvent::MOUSE_DOWN, pm::bind(this, &PmSystemButton::onMouseDown));
  removeEventListener(MouseEvent::MOUSE_OUT, pm::bind(this, &PmSystemButton::onMouseOut));
  removeEventListener(MouseEvent::MOUSE_OVER, pm::bind(this, &PmSystemButton::onMouseOver));
  _icon = nullptr;
  upHandler = nullptr;
}

bool PmSystemButton::set_toggled(bool value) {
  if (toggleMode) alpha = value ? 0.3 : 1.0;
  return toggled = value;
}

void PmSystemButton::onMouseUp(platform::Event&) {
  if (!enabled || !_mouseDown) return;
  // The handler may destroy this button; the guard holds it until the call returns.
  auto guard = pm::self(this);
  bool state = !toggled;
  if (toggleMode) alpha = state ? 0.3 : 1.0;
  // A click flips toggled even when toggleMode is off; only the alpha depends on that mode.
  toggled = state;
  _mouseDown = false;
  if (upHandler) {
    // A copy, because destroy() clears upHandler and could otherwise drop the callback while it
    // runs.
    auto handler = upHandler;
    handler();
  }
}

void PmSystemButton::onMouseDown(platform::Event&) { _mouseDown = true; }

void PmSystemButton::onMouseOut(platform::Event&) {
  if (enabled) alpha += 0.2;
}

void PmSystemButton::onMouseOver(platform::Event&) {
  if (enabled) alpha -= 0.2;
}
