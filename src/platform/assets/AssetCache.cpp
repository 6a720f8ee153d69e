/*
 * Drops cached assets by id or all at once; the three kinds share one set of failed ids, so each
 * removal clears the mark whichever loader put it there.
 */
#include "platform/assets/AssetCache.h"

#include "platform/display/BitmapData.h"
#include "platform/sound/Sound.h"
#include "platform/text/Font.h"

namespace platform {

void AssetCache::removeBitmapData(const std::string& id) {
  bitmaps.erase(id);
  failed.erase(id);
}
void AssetCache::removeSound(const std::string& id) {
  sounds.erase(id);
  failed.erase(id);
}
void AssetCache::removeFont(const std::string& id) {
  fonts.erase(id);
  failed.erase(id);
}
void AssetCache::clear() {
  failed.clear();
  bitmaps.clear();
  sounds.clear();
  fonts.clear();
}

}  // namespace platform
