#pragma once
// IPmBasic: the surface of a basic engine object, for code that holds one through an interface
// rather than through the class tree (the stage objects implement it with what they inherit).
#include <cstdint>
#include <string>

#include "pebblemint/util/IPmDestroyable.h"

class IPmBasic : public IPmDestroyable {
  PM_INTERFACE(IPmBasic)
 public:
  virtual int32_t get_ID() = 0;
  virtual bool get_active() const = 0;
  virtual bool get_visible() const = 0;
  virtual bool get_alive() const = 0;
  virtual bool get_exists() const = 0;
  virtual bool set_active(bool value) = 0;
  virtual bool set_visible(bool value) = 0;
  virtual bool set_alive(bool value) = 0;
  virtual bool set_exists(bool value) = 0;
  virtual void draw() = 0;
  virtual void update(double elapsed) = 0;
  virtual void kill() = 0;
  virtual void revive() = 0;
  virtual std::string toString() = 0;
};
