#pragma once
// ConsoleFrontEnd (PmG::console): the developer console. No console is shown; registrations are
// accepted and dropped, and nothing reads the two flags.
#include <string>

#include "core/Callback.h"
#include "core/Dynamic.h"
#include "core/Object.h"

class ConsoleFrontEnd : public pm::Object {
  PM_CLASS(ConsoleFrontEnd)
 public:
  bool autoPause = true;
  bool stepAfterCommand = true;

  void construct() {}
  void registerFunction(const std::string&, const pm::Dynamic&) {}
  void registerObject(const std::string&, const pm::Dynamic&) {}
  void registerClass(const pm::ClassInfo&) {}
};
