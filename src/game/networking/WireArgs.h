#pragma once
// Reading the arguments of a decoded enum value into the typed messages: each accessor gives the
// argument when it has the expected kind and a neutral value otherwise (the decoder has already
// refused wrong kinds; these keep a hand-made value from doing harm).
#include <optional>
#include <string>
#include <vector>

#include "core/Enum.h"
#include "game/networking/WireValue.h"
#include "platform/net/Address.h"

namespace wireargs {

// The constructor of `v` when it is a value of the enum E with the right argument count.
template <class E>
std::optional<E> kindOf(const WireValue& v, const std::vector<size_t>& counts) {
  if (v.kind != WireValue::Kind::Enum || v.s != pm::EnumTraits<E>::fullName) return std::nullopt;
  auto k = pm::enumFromName<E>(v.ctor);
  if (!k) return std::nullopt;
  size_t i = static_cast<size_t>(*k);
  if (i < counts.size() && counts[i] != v.items.size()) return std::nullopt;
  return k;
}

template <class T, class K>
T withKind(K k) {
  T v;
  v.kind = k;
  return v;
}

inline const WireValue& arg(const WireValue& v, size_t k) {
  static const WireValue none;
  return k < v.items.size() ? v.items[k] : none;
}
inline int32_t asInt(const WireValue& a) { return a.kind == WireValue::Kind::Int ? a.i : 0; }
inline double asFloat(const WireValue& a) {
  return a.kind == WireValue::Kind::Float ? a.d : a.kind == WireValue::Kind::Int ? a.i : 0.0;
}
inline bool asBool(const WireValue& a) { return a.kind == WireValue::Kind::Bool && a.b; }
inline std::string asString(const WireValue& a) { return a.kind == WireValue::Kind::String ? a.s : std::string(); }
inline std::optional<std::vector<int32_t>> asIntList(const WireValue& a) {
  if (a.kind != WireValue::Kind::Array) return std::nullopt;
  std::vector<int32_t> out;
  for (auto& e : a.items) out.push_back(asInt(e));
  return out;
}
inline platform::net::Address asAddress(const WireValue& a) {
  const WireValue* h = a.field("host");
  const WireValue* p = a.field("port");
  return {h ? asInt(*h) : 0, p ? asInt(*p) : 0};
}
inline WireValue fromAddress(const platform::net::Address& a);
inline WireValue intList(const std::optional<std::vector<int32_t>>& l) {
  if (!l) return WireValue::null();
  std::vector<WireValue> items;
  for (int32_t x : *l) items.push_back(WireValue::integer(x));
  return WireValue::array(std::move(items));
}
template <class E>
WireValue plainEnum(E e) {
  return WireValue::enumValue(pm::EnumTraits<E>::fullName, pm::enumName(e));
}
template <class E>
E plainEnumOf(const WireValue& a, E fallback) {
  if (a.kind != WireValue::Kind::Enum || a.s != pm::EnumTraits<E>::fullName) return fallback;
  return pm::enumFromName<E>(a.ctor).value_or(fallback);
}

}  // namespace wireargs

#include "game/networking/WireEnumType.h"

inline WireValue wireargs::fromAddress(const platform::net::Address& a) {
  return WireValue::instance(WireEnumType::kAddressClass,
                             {{"host", WireValue::integer(a.host)}, {"port", WireValue::integer(a.port)}});
}
