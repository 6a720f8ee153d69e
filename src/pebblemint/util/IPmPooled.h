#pragma once
// The interface of pooled values: put() returns the object to its class's pool. Implementers keep
// the flag `_inPool` (true while the object sits in its pool) as a public field.
#include "pebblemint/util/IPmDestroyable.h"

class IPmPooled : public IPmDestroyable {
  PM_INTERFACE(IPmPooled)
 public:
  virtual void put() = 0;
};
