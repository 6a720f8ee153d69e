#pragma once
// PmCallbackPoint: a point that reports every write of x, of y, and of both (set). Owned by the
// object that made it; never pooled (put does nothing).
#include "core/Callback.h"
#include "pebblemint/math/PmPoint.h"

class PmCallbackPoint : public PmPoint {
  PM_CLASS(PmCallbackPoint)
 public:
  using Listener = pm::Callback<void(PmPoint*)>;
  Listener _setXCallback;
  Listener _setYCallback;
  Listener _setXYCallback;

  void construct(Listener setXCallback = nullptr, Listener setYCallback = nullptr,
                 Listener setXYCallback = nullptr);

  void put() override {}
  PmPoint* set(double x = 0, double y = 0) override;
  void destroy() override;
  double set_x(double value) override;
  double set_y(double value) override;
};
