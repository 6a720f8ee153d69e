/*
 * Builds, prints and compares the values that travel between game machines. The factory functions
 * set `kind` and the members that go with it, leaving the rest at their defaults, so later code
 * has to look at `kind` before it reads a member. Printing recurses through `appendText`, with one
 * string and one limit shared by the whole tree, and `toText` makes the final cut. Comparison
 * recurses in the same way through the vectors of children.
 */
#include "game/networking/WireValue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/networking/WireEnumType.h"
#include "platform/net/Address.h"

WireValue WireValue::boolean(bool v) {
  WireValue w;
  w.kind = Kind::Bool;
  w.b = v;
  return w;
}
WireValue WireValue::integer(int32_t v) {
  WireValue w;
  w.kind = Kind::Int;
  w.i = v;
  return w;
}
WireValue WireValue::number(double v) {
  WireValue w;
  w.kind = Kind::Float;
  w.d = v;
  return w;
}
WireValue WireValue::string(std::string v) {
  WireValue w;
  w.kind = Kind::String;
  w.s = std::move(v);
  return w;
}
WireValue WireValue::array(std::vector<WireValue> v) {
  WireValue w;
  w.kind = Kind::Array;
  w.items = std::move(v);
  return w;
}
WireValue WireValue::record(std::vector<std::pair<std::string, WireValue>> f) {
  WireValue w;
  w.kind = Kind::Record;
  w.fields = std::move(f);
  return w;
}
WireValue WireValue::instance(std::string className, std::vector<std::pair<std::string, WireValue>> f) {
  WireValue w;
  w.kind = Kind::Instance;
  w.s = std::move(className);
  w.fields = std::move(f);
  return w;
}
WireValue WireValue::enumValue(std::string enumName, std::string ctor, std::vector<WireValue> args) {
  WireValue w;
  w.kind = Kind::Enum;
  w.s = std::move(enumName);
  w.ctor = std::move(ctor);
  w.items = std::move(args);
  return w;
}

// A linear search in written order, so with duplicate names the first one wins. The pointer leads
// into `fields` and dies when that vector changes.
const WireValue* WireValue::field(const std::string& name) const {
  for (auto& f : fields)
    if (f.first == name) return &f.second;
  return nullptr;
}

std::string WireValue::toText() const { return toText(std::string::npos); }

std::string WireValue::toText(size_t limit) const {
  std::string out;
  appendText(out, limit);
  // `appendText` may overshoot by a bracket, a separator or a whole number, since it checks the
  // limit between pieces; the exact cut is made here.
  if (out.size() > limit) out.resize(limit);
  return out;
}

void WireValue::appendText(std::string& out, size_t limit) const {
  // Stops as soon as the text is long enough: a value of a hundred thousand elements costs no
  // more than its first few hundred characters.
  if (out.size() >= limit) return;
  switch (kind) {
    case Kind::Null:
      out += "null";
      return;
    case Kind::Bool:
      out += b ? "true" : "false";
      return;
    case Kind::Int:
      out += std::to_string(i);
      return;
    case Kind::Float: {
      if (std::isnan(d)) {
        out += "NaN";
      } else if (std::isinf(d)) {
        out += d > 0 ? "Infinity" : "-Infinity";
      } else {
        char buf[40];
        std::snprintf(buf, sizeof buf, "%.15g", d);
        out += buf;
      }
      return;
    }
    case Kind::String:
      // The check at the top has returned if `out` already reached the limit, so this subtraction
      // cannot wrap below zero.
      out.append(s, 0, std::min(s.size(), limit - out.size()));
      return;
    case Kind::Array:
      out += '[';
      for (size_t k = 0; k < items.size() && out.size() < limit; ++k) {
        if (k) out += ',';
        items[k].appendText(out, limit);
      }
      out += ']';
      return;
    case Kind::Record:
    case Kind::Instance: {
      if (kind == Kind::Instance && s == WireEnumType::kAddressClass) {
        const WireValue* h = field("host");
        const WireValue* p = field("port");
        // A host or port that is absent or not an Int is shown as 0, so even an incomplete address
        // prints.
        platform::net::Address a{h && h->kind == Kind::Int ? h->i : 0, p && p->kind == Kind::Int ? p->i : 0};
        out += a.toString();
        return;
      }
      out += '{';
      for (size_t k = 0; k < fields.size() && out.size() < limit; ++k) {
        if (k) out += ", ";
        // The separator just added may have carried `out` past the limit, hence the inner min.
        // With limit 10 and 9 characters written, ", " makes 11; 10 - min(10, 11) is 0 and nothing
        // is added, where 10 - 11 would wrap to a huge count.
        out.append(fields[k].first, 0, std::min(fields[k].first.size(), limit - std::min(limit, out.size())));
        out += ": ";
        fields[k].second.appendText(out, limit);
      }
      out += '}';
      return;
    }
    case Kind::Enum: {
      out.append(ctor, 0, std::min(ctor.size(), limit - out.size()));
      if (items.empty()) return;
      out += '(';
      for (size_t k = 0; k < items.size() && out.size() < limit; ++k) {
        if (k) out += ',';
        items[k].appendText(out, limit);
      }
      out += ')';
      return;
    }
  }
}

bool WireValue::operator==(const WireValue& o) const {
  if (kind != o.kind) return false;
  switch (kind) {
    case Kind::Null:
      return true;
    case Kind::Bool:
      return b == o.b;
    case Kind::Int:
      return i == o.i;
    case Kind::Float:
      // Differs from plain == on doubles in two cases: NaN equals NaN, and 0.0 does not equal
      // -0.0. A value therefore equals its own copy even when it holds NaN.
      return (std::isnan(d) && std::isnan(o.d)) || (d == o.d && std::signbit(d) == std::signbit(o.d));
    case Kind::String:
      return s == o.s;
    case Kind::Array:
      return items == o.items;
    case Kind::Record:
    case Kind::Instance:
      // Fields are compared pair by pair in order, so two records with the same fields written in
      // a different order are unequal.
      return s == o.s && fields == o.fields;
    case Kind::Enum:
      return s == o.s && ctor == o.ctor && items == o.items;
  }
  return false;
}
