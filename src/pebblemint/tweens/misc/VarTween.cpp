/*
 * Animates named numeric properties through the class's property table. `tween` stores the target
 * and the values record and checks them before starting, so a bad name fails at the call and not
 * in the middle of a run. The first update past the delay records a start value and a range for
 * each property in _propertyInfos, and updates past the delay write from that list through the
 * setters.
 */
#include "pebblemint/tweens/misc/VarTween.h"

#include <cmath>

#include "core/Error.h"
#include "core/Numbers.h"
#include "core/Property.h"

PM_CLASS_DEF(VarTween, PmTween, "pebblemint.tweens.misc.VarTween", PM_FIELD(_object), PM_FIELD(_properties))

namespace {

const char* const UNSUPPORTED_CONTAINER =
    "Unsupported properties container - use an object containing key/value pairs.";

std::string missingProperty(const std::string& name) {
  return "The Object does not have the property \"" + name + "\"";
}
std::string notNumeric(const std::string& name) { return "The property \"" + name + "\" is not numeric."; }

// The property's current value, or an error when the object has no such property (or it holds
// null). Returns the property entry through `entry`.
pm::Dynamic readProperty(pm::Object* object, const std::string& name, const pm::PropertyBase** entry) {
  // A null object is handled like an unknown name and raises the same error.
  const pm::PropertyBase* property = object ? object->getClass().findProperty(name) : nullptr;
  if (!property) throw pm::Error(missingProperty(name));
  pm::Dynamic value = property->get(object);
  if (value.isNull()) throw pm::Error(missingProperty(name));
  if (entry) *entry = property;
  return value;
}

// The value as a number: ints and floats; anything else is not numeric (NaN).
double numberOf(const pm::Dynamic& value) { return value.isNumber() ? value.asFloat() : std::nan(""); }

}  // namespace

pm::Dynamic VarTween::values(std::initializer_list<std::pair<std::string, double>> fields) {
  pm::Dynamic record = pm::Dynamic::object();
  for (const auto& [name, value] : fields) record.asObject()->set(name, value);
  return record;
}

VarTween* VarTween::tween(pm::Object* object, const pm::Dynamic& properties, double newDuration) {
  // The fields are stored first because checkProperties reads them. If it throws, the tween has
  // not been started.
  _object = object;
  _properties = properties;
  duration = newDuration;
  checkProperties();
  start();
  return this;
}

void VarTween::checkProperties() const {
  if (!_properties.isObject()) throw pm::Error(UNSUPPORTED_CONTAINER);
  for (const auto& [name, end] : _properties.asObject()->fields()) {
    const pm::PropertyBase* property = nullptr;
    pm::Dynamic value = readProperty(_object.get(), name, &property);
    if (std::isnan(numberOf(value))) throw pm::Error(notNumeric(name));
    // Only this check rejects a read-only property; initializeVars does not repeat it.
    if (!property->writable()) throw pm::Error("The property \"" + name + "\" is read-only.");
    if (!end.isNumber()) throw pm::Error("The end value of \"" + name + "\" is not a number.");
  }
}

void VarTween::initializeVars() {
  if (!_properties.isObject()) throw pm::Error(UNSUPPORTED_CONTAINER);
  // A copy of the field list: a setter cannot change it under the walk.
  auto fields = _properties.asObject()->fields();
  for (const auto& [name, end] : fields) {
    PropertyInfo info;
    info.name = name;
    pm::Dynamic value = readProperty(_object.get(), name, &info.property);
    double start = numberOf(value);
    if (std::isnan(start)) throw pm::Error(notNumeric(name));
    if (!end.isNumber()) throw pm::Error("The end value of \"" + name + "\" is not a number.");
    info.startValue = start;
    // With a start of 10 and an end of 4 the range is -6, so a scale of 0.5 writes -6 * 0.5 + 10 =
    // 7.
    info.range = end.isInt() && value.isInt() ? static_cast<double>(pm::sub32(end.asInt(), value.asInt()))
                                              : end.asFloat() - value.asFloat();
    _propertyInfos.push_back(info);
  }
}

void VarTween::update(double elapsed) {
  auto guard = pm::self(this);
  // The first run waits for startDelay; once executions is above 0, loopDelay applies instead.
  double delay = executions > 0 ? loopDelay : startDelay;
  if (delay > _secondsSinceStart) {
    // During the delay the base tween still has to be updated, but the properties are left alone
    // and no start values are read.
    PmTween::update(elapsed);
    return;
  }
  // This must come before the base update: a callback run there may destroy the tween and clear
  // _object, and reading the start values would then throw.
  if (_propertyInfos.empty()) initializeVars();
  PmTween::update(elapsed);
  pm::Ref<pm::Object> target = _object;
  if (!target) return;  // destroyed by a callback of this update
  // The size is read again on each pass and entries are reached by index, so a setter that changes
  // the list leaves no stale iterator behind.
  for (size_t i = 0; i < _propertyInfos.size(); ++i) {
    const PropertyInfo& info = _propertyInfos[i];
    info.property->set(target.get(), pm::Dynamic(info.range * scale + info.startValue));
  }
}

void VarTween::destroy() {
  PmTween::destroy();
  _object = nullptr;
  _properties = nullptr;
}
