/*
 * Stores each coordinate through the base class first and calls the matching listener afterwards,
 * so listeners see the new value. PmPoint::set goes through the virtual setters, so one set fires
 * the x, y and xy listeners in that order.
 */
#include "pebblemint/math/PmCallbackPoint.h"

PM_CLASS_DEF(PmCallbackPoint, PmPoint, "pebblemint.math.PmCallbackPoint")

void PmCallbackPoint::construct(Listener setXCallback, Listener setYCallback, Listener setXYCallback) {
  PmPoint::construct(0, 0);
  _setXCallback = setXCallback;
  _setYCallback = setYCallback;
  _setXYCallback = setXYCallback;
  if (setXCallback) {
    // A lone x listener stands in for the missing ones, and a single set then calls it three
    // times.
    if (!_setYCallback) _setYCallback = setXCallback;
    if (!_setXYCallback) _setXYCallback = setXCallback;
  }
}

PmPoint* PmCallbackPoint::set(double px, double py) {
  PmPoint::set(px, py);
  if (_setXYCallback) _setXYCallback(this);
  return this;
}

void PmCallbackPoint::destroy() {
  PmPoint::destroy();
  _setXCallback = nullptr;
  _setYCallback = nullptr;
  _setXYCallback = nullptr;
}

double PmCallbackPoint::set_x(double value) {
  PmPoint::set_x(value);
  if (_setXCallback) _setXCallback(this);
  return value;
}

double PmCallbackPoint::set_y(double value) {
  PmPoint::set_y(value);
  if (_setYCallback) _setYCallback(this);
  return value;
}
