#pragma once
// PmGame: the engine's root object, a sprite on the platform's display list. Only what the input
// managers read exists so far; the game loop comes with the engine core.
#include <cstdint>

#include "platform/display/Sprite.h"

class PmGame : public platform::Sprite {
  PM_CLASS(PmGame)
 public:
  // Milliseconds since the game object started, as read at the last frame.
  int32_t ticks = 0;
  // Holds the mouse cursor; camera sprites are inserted below it.
  pm::Ref<platform::Sprite> _inputContainer;

  void construct();
};
