#pragma once
// AssetCache: what the asset library keeps after a first load (decoded sounds and fonts; bitmaps
// when asked to cache them). Removing an id that is not cached does nothing.
#include <map>
#include <memory>
#include <string>

#include "core/Object.h"

namespace platform {

class Sound;
class Font;
class BitmapData;

class AssetCache {
 public:
  void removeBitmapData(const std::string& id);
  void removeSound(const std::string& id);
  void removeFont(const std::string& id);
  void clear();

  // Owned by the asset library.
  std::map<std::string, pm::Ref<Sound>> sounds;
  std::map<std::string, pm::Ref<Font>> fonts;
  std::map<std::string, pm::Ref<BitmapData>> bitmaps;
};

}  // namespace platform
