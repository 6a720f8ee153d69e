#pragma once
// ConnectingSubState: the popover the join screen shows while it connects to the game the player
// picked: the popover window with the looping "connecting" strip (66 frames of 112 by 16 at 30 per
// second) and nothing else. It has no text, no button and no time-out; the player cannot close it.
// The join screen opens it and ends it (a failure popover replaces it; on success the join screen
// runs its close callback and slides away with it still showing). Main thread only.
#include "core/Ref.h"
#include "game/glurbUI/GlurbPopover.h"
#include "pebblemint/PmSprite.h"

class ConnectingSubState : public GlurbPopover {
  PM_CLASS(ConnectingSubState)
 public:
  static constexpr const char* STRIP = "assets/ui/Netplay/connecting.png";
  static constexpr int32_t FRAMES = 66;

  pm::Ref<PmSprite> _teleSprite;

  void construct() { GlurbPopover::construct(""); }
  void create() override;
  void destroy() override;
};
