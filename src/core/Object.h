#pragma once
// pm::Object: the base of every engine and game object.
//
// - An intrusive reference count, held by Ref<T>; the object is deleted when the last Ref goes.
// - Two-phase construction: the C++ constructor only sets field defaults; the body of the
//   class's own constructor is `construct(args...)`, called by pm::make<T>(args...) once the whole
//   object exists, so virtual calls made there reach the most derived override.
// - A class descriptor (pm::ClassInfo) for names, is-a tests, default instances and
//   properties by name; declared with PM_CLASS in the class and PM_CLASS_DEF in its source.
#include <cstdint>
#include <string>

#include "core/ClassInfo.h"
#include "core/Ref.h"

namespace pm {

class Dynamic;

class Object {
 public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  // The root of construct(): does nothing. Subclasses define their own construct(...) and call
  // their base's first.
  void construct() {}

  static const ClassInfo& staticClass();
  virtual const ClassInfo& getClass() const { return staticClass(); }
  // Interfaces reach their implementing object through this (see pm::Interface).
  virtual Object* asObject() { return this; }

  // The text form of the object; by default its full class name.
  virtual std::string toString() { return getClass().fullName(); }

  // Properties by name, through the class's property table (getter and setter run).
  Dynamic getProperty(const std::string& name);
  void setProperty(const std::string& name, const Dynamic& value);
  bool hasProperty(const std::string& name) const;

  int32_t refCount() const noexcept { return refs_; }

 private:
  friend void detail::retainObject(Object*) noexcept;
  friend void detail::releaseObject(Object*) noexcept;
  int32_t refs_ = 0;
};

// Base of every interface (IPmDestroyable, IPmBasic...). A Ref to an interface keeps the
// implementing object alive through asObject(); PM_CLASS in the implementing class provides it.
class Interface {
 public:
  virtual ~Interface() = default;
  virtual Object* asObject() = 0;
};

namespace detail {
inline void retainObject(Object* o) noexcept { ++o->refs_; }
inline void releaseObject(Object* o) noexcept {
  if (--o->refs_ == 0) delete o;
}
}  // namespace detail

// Creates a T and runs its constructor body: T's C++ constructor (field defaults), then
// T::construct(args...). The object is already owned by the returned Ref while construct runs,
// so construct may hand `this` out in Refs and callbacks.
template <class T, class... Args>
Ref<T> make(Args&&... args) {
  Ref<T> r(new T());
  r->construct(std::forward<Args>(args)...);
  return r;
}

template <class T>
ClassInfo::Factory ClassInfo::factoryFor() {
  if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T> &&
                requires(T& t) { t.construct(); }) {
    return []() -> Ref<Object> { return Ref<Object>(make<T>()); };
  } else {
    return nullptr;
  }
}

// A Ref to `this`, for use inside methods (never inside a C++ constructor).
template <class T>
Ref<T> self(T* p) {
  return Ref<T>(p);
}

}  // namespace pm

// Declares the class descriptor of a class inside its body.
//   class PmPoint : public pm::Object { PM_CLASS(PmPoint) public: ... };
#define PM_CLASS(Cls)                                                        \
 public:                                                                     \
  static const ::pm::ClassInfo& staticClass();                               \
  const ::pm::ClassInfo& getClass() const override { return staticClass(); } \
  ::pm::Object* asObject() override { return this; }                         \
                                                                             \
 private:

// Defines the descriptor, one line per class, in the class's source file:
//   PM_CLASS_DEF(PmPoint, pm::Object, "pebblemint.math.PmPoint",
//                PM_PROP(x, get_x, set_x), PM_PROP(y, get_y, set_y))
// The base must be the class's primary Object base. Properties are optional.
#define PM_CLASS_DEF(Cls, Base, FullName, ...)                                         \
  const ::pm::ClassInfo& Cls::staticClass() {                                         \
    using Self = Cls;                                                                 \
    (void)sizeof(Self);                                                               \
    static const ::pm::ClassInfo info(FullName, &Base::staticClass(),                 \
                                      ::pm::ClassInfo::factoryFor<Cls>(), nullptr,    \
                                      {__VA_ARGS__});                                 \
    return info;                                                                      \
  }

// Descriptor of an interface: is-a tests answer by cast; it has no factory and no properties.
//   struct IPmDestroyable : pm::Interface { PM_INTERFACE(IPmDestroyable) virtual void destroy() = 0; };
//   PM_INTERFACE_DEF(IPmDestroyable, "pebblemint.util.IPmDestroyable")
#define PM_INTERFACE(Cls) \
 public:                  \
  static const ::pm::ClassInfo& staticClass();

#define PM_INTERFACE_DEF(Cls, FullName)                                                   \
  const ::pm::ClassInfo& Cls::staticClass() {                                            \
    static const ::pm::ClassInfo info(FullName, nullptr, nullptr,                        \
                                      ::pm::ClassInfo::casterFor<Cls>(), {});            \
    return info;                                                                         \
  }

// The same for a class template or a header-only class (inline definition).
#define PM_CLASS_DEF_INLINE(Cls, Base, FullName, ...) inline PM_CLASS_DEF(Cls, Base, FullName, __VA_ARGS__)
