#pragma once
// VarTween: writes numeric properties of any object, found by name in its class's property
// table, from their values when the tween begins to the end values of a values record (an
// anonymous pm::Dynamic object of name/number pairs, in field order).
//
// The names are checked when the tween is set up (`tween`): a missing or non-numeric property is
// a programming error and raises a pm::Error there. The start values are read on the first update
// after the start delay, once in the tween's life (loops and restarts reuse them); every update
// past the delay writes range * scale + start through the property's setter.
#include <string>
#include <utility>
#include <vector>

#include "core/Dynamic.h"
#include "pebblemint/tweens/PmTween.h"

namespace pm {
class PropertyBase;
}

class VarTween : public PmTween {
  PM_CLASS(VarTween)
 public:
  // One animated property.
  struct PropertyInfo {
    std::string name;
    double startValue = 0;
    // End value minus start value (an integer difference when both are integers).
    double range = 0;
    const pm::PropertyBase* property = nullptr;
  };

  pm::Ref<pm::Object> _object;
  pm::Dynamic _properties;
  std::vector<PropertyInfo> _propertyInfos;

  void construct(const PmTweenOptions& options = {}, PmTweenManager* manager = nullptr) {
    PmTween::construct(options, manager);
  }

  // A values record from name/value pairs: VarTween::values({{"x", 10}, {"alpha", 0}}).
  static pm::Dynamic values(std::initializer_list<std::pair<std::string, double>> fields);

  // Stores the target, the values and the duration, checks the names and starts the tween.
  VarTween* tween(pm::Object* object, const pm::Dynamic& properties, double duration);
  // Reads the start values of every property of the values record.
  void initializeVars();
  void update(double elapsed) override;
  void destroy() override;

 private:
  // The checks of `initializeVars` without recording anything, plus the end values.
  void checkProperties() const;
};
