#pragma once
// pm::Dynamic: one type for "any value".
//
// null, bool, 32-bit int, float (double), string (UTF-8), array, anonymous object with ordered
// fields, enum value (enum name, constructor name, index and arguments) and object reference.
// Arrays and anonymous objects are shared by reference like objects, so copies of a Dynamic
// see the same array.
//
// Equality: numbers compare by value (1 equals 1.0); strings by text; bools by value; enum values
// by enum, constructor and arguments; arrays, anonymous objects and object references by identity;
// null equals only null. Text: null prints "null", floats as "%.15g" (NaN, Infinity, -Infinity).
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>
#include <vector>

#include "core/Object.h"

namespace pm {

class Dynamic;

using DynamicArray = std::vector<Dynamic>;

// An anonymous object: fields in the order they were first set.
class DynamicObject {
 public:
  bool has(const std::string& name) const;
  const Dynamic* find(const std::string& name) const;
  Dynamic get(const std::string& name) const;  // null when absent
  void set(const std::string& name, Dynamic value);
  bool remove(const std::string& name);
  const std::vector<std::pair<std::string, Dynamic>>& fields() const { return fields_; }

 private:
  // The position of a member, or fields_.size() when absent.
  size_t indexOf(const std::string& name) const;

  std::vector<std::pair<std::string, Dynamic>> fields_;
  // Positions by name, built once an object has many members so that large documents stay fast to
  // build and read; empty (and rebuilt on demand) after a removal.
  mutable std::unordered_map<std::string, size_t> index_;
  static constexpr size_t kIndexedFrom = 16;
};

// An enum value as a dynamic value: which enum, which constructor, and its arguments.
struct EnumValue {
  std::string enumName;  // full dotted name of the enum
  std::string ctor;      // constructor name
  int index = 0;         // constructor index
  std::vector<Dynamic> args;
};

class Dynamic {
 public:
  enum class Type { Null, Bool, Int, Float, String, Array, Object, Enum, Ref };

  Dynamic() = default;
  Dynamic(std::nullptr_t) {}
  Dynamic(bool b) : v_(b) {}
  Dynamic(int32_t i) : v_(i) {}
  // Wider integers stay ints when they fit 32 bits, else become floats.
  Dynamic(int64_t i)
      : v_(i >= INT32_MIN && i <= INT32_MAX ? Storage(static_cast<int32_t>(i)) : Storage(static_cast<double>(i))) {}
  Dynamic(uint64_t i) : v_(i <= INT32_MAX ? Storage(static_cast<int32_t>(i)) : Storage(static_cast<double>(i))) {}
  // A 32-bit unsigned value (a colour, say) keeps its bits as a signed int.
  Dynamic(uint32_t i) : v_(static_cast<int32_t>(i)) {}
  Dynamic(double d) : v_(d) {}
  Dynamic(float f) : v_(static_cast<double>(f)) {}
  Dynamic(const char* s) : v_(s ? Storage(std::string(s)) : Storage()) {}
  Dynamic(std::string s) : v_(std::move(s)) {}
  Dynamic(std::shared_ptr<DynamicArray> a) : v_(a ? Storage(std::move(a)) : Storage()) {}
  Dynamic(std::shared_ptr<DynamicObject> o) : v_(o ? Storage(std::move(o)) : Storage()) {}
  Dynamic(EnumValue e) : v_(std::make_shared<const EnumValue>(std::move(e))) {}
  template <class T>
  Dynamic(const Ref<T>& r)
      : v_(r ? Storage(std::in_place_type<Ref<Object>>, detail::objectOf(r.get())) : Storage()) {}
  Dynamic(Object* o) : v_(o ? Storage(std::in_place_type<Ref<Object>>, o) : Storage()) {}

  static Dynamic array(DynamicArray items = {}) { return Dynamic(std::make_shared<DynamicArray>(std::move(items))); }
  static Dynamic object() { return Dynamic(std::make_shared<DynamicObject>()); }

  Type type() const { return static_cast<Type>(v_.index()); }
  bool isNull() const { return type() == Type::Null; }
  bool isBool() const { return type() == Type::Bool; }
  bool isInt() const { return type() == Type::Int; }
  bool isFloat() const { return type() == Type::Float; }
  bool isNumber() const { return isInt() || isFloat(); }
  bool isString() const { return type() == Type::String; }
  bool isArray() const { return type() == Type::Array; }
  bool isObject() const { return type() == Type::Object; }
  bool isEnum() const { return type() == Type::Enum; }
  bool isRef() const { return type() == Type::Ref; }

  // Reads; a value of another type gives the type's zero (false, 0, 0.0, "", null).
  bool asBool() const;
  int32_t asInt() const;      // a float goes through pm::toInt32
  double asFloat() const;     // an int widens
  const std::string& asString() const;
  std::shared_ptr<DynamicArray> asArray() const;
  std::shared_ptr<DynamicObject> asObject() const;
  const EnumValue* asEnum() const;
  Object* asRef() const;
  template <class T>
  Ref<T> as() const {
    return Ref<T>(dynamic_cast<T*>(asRef()));
  }

  // Field access on an anonymous object (null when this is not one, or the field is absent).
  Dynamic field(const std::string& name) const;
  // Element access on an array (null out of range or when this is not an array).
  Dynamic at(size_t i) const;
  size_t size() const;  // array length; 0 otherwise

  // The text form (see the rules above).
  std::string toString() const;

  bool operator==(const Dynamic& o) const;
  bool operator!=(const Dynamic& o) const { return !(*this == o); }

 private:
  using Storage = std::variant<std::monostate, bool, int32_t, double, std::string, std::shared_ptr<DynamicArray>,
                               std::shared_ptr<DynamicObject>, std::shared_ptr<const EnumValue>, Ref<Object>>;
  // Every constructor picks the alternative in its initialiser: assigning to the freshly made
  // variant in the body instead makes GCC 12 warn (falsely) that the old alternative may be read
  // uninitialised.
  Storage v_;
};

}  // namespace pm
