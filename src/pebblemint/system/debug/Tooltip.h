#pragma once
// Tooltip: the registry of the debugger overlay's help boxes (class-level state only). The overlay's
// owner calls init() with the container that receives every new box; add() makes a box for a
// display object and registers it; remove() destroys the first box registered for an object. A
// box added before init() is registered but lies in no container, so it never shows.
#include <string>
#include <vector>

#include "core/Ref.h"
#include "pebblemint/system/debug/TooltipOverlay.h"
#include "platform/display/Sprite.h"

class Tooltip {
 public:
  Tooltip() = delete;

  static std::vector<pm::Ref<TooltipOverlay>> _tooltips;
  static pm::Ref<platform::Sprite> _container;

  // Sets the container of new boxes (null lets go of it).
  static void init(const pm::Ref<platform::Sprite>& container);
  static void add(const pm::Ref<platform::Sprite>& target, const std::string& text);
  // Cuts the first box whose owner is `target` out of the list and destroys it (the emptied box
  // stays in its container); false when no box belongs to it.
  static bool remove(const platform::Sprite* target);
};
