#pragma once
// Tracker: the debugger overlay's tracker window, a watch window under its own class (what it
// shows of an object is named by a TrackerProfile).
#include "pebblemint/system/debug/watch/Watch.h"

class Tracker : public Watch {
  PM_CLASS(Tracker)
 public:
  void construct(const std::string& title = "", const pm::Ref<platform::BitmapData>& icon = nullptr,
                 double width = 0, double height = 0, bool resizable = true,
                 const std::optional<platform::Rectangle>& bounds = std::nullopt, bool closable = false) {
    Watch::construct(title, icon, width, height, resizable, bounds, closable);
  }
};
