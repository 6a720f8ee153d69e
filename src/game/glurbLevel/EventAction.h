#pragma once
// EventAction: one action of a stage event. trigger(parent) runs it for the stage object that owns
// the event; actions reach that object only through ILevelObject.
#include "core/Object.h"

class ILevelObject;

class EventAction : public pm::Interface {
  PM_INTERFACE(EventAction)
 public:
  virtual void trigger(ILevelObject* parent) = 0;
};
