#pragma once
// AssetCache: what the asset library keeps after a first load (decoded sounds and fonts; bitmaps
// when asked to cache them), and the ids whose file could not be decoded, so a bad file costs its
// decoding once per run. Removing an id that is not cached does nothing; removing an id also
// forgets that it failed, so the next request tries the file again.
#include <map>
#include <memory>
#include <set>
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
  std::set<std::string> failed;
};

}  // namespace platform
