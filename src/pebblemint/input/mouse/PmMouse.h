#pragma once
// PmMouse: the mouse pointer (PmG.mouse). So far only its position (PmPointer) exists; buttons,
// wheel and cursor come with the input managers.
#include "pebblemint/input/IPmInputManager.h"
#include "pebblemint/input/PmPointer.h"
#include "platform/display/Sprite.h"

class PmMouse : public PmPointer, public IPmInputManager {
  PM_CLASS(PmMouse)
 public:
  // Input manager list and cursor (engine core): made with the sprite that holds the cursor (the
  // game object's input container); it re-applies its cursor's visibility when the game starts.
  // True while the platform's system cursor is shown instead of the mouse's own cursor sprite.
  bool useSystemCursor = false;
  pm::Ref<platform::Sprite> _cursorContainer;
  void construct(const pm::Ref<platform::Sprite>& cursorContainer = nullptr);
  void onGameStart() {}
  void reset() override {}
  void update() override {}
  void onFocus() override { reset(); }
  void onFocusLost() override {}
  void destroy() override;
};
