#pragma once
// CompletionListEntry: one row of the debugger's completion list, 150 by 20 pixels: a background
// (one of two bitmaps shared by every row of every list: normal and highlighted) and the candidate
// text 4 pixels in, cut at the row's right edge when it is wider.
#include <string>

#include "core/Ref.h"
#include "platform/display/Bitmap.h"
#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/text/TextField.h"

class CompletionListEntry : public platform::Sprite {
  PM_CLASS(CompletionListEntry)
 public:
  static constexpr int32_t WIDTH = 150;
  static constexpr int32_t HEIGHT = 20;
  static constexpr uint32_t COLOR_NORMAL = 0xFF5F5F5F;
  static constexpr uint32_t COLOR_HIGHLIGHT = 0xFF6D6D6D;
  static constexpr int32_t GUTTER = 4;
  static pm::Ref<platform::BitmapData> normalBitmapData;
  static pm::Ref<platform::BitmapData> highlightBitmapData;

  bool selected = false;
  pm::Ref<platform::Bitmap> background;
  pm::Ref<platform::TextField> label;

  void construct();
  void setItem(const std::string& text);
  bool set_selected(bool value);
  bool get_selected() const { return selected; }
  // Makes the two shared row bitmaps when they are missing.
  static void initBitmapDatas();
};
