#pragma once
// GlurbBackground: the animated checker behind every menu screen: a grid of 40 x 40 tiles covering
// the game screen, all playing one frame animation ("scroll" or "slide"), tinted warm cream. One
// instance is shared by all menu screens for the whole run (GlurbUI::getBackground): at every state
// switch it leaves the outgoing state before that state is destroyed, so the next screen adds it
// again and the animation runs on; if the outgoing state did not show it, its tiles stop at their
// first frame until the next playAnimation. A change of animation waits for a seam frame so that
// the pattern does not jump.
#include <cstdint>

#include "core/Callback.h"
#include "game/glurbUI/GlurbBgAnimation.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"

class GlurbBackground : public PmTypedSpriteGroup {
  PM_CLASS(GlurbBackground)
 public:
  static constexpr const char* TILES = "assets/ui/checker_bg_scroll_tiles_colortest.png";
  static constexpr uint32_t TINT = 0xFFF4E2B3;
  static constexpr int32_t TILE = 40;

  void construct();

  // Removes the background from the outgoing state, or stops the tiles when it was not a member.
  void onStateSwitch();
  // Switches every tile to the animation: at once when the tiles are stopped, otherwise at the
  // seam frame (scroll frame 10, or frame 0 when changing to the slide).
  void playAnimation(GlurbBgAnimation animation, bool reverse = false);
  // The function that starts the animation on one tile.
  pm::Callback<void(PmSprite*)> playImmediate(GlurbBgAnimation animation, bool reverse = false, int32_t frame = 0);
  // Stops the tiles at their first frame; the background stays usable and keeps its listener.
  void destroy() override;

 private:
  void resetTiles();
};
