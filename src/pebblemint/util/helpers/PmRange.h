#pragma once
// PmRange<T>: a range between a start and an end value of one type, with an on/off flag for its
// user. Values compare with the engine's dynamic value equality.
#include <optional>
#include <string>

#include "core/Object.h"
#include "core/Property.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmStringUtil.h"

template <class T>
class PmRange : public pm::Object {
  PM_CLASS(PmRange)
 public:
  T start{};
  T end{};
  bool active = true;

  // The end is the start when it is absent.
  void construct(T startValue = T{}, std::optional<T> endValue = std::nullopt) {
    active = true;
    start = startValue;
    end = endValue ? *endValue : startValue;
  }

  PmRange* set(T startValue, std::optional<T> endValue = std::nullopt) {
    start = startValue;
    end = endValue ? *endValue : startValue;
    return this;
  }

  bool equals(const PmRange& other) const {
    return pm::toDynamic(start) == pm::toDynamic(other.start) && pm::toDynamic(end) == pm::toDynamic(other.end);
  }

  std::string toString() override {
    return PmStringUtil::getDebugString(
        {LabelValuePair::weak("start", pm::toDynamic(start)), LabelValuePair::weak("end", pm::toDynamic(end))});
  }
};

template <class T>
const pm::ClassInfo& PmRange<T>::staticClass() {
  static const pm::ClassInfo info("pebblemint.util.helpers.PmRange", &pm::Object::staticClass(),
                                  pm::ClassInfo::factoryFor<PmRange<T>>(), nullptr, {});
  return info;
}
