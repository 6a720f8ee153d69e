#pragma once
// The part of the roster a mode draws glurbs from: the whole roster, one family, or a custom list
// of roster indices (which carries a name and the list, and is made only by name).
#include <optional>
#include <string>
#include <vector>

#include "core/Enum.h"

enum class GlurbSubsetKind { All, Small, Big, Hat, Wing, Custom };
PM_ENUM(GlurbSubsetKind, "enums.GlurbSubset", "All", "Small", "Big", "Hat", "Wing", "Custom");

class GlurbSubset {
 public:
  static constexpr const char* kFullName = "enums.GlurbSubset";

  GlurbSubsetKind kind = GlurbSubsetKind::All;
  std::string customName;
  std::vector<int> customIndices;

  GlurbSubset() = default;
  explicit GlurbSubset(GlurbSubsetKind k) : kind(k) {}
  static GlurbSubset Custom(std::string name, std::vector<int> indices);

  int index() const { return static_cast<int>(kind); }
  std::string name() const { return pm::enumName(kind); }
  // "All"; "Custom(Mine,[1,2])".
  std::string toString() const;
  // Makes a value from a constructor name and its argument count: the name must match exactly and
  // the count must be the constructor's (2 for Custom, 0 otherwise); otherwise raises pm::Error
  // naming the enum, the name and both counts. Custom takes its arguments from `name`/`indices`.
  static GlurbSubset fromName(const std::string& ctor, int argCount, const std::string& name = "",
                              const std::vector<int>& indices = {});

  bool operator==(const GlurbSubset& o) const = default;
};
