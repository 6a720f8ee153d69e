#pragma once
// GlurbWindow: a framed menu window built from three nine-slice sprites: a soft drop shadow, the
// panel in one of six looks and a shading strip along the panel's bottom edge. The size is snapped
// to whole repeats of the frame's centre tile. The group stays at (0, 0); its members stand at the
// window's screen position, so setting the group's position moves the window by that much.
#include <cstdint>
#include <vector>

#include "game/glurbUI/GlurbUI9SliceSprite.h"
#include "game/glurbUI/GlurbWindowStyle.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/util/PmAxes.h"

class GlurbWindow : public PmTypedSpriteGroup {
  PM_CLASS(GlurbWindow)
 public:
  static constexpr const char* SHADOW_IMAGE = "assets/ui/shared/Windows/window_shadow_9slice.png";
  static constexpr const char* SHADING_WIDE = "assets/ui/shared/Windows/window_shading_wide.png";
  static constexpr const char* SHADING_NARROW = "assets/ui/shared/Windows/window_shading_narrow.png";

  pm::Ref<GlurbUI9SliceSprite> _window;
  pm::Ref<GlurbUI9SliceSprite> _shading;
  pm::Ref<GlurbUI9SliceSprite> _dropShadow;

  // shadowOffset [dx, dy]; empty gives [1, 2], a missing second entry counts as 0.
  void construct(int32_t x = 0, int32_t y = 0, int32_t width = 100, int32_t height = 80,
                 GlurbWindowStyle style = GlurbWindowStyle::YellowFlat,
                 const std::vector<int32_t>& shadowOffset = {});

  // Centres the panel on the screen and brings the shadow and shading along.
  PmObject* screenCenter(PmAxes axes = PmAxes::XY) override;
};
