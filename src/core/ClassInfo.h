#pragma once
// pm::ClassInfo: the descriptor of an engine or game class.
//
// Gives the full dotted name ("pebblemint.group.PmTypedGroup"), the simple name, is-a tests
// (the class or a subclass), a new instance with every constructor argument at its default, and
// the class's table of properties by name (inherited from the base class's table).
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace pm {

class Object;
class Dynamic;
template <class T>
class Ref;

// One entry of a property table: reads and writes a property of an object through its
// getter and setter. Made with PM_PROP / PM_PROP_RO / PM_FIELD (core/Property.h).
class PropertyBase {
 public:
  explicit PropertyBase(std::string name) : name_(std::move(name)) {}
  virtual ~PropertyBase() = default;
  const std::string& name() const { return name_; }
  virtual Dynamic get(Object* o) const = 0;
  // Throws pm::Error for a read-only property.
  virtual void set(Object* o, const Dynamic& v) const = 0;
  virtual bool writable() const = 0;

 private:
  std::string name_;
};
using PropertyPtr = std::shared_ptr<const PropertyBase>;

class ClassInfo {
 public:
  using Factory = Ref<Object> (*)();
  using Caster = bool (*)(Object*);

  // A class: name, base descriptor (null for the root), factory (null when the class cannot be
  // made with default arguments), properties.
  ClassInfo(const char* fullName, const ClassInfo* base, Factory factory, Caster caster,
            std::initializer_list<PropertyPtr> props);

  const std::string& fullName() const { return fullName_; }
  const std::string& simpleName() const { return simpleName_; }
  const ClassInfo* base() const { return base_; }

  // True when `o` is an instance of this class or of a subclass (null gives false).
  bool isInstance(Object* o) const;
  // True when this class is `other` or derives from it.
  bool isSubclassOf(const ClassInfo& other) const;
  // A new instance with every constructor argument at its default; null for abstract classes.
  Ref<Object> createInstance() const;
  bool canCreate() const { return factory_ != nullptr; }

  // The property named `name`, searched in this class and then its bases; null when none.
  const PropertyBase* findProperty(const std::string& name) const;

  template <class T>
  static Factory factoryFor();
  template <class T>
  static Caster casterFor() {
    return [](Object* o) -> bool { return dynamic_cast<T*>(o) != nullptr; };
  }

 private:
  std::string fullName_;
  std::string simpleName_;
  const ClassInfo* base_;
  Factory factory_;
  Caster caster_;
  std::unordered_map<std::string, PropertyPtr> props_;
};

}  // namespace pm
