#pragma once
// Kinds of assets the library serves. An asset's kind follows from its file name extension:
// .png IMAGE; .ogg and .wav SOUND and MUSIC (both); .ttf and .otf FONT; anything else TEXT. Every
// file is also BINARY, and ANY matches every file.
#include "core/Enum.h"

namespace platform {

enum class AssetType { ANY, IMAGE, SOUND, MUSIC, FONT, TEXT, BINARY };

}  // namespace platform

PM_ENUM(platform::AssetType, "platform.AssetType", "ANY", "IMAGE", "SOUND", "MUSIC", "FONT", "TEXT", "BINARY");
