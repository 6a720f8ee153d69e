#pragma once
// GraphicVirtualInput: the engine's virtual-input image (399 × 183, with transparency): the
// on-screen stick base and thumb and the a, b, c, x, y and arrow buttons, whose regions
// VirtualInputData names.
#include "core/ClassInfo.h"
#include "core/Ref.h"
#include "platform/display/BitmapData.h"

class GraphicVirtualInput {
 public:
  static constexpr const char* ASSET_ID = "pebblemint/images/virtualinput/virtual-input.png";
  // The decoded image (a new bitmap each time), or null when the asset is missing.
  static pm::Ref<platform::BitmapData> create();
  // The class as a graphic source (PmGraphic::fromClass, cached under its name
  // "pebblemint.system.GraphicVirtualInput"); its default instance is create()'s bitmap.
  static const pm::ClassInfo& staticClass();
};
