/*
 * Implements the ordered fields of anonymous objects and the reads, text form and equality of
 * dynamic values. Field lookups, writes and removals all go through indexOf, which scans small
 * objects and uses a lazily built name index for larger ones. The typed reads test the type before
 * touching the variant, so a mismatch yields a zero value instead of an exception; printing and
 * comparing rest on those reads and recurse into nested values.
 */
#include "core/Dynamic.h"

#include "core/Numbers.h"

namespace pm {

bool DynamicObject::has(const std::string& name) const { return find(name) != nullptr; }

size_t DynamicObject::indexOf(const std::string& name) const {
  if (fields_.size() < kIndexedFrom) {
    for (size_t i = 0; i < fields_.size(); ++i)
      if (fields_[i].first == name) return i;
    return fields_.size();
  }
  // Field names are unique, so equal sizes mean the index is complete. Otherwise it is rebuilt
  // here, even in a const lookup, so concurrent readers need outside locking.
  if (index_.size() != fields_.size()) {
    index_.clear();
    for (size_t i = 0; i < fields_.size(); ++i) index_.emplace(fields_[i].first, i);
  }
  auto it = index_.find(name);
  return it == index_.end() ? fields_.size() : it->second;
}

// The pointer goes into fields_, so adding or removing a field can invalidate it.
const Dynamic* DynamicObject::find(const std::string& name) const {
  size_t i = indexOf(name);
  return i < fields_.size() ? &fields_[i].second : nullptr;
}

Dynamic DynamicObject::get(const std::string& name) const {
  const Dynamic* d = find(name);
  return d ? *d : Dynamic();
}

void DynamicObject::set(const std::string& name, Dynamic value) {
  size_t i = indexOf(name);
  if (i < fields_.size()) {
    // Overwriting in place keeps the field's position, so the index stays valid.
    fields_[i].second = std::move(value);
    return;
  }
  // With 15 fields the index is empty and stays so when the 16th is added; the next lookup builds
  // it. Adding a 17th then finds 16 + 1 == 17 and extends it.
  fields_.emplace_back(name, std::move(value));
  // Keeps a complete index complete.
  if (!index_.empty() && index_.size() + 1 == fields_.size()) index_.emplace(name, fields_.size() - 1);
}

bool DynamicObject::remove(const std::string& name) {
  size_t i = indexOf(name);
  if (i >= fields_.size()) return false;
  fields_.erase(fields_.begin() + std::ptrdiff_t(i));
  // Erasing shifts the later fields down. A stale index could match in size again after the next
  // add and give wrong positions.
  index_.clear();
  return true;
}

bool Dynamic::asBool() const { return isBool() ? std::get<bool>(v_) : false; }

int32_t Dynamic::asInt() const {
  if (isInt()) return std::get<int32_t>(v_);
  if (isFloat()) return toInt32(std::get<double>(v_));
  return 0;
}

double Dynamic::asFloat() const {
  if (isFloat()) return std::get<double>(v_);
  if (isInt()) return std::get<int32_t>(v_);
  return 0.0;
}

const std::string& Dynamic::asString() const {
  // Static, because the function returns a reference that must outlive the call.
  static const std::string empty;
  return isString() ? std::get<std::string>(v_) : empty;
}

std::shared_ptr<DynamicArray> Dynamic::asArray() const {
  return isArray() ? std::get<std::shared_ptr<DynamicArray>>(v_) : nullptr;
}

std::shared_ptr<DynamicObject> Dynamic::asObject() const {
  return isObject() ? std::get<std::shared_ptr<DynamicObject>>(v_) : nullptr;
}

const EnumValue* Dynamic::asEnum() const {
  return isEnum() ? std::get<std::shared_ptr<const EnumValue>>(v_).get() : nullptr;
}

Object* Dynamic::asRef() const { return isRef() ? std::get<Ref<Object>>(v_).get() : nullptr; }

Dynamic Dynamic::field(const std::string& name) const {
  auto o = asObject();
  return o ? o->get(name) : Dynamic();
}

Dynamic Dynamic::at(size_t i) const {
  auto a = asArray();
  return a && i < a->size() ? (*a)[i] : Dynamic();
}

size_t Dynamic::size() const {
  auto a = asArray();
  return a ? a->size() : 0;
}

std::string Dynamic::toString() const {
  switch (type()) {
    case Type::Null:
      return "null";
    case Type::Bool:
      return asBool() ? "true" : "false";
    case Type::Int:
      return std::to_string(asInt());
    case Type::Float:
      return formatFloat(asFloat());
    case Type::String:
      return asString();
    case Type::Array: {
      std::string s = "[";
      bool first = true;
      // The temporary shared_ptr is gone before the loop body runs; the one held in v_ keeps the
      // array alive.
      for (auto& e : *asArray()) {
        if (!first) s += ",";
        first = false;
        s += e.toString();
      }
      return s + "]";
    }
    case Type::Object: {
      auto o = asObject();
      if (o->fields().empty()) return "{}";
      std::string s = "{ ";
      bool first = true;
      for (auto& [k, v] : o->fields()) {
        if (!first) s += ", ";
        first = false;
        s += k + " : " + v.toString();
      }
      return s + " }";
    }
    case Type::Enum: {
      const EnumValue* e = asEnum();
      if (e->args.empty()) return e->ctor;
      // A constructor Foo with arguments 1 and "a" prints Foo(1,a): nested strings get no quotes.
      std::string s = e->ctor + "(";
      for (size_t i = 0; i < e->args.size(); ++i) {
        if (i) s += ",";
        s += e->args[i].toString();
      }
      return s + ")";
    }
    case Type::Ref:
      return asRef()->toString();
  }
  return "null";
}

bool Dynamic::operator==(const Dynamic& o) const {
  // Must precede the type test, or 1 and 1.0 would differ. Every 32-bit int is exact as a double,
  // so the mixed comparison loses nothing; NaN is unequal even to itself.
  if (isNumber() && o.isNumber()) {
    if (isInt() && o.isInt()) return asInt() == o.asInt();
    return asFloat() == o.asFloat();
  }
  if (type() != o.type()) return false;
  switch (type()) {
    case Type::Null:
      return true;
    case Type::Bool:
      return asBool() == o.asBool();
    case Type::String:
      return asString() == o.asString();
    case Type::Array:
      return asArray() == o.asArray();
    case Type::Object:
      return asObject() == o.asObject();
    case Type::Enum: {
      const EnumValue* a = asEnum();
      const EnumValue* b = o.asEnum();
      // Arguments compare by these same rules, so two enum values holding separate arrays with
      // equal contents are unequal.
      return a == b || (a->enumName == b->enumName && a->index == b->index && a->args == b->args);
    }
    case Type::Ref:
      return asRef() == o.asRef();
    // Int and Float don't reach this: two numbers were settled above, and a number against another
    // type failed the type test.
    default:
      return false;
  }
}

}  // namespace pm
