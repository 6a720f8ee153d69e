#pragma once
// PmTileObject: what a tile map knows about one tile value: its collision directions
// (`allowCollisions`, above 0 means solid), a callback run when an object touches such a tile, and
// an optional class filter for that callback. A concrete map places the object over the tile it is
// testing, so a tile object can stand in for the tile in the engine's separation.
#include <cstdint>
#include <functional>

#include "pebblemint/PmObject.h"

namespace pm {
class ClassInfo;
}

class PmTileObject : public PmObject {
  PM_CLASS(PmTileObject)
 public:
  // Called with the tile object and the object that touched it.
  using Callback = std::function<void(PmTileObject* tile, PmObject* object)>;

  // Value of the tile this object describes.
  int32_t index = 0;
  Callback callbackFunction;
  // Only objects of this class (or a subclass) trigger the callback; null: every object.
  const pm::ClassInfo* filter = nullptr;

  void construct(int32_t index = 0, double width = 0, double height = 0, int32_t allowCollisions = ANY);
  void destroy() override;
};
