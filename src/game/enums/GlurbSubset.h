#pragma once
// GlurbSubset: a subset of the roster a mode draws glurbs from: All, Small, Big, Hat, Wing, or
// Custom with a name and its own list of roster indices. Stored and sent by constructor name;
// `fromName` builds a value from a name and its arguments (exact name, exact argument count).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/Dynamic.h"

struct GlurbSubset {
  enum class Kind { All, Small, Big, Hat, Wing, Custom };

  Kind kind = Kind::All;
  // Custom only: the name (not used in look-ups) and the roster indices, shared, not copied.
  std::string name;
  std::shared_ptr<std::vector<int32_t>> list;

  static GlurbSubset All() { return {Kind::All, {}, nullptr}; }
  static GlurbSubset Small() { return {Kind::Small, {}, nullptr}; }
  static GlurbSubset Big() { return {Kind::Big, {}, nullptr}; }
  static GlurbSubset Hat() { return {Kind::Hat, {}, nullptr}; }
  static GlurbSubset Wing() { return {Kind::Wing, {}, nullptr}; }
  static GlurbSubset Custom(const std::string& name, std::shared_ptr<std::vector<int32_t>> list) {
    return {Kind::Custom, name, std::move(list)};
  }

  int index() const { return static_cast<int>(kind); }
  std::string ctorName() const;
  // "All", ... or "Custom(name,[1,2])".
  std::string toString() const;
  // Raises pm::Error naming the type, the name and both argument counts when the name is no
  // constructor or the count does not fit (Custom takes a string and a list of ints).
  static GlurbSubset fromName(const std::string& name, const std::vector<pm::Dynamic>& args = {});

  // Equality: the same constructor; Custom values also by identity of their list.
  bool operator==(const GlurbSubset& o) const { return kind == o.kind && list == o.list && name == o.name; }
};
