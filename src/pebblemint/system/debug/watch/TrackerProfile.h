#pragma once
// TrackerProfile: which variables of which class a tracker window shows, and the classes whose
// profiles are added to it. A plain record; its text form is
// "(variables: V | extensions: E)" with each list as "[a,b]", or "null" when it is absent.
#include <optional>
#include <string>
#include <vector>

#include "core/Object.h"

class TrackerProfile : public pm::Object {
  PM_CLASS(TrackerProfile)
 public:
  const pm::ClassInfo* objectClass = nullptr;
  std::optional<std::vector<std::string>> variables;
  std::optional<std::vector<const pm::ClassInfo*>> extensions;

  void construct(const pm::ClassInfo* objectClass = nullptr,
                 std::optional<std::vector<std::string>> variables = std::nullopt,
                 std::optional<std::vector<const pm::ClassInfo*>> extensions = std::nullopt);
  // Classes appear under their full names.
  std::string toString() override;
};
