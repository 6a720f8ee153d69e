#include "game/networking/WireValue.h"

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

const WireValue* WireValue::field(const std::string& name) const {
  for (auto& f : fields)
    if (f.first == name) return &f.second;
  return nullptr;
}

std::string WireValue::toText() const {
  switch (kind) {
    case Kind::Null:
      return "null";
    case Kind::Bool:
      return b ? "true" : "false";
    case Kind::Int:
      return std::to_string(i);
    case Kind::Float: {
      if (std::isnan(d)) return "NaN";
      if (std::isinf(d)) return d > 0 ? "Infinity" : "-Infinity";
      char buf[40];
      std::snprintf(buf, sizeof buf, "%.15g", d);
      return buf;
    }
    case Kind::String:
      return s;
    case Kind::Array: {
      std::string out = "[";
      for (size_t k = 0; k < items.size(); ++k) out += (k ? "," : "") + items[k].toText();
      return out + "]";
    }
    case Kind::Record:
    case Kind::Instance: {
      if (kind == Kind::Instance && s == WireEnumType::kAddressClass) {
        const WireValue* h = field("host");
        const WireValue* p = field("port");
        platform::net::Address a{h && h->kind == Kind::Int ? h->i : 0, p && p->kind == Kind::Int ? p->i : 0};
        return a.toString();
      }
      std::string out = "{";
      for (size_t k = 0; k < fields.size(); ++k)
        out += (k ? ", " : "") + fields[k].first + ": " + fields[k].second.toText();
      return out + "}";
    }
    case Kind::Enum: {
      if (items.empty()) return ctor;
      std::string out = ctor + "(";
      for (size_t k = 0; k < items.size(); ++k) out += (k ? "," : "") + items[k].toText();
      return out + ")";
    }
  }
  return "";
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
      return (std::isnan(d) && std::isnan(o.d)) || (d == o.d && std::signbit(d) == std::signbit(o.d));
    case Kind::String:
      return s == o.s;
    case Kind::Array:
      return items == o.items;
    case Kind::Record:
    case Kind::Instance:
      return s == o.s && fields == o.fields;
    case Kind::Enum:
      return s == o.s && ctor == o.ctor && items == o.items;
  }
  return false;
}
