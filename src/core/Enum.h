#pragma once
// Enums: `enum class` with a name table, declared once at global scope:
//   enum class GameMode { Elimination, Shuffle, Swap, MonoBattle, GlurbRush };
//   PM_ENUM(GameMode, "enums.GameMode", "Elimination", "Shuffle", "Swap", "MonoBattle", "GlurbRush")
// The text form is the constructor name; constructor order is the declaration order.
// Enums whose constructors carry arguments are small tagged structs of their own.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/Dynamic.h"

namespace pm {

template <class E>
struct EnumTraits;  // specialised by PM_ENUM

template <class E>
concept NamedEnum = std::is_enum_v<E> && requires { EnumTraits<E>::names; };

template <NamedEnum E>
constexpr size_t enumCount() {
  return EnumTraits<E>::names.size();
}

template <NamedEnum E>
constexpr int enumIndex(E e) {
  return static_cast<int>(e);
}

// The constructor name; "" for a value outside the table.
template <NamedEnum E>
std::string enumName(E e) {
  auto i = static_cast<size_t>(e);
  return i < enumCount<E>() ? std::string(EnumTraits<E>::names[i]) : std::string();
}

// The value of a constructor name (exact match); nullopt for an unknown name.
template <NamedEnum E>
std::optional<E> enumFromName(std::string_view name) {
  for (size_t i = 0; i < enumCount<E>(); ++i)
    if (name == EnumTraits<E>::names[i]) return static_cast<E>(i);
  return std::nullopt;
}

template <NamedEnum E>
std::optional<E> enumFromIndex(int index) {
  if (index < 0 || static_cast<size_t>(index) >= enumCount<E>()) return std::nullopt;
  return static_cast<E>(index);
}

// All constructors in order.
template <NamedEnum E>
std::array<E, EnumTraits<E>::names.size()> enumValues() {
  std::array<E, EnumTraits<E>::names.size()> out{};
  for (size_t i = 0; i < out.size(); ++i) out[i] = static_cast<E>(i);
  return out;
}

template <NamedEnum E>
Dynamic enumToDynamic(E e) {
  return Dynamic(EnumValue{EnumTraits<E>::fullName, enumName(e), enumIndex(e), {}});
}

template <NamedEnum E>
std::optional<E> enumFromDynamic(const Dynamic& d) {
  const EnumValue* v = d.asEnum();
  if (!v || v->enumName != EnumTraits<E>::fullName) return std::nullopt;
  return enumFromName<E>(v->ctor);
}

}  // namespace pm

#define PM_ENUM(E, FullName, ...)                                             \
  template <>                                                                 \
  struct pm::EnumTraits<E> {                                                  \
    static constexpr const char* fullName = FullName;                         \
    static constexpr std::array names = {__VA_ARGS__};                        \
  }
