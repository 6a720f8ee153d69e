#pragma once
// IPmBasic: the surface of a basic engine object seen through an interface. Implementers answer
// with the operations of the same names they inherit from PmBasic; the flags ID, active, visible,
// alive and exists are reached through the implementing class.
#include <string>

#include "core/Object.h"

class IPmBasic : public pm::Interface {
  PM_INTERFACE(IPmBasic)
 public:
  virtual bool set_active(bool value) = 0;
  virtual bool set_visible(bool value) = 0;
  virtual bool set_alive(bool value) = 0;
  virtual bool set_exists(bool value) = 0;
  virtual void draw() = 0;
  virtual void update(double elapsed) = 0;
  virtual void destroy() = 0;
  virtual void kill() = 0;
  virtual void revive() = 0;
  virtual std::string toString() = 0;
};
