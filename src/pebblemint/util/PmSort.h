#pragma once
// PmSort: the sort orders and comparison functions the groups' sort takes.
#include <cstdint>

class PmBasic;

class PmSort {
 public:
  PmSort() = delete;

  static constexpr int32_t ASCENDING = -1;
  static constexpr int32_t DESCENDING = 1;

  // Compares two objects by their y; both are PmObjects (group members given as PmBasic).
  static int32_t byY(int32_t order, PmBasic* obj1, PmBasic* obj2);
  static int32_t byValues(int32_t order, double value1, double value2) {
    if (value1 < value2) return order;
    if (value2 < value1) return -order;
    return 0;
  }
};
