#pragma once
// WatchFrontEnd (PmG::watch): the developer watch list. No watch window is shown; every
// operation accepts its arguments and does nothing.
#include <string>

#include "core/Dynamic.h"
#include "core/Object.h"

class WatchFrontEnd : public pm::Object {
  PM_CLASS(WatchFrontEnd)
 public:
  void construct() {}
  void add(pm::Object*, const std::string&, const std::string& = "") {}
  void remove(pm::Object*, const std::string&) {}
  void addQuick(const std::string&, const pm::Dynamic&) {}
  void removeQuick(const std::string&) {}
  void addExpression(const std::string&, const std::string& = "") {}
  void removeExpression(const std::string&) {}
  void addMouse() {}
  void removeMouse() {}
};
