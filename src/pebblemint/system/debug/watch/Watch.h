#pragma once
// Watch: the debugger overlay's watch window. It is a debugger window with nothing of its own: the
// same constructor (and defaults) as Window, the same drag, resize, visibility and saved state.
#include "pebblemint/system/debug/Window.h"

class Watch : public Window {
  PM_CLASS(Watch)
 public:
  void construct(const std::string& title = "", const pm::Ref<platform::BitmapData>& icon = nullptr,
                 double width = 0, double height = 0, bool resizable = true,
                 const std::optional<platform::Rectangle>& bounds = std::nullopt, bool closable = false) {
    Window::construct(title, icon, width, height, resizable, bounds, closable);
  }
};
