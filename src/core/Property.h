/*
 * Builds the entries through which an object's members are read and written by name. The macros
 * turn member pointers into an AccessorProperty or FieldProperty; get sends the member's value
 * through toDynamic, and set converts the incoming Dynamic with fromDynamic before it touches the
 * object. The member's type picks the conversion at compile time, so an unsupported type fails to
 * build, while writing a read-only property throws at run time.
 */
#pragma once
// Properties by name: entries of a class's property table, declared in PM_CLASS_DEF.
//   PM_CLASS_DEF(PmPoint, pm::Object, "pebblemint.math.PmPoint",
//       PM_PROP(x, get_x, set_x),      // getter and setter (the setter's result is ignored)
//       PM_PROP_RO(length, get_length),// read-only
//       PM_FIELD(alive))               // a plain public field
// Values cross as pm::Dynamic: numbers, bools, strings, enums with a name table, Refs and
// Dynamic itself convert both ways.
#include <memory>
#include <string>
#include <type_traits>

#include "core/Dynamic.h"
#include "core/Enum.h"
#include "core/Error.h"

namespace pm {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using element = T;
};

template <class T>
Dynamic toDynamic(const T& v) {
  using U = std::remove_cvref_t<T>;
  // Order matters: bool is also an integral type and const char* also a pointer, so the narrower
  // tests come first.
  if constexpr (std::is_same_v<U, Dynamic>) return v;
  else if constexpr (std::is_same_v<U, bool>) return Dynamic(v);
  else if constexpr (NamedEnum<U>) return enumToDynamic(v);
  else if constexpr (std::is_integral_v<U>) return Dynamic(static_cast<int64_t>(v));
  else if constexpr (std::is_floating_point_v<U>) return Dynamic(static_cast<double>(v));
  else if constexpr (std::is_convertible_v<U, std::string>) return Dynamic(std::string(v));
  else if constexpr (IsRef<U>::value) return Dynamic(v);
  else if constexpr (std::is_pointer_v<U>) return Dynamic(detail::objectOf(v));
  else static_assert(sizeof(U) == 0, "no conversion to Dynamic");
}

// A raw pointer result holds no reference, and is null when the object is not of the wanted class.
template <class T>
T fromDynamic(const Dynamic& d) {
  using U = std::remove_cvref_t<T>;
  if constexpr (std::is_same_v<U, Dynamic>) return d;
  else if constexpr (std::is_same_v<U, bool>) return d.asBool();
  else if constexpr (NamedEnum<U>) {
    // Matches the enum's full name, then the constructor name; the index is not consulted.
    auto e = enumFromDynamic<U>(d);
    if (!e) throw Error("Not a value of " + std::string(EnumTraits<U>::fullName) + ": " + d.toString());
    return *e;
  } else if constexpr (std::is_same_v<U, uint32_t>) return static_cast<uint32_t>(d.asInt());
  else if constexpr (std::is_integral_v<U>) return static_cast<U>(d.asInt());
  else if constexpr (std::is_floating_point_v<U>) return static_cast<U>(d.asFloat());
  else if constexpr (std::is_same_v<U, std::string>) return d.asString();
  else if constexpr (IsRef<U>::value) return d.as<typename IsRef<U>::element>();
  else if constexpr (std::is_pointer_v<U>) return dynamic_cast<U>(d.asRef());
  else static_assert(sizeof(U) == 0, "no conversion from Dynamic");
}

// The casts to C are unchecked, so o must be a C; calls through the member pointers still reach
// virtual overrides.
template <class C, class G, class S>
class AccessorProperty final : public PropertyBase {
 public:
  AccessorProperty(const char* name, G g, S s) : PropertyBase(name), g_(g), s_(s) {}
  Dynamic get(Object* o) const override { return toDynamic((static_cast<C*>(o)->*g_)()); }
  void set(Object* o, const Dynamic& v) const override {
    // The setter call must not be compiled for std::nullptr_t, which has no SetterArg::type.
    if constexpr (std::is_same_v<S, std::nullptr_t>) {
      throw Error("Property " + name() + " is read-only");
    } else {
      using Arg = typename SetterArg<S>::type;
      (static_cast<C*>(o)->*s_)(fromDynamic<Arg>(v));
    }
  }
  bool writable() const override { return !std::is_same_v<S, std::nullptr_t>; }

 private:
  template <class X>
  struct SetterArg;
  // Strips const and reference, so a setter taking const std::string& is given a converted
  // std::string.
  template <class R, class Cls, class A>
  struct SetterArg<R (Cls::*)(A)> {
    using type = std::remove_cvref_t<A>;
  };
  G g_;
  S s_;
};

template <class C, class F>
class FieldProperty final : public PropertyBase {
 public:
  FieldProperty(const char* name, F C::*f) : PropertyBase(name), f_(f) {}
  Dynamic get(Object* o) const override { return toDynamic(static_cast<C*>(o)->*f_); }
  // If the conversion throws, the field keeps its old value.
  void set(Object* o, const Dynamic& v) const override { static_cast<C*>(o)->*f_ = fromDynamic<F>(v); }
  bool writable() const override { return true; }

 private:
  F C::*f_;
};

// C is named by the caller, not deduced, so the accessors may be inherited from a base of C.
template <class C, class G, class S>
PropertyPtr makeProperty(const char* name, G g, S s) {
  return std::make_shared<AccessorProperty<C, G, S>>(name, g, s);
}
template <class C, class F>
PropertyPtr makeField(const char* name, F C::*f) {
  return std::make_shared<FieldProperty<C, F>>(name, f);
}

}  // namespace pm

// Self is the alias PM_CLASS_DEF declares inside staticClass(); being in a member function, it can
// name private accessors too.
#define PM_PROP(name, getter, setter) ::pm::makeProperty<Self>(#name, &Self::getter, &Self::setter)
#define PM_PROP_RO(name, getter) ::pm::makeProperty<Self>(#name, &Self::getter, nullptr)
#define PM_FIELD(name) ::pm::makeField<Self>(#name, &Self::name)
