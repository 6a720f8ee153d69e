#include "pebblemint/system/GraphicVirtualInput.h"

#include "platform/assets/Assets.h"

pm::Ref<platform::BitmapData> GraphicVirtualInput::create() { return platform::Assets::getBitmapData(ASSET_ID, false); }
