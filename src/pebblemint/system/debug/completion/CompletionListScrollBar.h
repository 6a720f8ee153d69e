#pragma once
// CompletionListScrollBar: the thin bar right of the completion list's rows. Its handle is as tall
// as the share of the candidates in view (the whole bar at most) and sits where the first row in
// view lies among them.
#include <cstdint>

#include "core/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Sprite.h"

class CompletionListScrollBar : public platform::Sprite {
  PM_CLASS(CompletionListScrollBar)
 public:
  static constexpr uint32_t BG_COLOR = 0xFF444444;
  static constexpr uint32_t HANDLE_COLOR = 0xFF222222;

  // One pixel high, stretched vertically.
  pm::Ref<platform::Bitmap> handle;

  void construct(int32_t x = 0, int32_t y = 0, int32_t width = 5, int32_t height = 20);
  // With H the bar's height: handle height = min(H, H / count × rows), handle y = H / count × first
  // kept inside the bar. With no candidates the handle fills the bar.
  void updateHandle(int32_t first, int32_t count, int32_t rows);
};
