#pragma once
// The interface of every object with an explicit destroy(): the object drops what it references.
#include "core/Object.h"

class IPmDestroyable : public pm::Interface {
  PM_INTERFACE(IPmDestroyable)
 public:
  virtual void destroy() = 0;
};
