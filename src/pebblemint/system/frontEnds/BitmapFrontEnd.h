#pragma once
// BitmapFrontEnd (PmG::bitmap): the graphics cache.
//
// Skeleton: the calls the game loop makes (reset at game resets, clearCache after each state
// switch, the asset-reload and context hooks). The cache itself comes with the graphics package.
#include "core/Object.h"

class BitmapFrontEnd : public pm::Object {
  PM_CLASS(BitmapFrontEnd)
 public:
  void construct() {}
  // Empties the cache completely.
  void reset() {}
  // Drops the non-persistent graphics that nothing uses.
  void clearCache() {}
  // The asset library changed: cached graphics reload their pixels.
  void onAssetsReload() {}
  // The drawing context was rebuilt.
  void onContext() {}
};
