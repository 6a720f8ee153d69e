#pragma once
// Walks one member list of a group, passing over null entries and entries the filter rejects.
// The walk ends at the length the list had when the iterator was made.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/Ref.h"

class PmBasic;
using PmMemberList = std::vector<pm::Ref<PmBasic>>;
using PmMemberListPtr = std::shared_ptr<PmMemberList>;

class PmTypedGroupIterator {
 public:
  using Filter = std::function<bool(PmBasic*)>;

  PmTypedGroupIterator(PmMemberListPtr groupMembers, Filter filter = nullptr);

  bool hasNext();
  pm::Ref<PmBasic> next();

  PmMemberListPtr _groupMembers;
  Filter _filter;
  int32_t _cursor = 0;
  int32_t _length = 0;
};
