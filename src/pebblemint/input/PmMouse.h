#pragma once
// PmMouse: the engine's mouse manager (PmG::mouse), made with the display sprite that holds its
// cursor. It re-applies its cursor's visibility when the game starts.
//
// Skeleton: the engine core lists it and drives its passes; buttons, positions, the cursor and
// record/playback are the mouse's own work, added with the input package.
#include "core/Object.h"
#include "pebblemint/input/IPmInputManager.h"
#include "platform/display/Sprite.h"

class PmMouse : public pm::Object, public IPmInputManager {
  PM_CLASS(PmMouse)
 public:
  // True while the platform's system cursor is shown instead of the mouse's own cursor sprite.
  bool useSystemCursor = false;
  // The sprite that holds the cursor (the game object's input container).
  pm::Ref<platform::Sprite> _cursorContainer;

  void construct(const pm::Ref<platform::Sprite>& cursorContainer = nullptr);
  void onGameStart();
  void reset() override {}
  void update() override {}
  void onFocus() override { reset(); }
  void onFocusLost() override {}
  void destroy() override;
};
