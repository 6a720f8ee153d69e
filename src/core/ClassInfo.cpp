/*
 * Is-a tests and property lookups both climb the base pointers from a descriptor to the root.
 * Descriptors are compared by address, so a class must have just one.
 */
#include "core/ClassInfo.h"

#include "core/Object.h"

namespace pm {

ClassInfo::ClassInfo(const char* fullName, const ClassInfo* base, Factory factory, Caster caster,
                     std::initializer_list<PropertyPtr> props)
    : fullName_(fullName), base_(base), factory_(factory), caster_(caster) {
  // "pebblemint.group.PmTypedGroup" gives "PmTypedGroup"; a name without a dot is kept whole.
  auto dot = fullName_.rfind('.');
  simpleName_ = dot == std::string::npos ? fullName_ : fullName_.substr(dot + 1);
  // Of two properties with the same name, the later one in the list wins.
  for (auto& p : props) props_[p->name()] = p;
}

bool ClassInfo::isSubclassOf(const ClassInfo& other) const {
  for (const ClassInfo* c = this; c; c = c->base_)
    if (c == &other) return true;
  return false;
}

bool ClassInfo::isInstance(Object* o) const {
  if (!o) return false;
  if (o->getClass().isSubclassOf(*this)) return true;
  // Interfaces (and classes declared without a descriptor of their own) answer by cast.
  return caster_ && caster_(o);
}

Ref<Object> ClassInfo::createInstance() const { return factory_ ? factory_() : Ref<Object>(); }

const PropertyBase* ClassInfo::findProperty(const std::string& name) const {
  // The nearest class wins, so a subclass's property hides its base's property of the same name.
  for (const ClassInfo* c = this; c; c = c->base_) {
    auto it = c->props_.find(name);
    if (it != c->props_.end()) return it->second.get();
  }
  return nullptr;
}

}  // namespace pm
