#pragma once
// ImgCursor: the game's mouse pointer picture ("assets/cursor.png") as a display bitmap; the
// engine mouse shows it when given this class (PmMouse::load with ImgCursor::staticClass()).
#include "platform/display/Bitmap.h"

class ImgCursor : public platform::Bitmap {
  PM_CLASS(ImgCursor)
 public:
  static constexpr const char* PATH = "assets/cursor.png";
  void construct();
};
