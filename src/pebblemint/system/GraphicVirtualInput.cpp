/*
 * Loads the virtual-input bitmap and wraps that loader in a class description whose factory calls
 * create(), so the image can serve as a class source.
 */
#include "pebblemint/system/GraphicVirtualInput.h"

#include "platform/assets/Assets.h"

pm::Ref<platform::BitmapData> GraphicVirtualInput::create() {
  return platform::Assets::getBitmapData(ASSET_ID, false);
}

const pm::ClassInfo& GraphicVirtualInput::staticClass() {
  static const pm::ClassInfo info(
      "pebblemint.system.GraphicVirtualInput", &platform::BitmapData::staticClass(),
      []() -> pm::Ref<pm::Object> { return pm::Ref<pm::Object>(create().get()); }, nullptr, {});
  return info;
}
