/*
 * Looks properties up by name through the virtual getClass(), so a subclass's descriptor is used;
 * an unknown name throws pm::Error on read or write, and hasProperty lets a caller ask first.
 */
#include "core/Object.h"

#include "core/Dynamic.h"
#include "core/Error.h"

namespace pm {

// Ends the descriptor chain that PM_CLASS_DEF builds: its base is null.
const ClassInfo& Object::staticClass() {
  static const ClassInfo info("Object", nullptr, nullptr, nullptr, {});
  return info;
}

Dynamic Object::getProperty(const std::string& name) {
  const PropertyBase* p = getClass().findProperty(name);
  if (!p) throw Error("No property " + name + " on " + getClass().fullName());
  return p->get(this);
}

void Object::setProperty(const std::string& name, const Dynamic& value) {
  const PropertyBase* p = getClass().findProperty(name);
  if (!p) throw Error("No property " + name + " on " + getClass().fullName());
  p->set(this, value);
}

bool Object::hasProperty(const std::string& name) const { return getClass().findProperty(name) != nullptr; }

}  // namespace pm
