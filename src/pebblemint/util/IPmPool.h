#pragma once
// The interface every pool implements: fill it with new objects, or empty it and hand the old
// storage back (as destroyable objects; the typed pool's own clear() gives them typed).
#include <vector>

#include "pebblemint/util/IPmDestroyable.h"

class IPmPool {
 public:
  virtual ~IPmPool() = default;
  virtual void preAllocate(int numObjects) = 0;
  virtual std::vector<IPmDestroyable*> clearDestroyables() = 0;
};
