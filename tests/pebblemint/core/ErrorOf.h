#pragma once
// errorOf(f): the message of the pm::Error that `f` raises, or "" when it raises none.
#include <string>

#include "core/Error.h"

template <class F>
std::string errorOf(F&& f) {
  try {
    f();
  } catch (const pm::Error& e) {
    return e.what();
  }
  return "";
}
