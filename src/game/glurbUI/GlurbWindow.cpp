/*
 * Builds a window by rounding the requested size to whole centre tiles and then adding shadow,
 * panel and shading, in that order, all computed from the rounded size. The panel is the
 * reference: screenCenter moves it first and derives the other two positions from where it lands.
 */
#include "game/glurbUI/GlurbWindow.h"

#include <array>
#include <cmath>

#include "core/Numbers.h"

PM_CLASS_DEF(GlurbWindow, PmTypedSpriteGroup, "glurbUI.GlurbWindow")

const GlurbWindowStyleInfo& GlurbWindowStyleInfo::of(GlurbWindowStyle style) {
  // Indexed by the enum's value, so the entries must stand in the order of GlurbWindowStyle. The
  // table is static, so the returned references stay valid.
  static const std::array<GlurbWindowStyleInfo, 6> table{{
      {"assets/ui/shared/Windows/window_red_plus_9slice.png", {19, 18, 25, 24}},
      {"assets/ui/shared/Windows/window_blue_plus_9slice.png", {19, 18, 25, 24}},
      {"assets/ui/shared/Windows/window_green_zigzag_9slice.png", {18, 18, 26, 25}},
      {"assets/ui/shared/Windows/window_purple_circuit_9slice.png", {19, 18, 52, 44}},
      {"assets/ui/shared/Windows/window_pink_flipflop_9slice.png", {19, 19, 29, 29}},
      {"assets/ui/shared/Windows/window_yellow_flat_9slice.png", {19, 18, 20, 19}},
  }};
  return table[static_cast<size_t>(style)];
}

void GlurbWindow::construct(int32_t x, int32_t y, int32_t width, int32_t height, GlurbWindowStyle style,
                            const std::vector<int32_t>& shadowOffset) {
  PmTypedSpriteGroup::construct(0, 0, 0);
  const GlurbWindowStyleInfo& info = GlurbWindowStyleInfo::of(style);
  const int32_t l = info.slices[0], t = info.slices[1], r = info.slices[2], b = info.slices[3];
  const int32_t cw = r - l, ch = b - t;
  // Rounds to the nearest whole number of tiles, so the window can come out larger or smaller than
  // asked. PurpleCircuit at width 100: the tile is 52 - 19 = 33 wide, (100 - 38) / 33 + 0.5 = 2.38
  // gives 2 columns, and W = 38 + 66 = 104.
  const int32_t columns = pm::toInt32(std::floor(double(width - 2 * l) / cw + 0.5));
  const int32_t rows = pm::toInt32(std::floor(double(height - 2 * t) / ch + 0.5));
  const int32_t W = 2 * l + cw * columns, H = 2 * t + ch * rows;
  const platform::Rectangle size(0, 0, W, H);
  std::vector<int32_t> offset = shadowOffset.empty() ? std::vector<int32_t>{1, 2} : shadowOffset;
  const int32_t dx = offset.size() > 0 ? offset[0] : 0, dy = offset.size() > 1 ? offset[1] : 0;

  // These slices leave a centre one pixel wide and high, so the shadow can match any panel size.
  _dropShadow = pm::make<GlurbUI9SliceSprite>(x + dx, y + dy, SHADOW_IMAGE, size,
                                              std::vector<int32_t>{17, 17, 18, 18});
  _dropShadow->pixelPerfectPosition = true;
  add(_dropShadow);
  _window = pm::make<GlurbUI9SliceSprite>(x, y, info.image, size, info.slices, GlurbUI9SliceSprite::TILE_BOTH);
  _window->pixelPerfectPosition = true;
  add(_window);
  // The rounded width decides, not the requested one. Subtracting the strip's height puts its
  // lower edge on the panel's.
  if (W > 200)
    _shading = pm::make<GlurbUI9SliceSprite>(x, y + H - 18, SHADING_WIDE, platform::Rectangle(0, 0, W, 18),
                                             std::vector<int32_t>{53, 0, 54, 18});
  else
    _shading = pm::make<GlurbUI9SliceSprite>(x, y + H - 11, SHADING_NARROW, platform::Rectangle(0, 0, W, 11),
                                             std::vector<int32_t>{38, 0, 39, 11});
  _shading->pixelPerfectPosition = true;
  add(_shading);
}

PmObject* GlurbWindow::screenCenter(PmAxes axes) {
  // The shadow's offset is not stored anywhere, so it must be measured before the panel moves.
  const double dx = _dropShadow->x - _window->x, dy = _dropShadow->y - _window->y;
  _window->screenCenter(axes);
  _dropShadow->setPosition(_window->x + dx, _window->y + dy);
  _shading->setPosition(_window->x, _window->y + _window->height - _shading->height);
  return this;
}
