#pragma once
// BitmapLogFrontEnd (PmG::bitmapLog): the developer bitmap log. No window is shown; every
// operation accepts its arguments and does nothing.
#include <cstdint>
#include <string>

#include "core/Object.h"
#include "platform/display/BitmapData.h"

class BitmapLogFrontEnd : public pm::Object {
  PM_CLASS(BitmapLogFrontEnd)
 public:
  void construct() {}
  void add(platform::BitmapData*, const std::string& = "") {}
  void clear() {}
  void clearAt(int32_t = -1) {}
  void viewCache() {}
};
