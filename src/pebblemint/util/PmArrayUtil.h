#pragma once
// PmArrayUtil: list operations the list type itself does not offer. Lists are std::vector; every
// function that changes a list changes it in place and returns it.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "core/Dynamic.h"

class PmArrayUtil {
 public:
  PmArrayUtil() = delete;

  // Shortens the list to newLength by removing entries from the end; never lengthens it.
  template <class T>
  static std::vector<T>& setLength(std::vector<T>& array, int32_t newLength) {
    if (newLength < 0 || static_cast<size_t>(newLength) >= array.size()) return array;
    while (array.size() > static_cast<size_t>(newLength)) array.pop_back();
    return array;
  }

  template <class T>
  static std::vector<T> flatten2DArray(const std::vector<std::vector<T>>& array) {
    std::vector<T> out;
    for (const auto& row : array)
      for (const auto& e : row) out.push_back(e);
    return out;
  }

  // Removes the first entry equal to the element by moving the last entry into its place.
  template <class T, class E>
  static std::vector<T>& fastSplice(std::vector<T>& array, const E& element) {
    for (size_t i = 0; i < array.size(); ++i) {
      if (array[i] == element) return swapAndPop(array, static_cast<int32_t>(i));
    }
    return array;
  }

  template <class T>
  static std::vector<T>& swapAndPop(std::vector<T>& array, int32_t index) {
    if (index < 0 || static_cast<size_t>(index) >= array.size()) return array;
    array[static_cast<size_t>(index)] = array.back();
    array.pop_back();
    return array;
  }

  // Empties the list from the end; null for null.
  template <class T>
  static std::vector<T>* clearArray(std::vector<T>* array) {
    if (!array) return nullptr;
    while (!array->empty()) array->pop_back();
    return array;
  }
  // With recursive true, an entry that is itself a list is emptied the same way before the next
  // entry is removed.
  static std::vector<pm::Dynamic>* clearArray(std::vector<pm::Dynamic>* array, bool recursive) {
    if (!array) return nullptr;
    while (!array->empty()) {
      pm::Dynamic e = array->back();
      array->pop_back();
      if (recursive && e.isArray()) clearArray(e.asArray().get(), true);
    }
    return array;
  }

  // Position by position with dynamic value equality; two nulls are equal.
  static bool equals(const std::vector<pm::Dynamic>* a, const std::vector<pm::Dynamic>* b) {
    if (!a || !b) return a == b;
    if (a->size() != b->size()) return false;
    for (size_t i = 0; i < a->size(); ++i)
      if ((*a)[i] != (*b)[i]) return false;
    return true;
  }

  // The last entry, or T{} (null) for a null or empty list.
  template <class T>
  static T last(const std::vector<T>* array) {
    if (!array || array->empty()) return T{};
    return array->back();
  }

  template <class T, class E>
  static bool contains(const std::vector<T>& array, const E& element) {
    return std::find(array.begin(), array.end(), element) != array.end();
  }
};
