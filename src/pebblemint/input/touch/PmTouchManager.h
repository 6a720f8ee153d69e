#pragma once
// PmTouchManager: the engine's touch manager (PmG::touches).
//
// Skeleton: the engine core lists it and drives its passes; touches are the input package's work.
#include "core/Object.h"
#include "pebblemint/input/IPmInputManager.h"

class PmTouchManager : public pm::Object, public IPmInputManager {
  PM_CLASS(PmTouchManager)
 public:
  void construct() {}
  void reset() override {}
  void update() override {}
  void onFocus() override {}
  void onFocusLost() override { reset(); }
  void destroy() override {}
};
