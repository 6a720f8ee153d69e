#pragma once
// GlurbMemory: a glurb's attack-script memory, the scratch lists in which its attack script keeps
// state from one frame to the next (an attack it follows, counters, time accumulators). A write
// past the end of a list extends it; a read past the end gives 0 or null.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/Object.h"
#include "core/Ref.h"

class GlurbMemory : public pm::Object {
  PM_CLASS(GlurbMemory)
 public:
  std::vector<pm::Ref<pm::Object>> characters;
  std::vector<pm::Ref<pm::Object>> attacks;
  std::vector<int32_t> integers;
  std::vector<double> floats;
  std::vector<bool> booleans;

  void construct() { resetAll(); }
  // Replaces the five lists with empty ones.
  void resetAll();

  // Slot access with the memory's rules: reads past the end give 0 / null, writes extend.
  int32_t getInt(size_t i) const { return i < integers.size() ? integers[i] : 0; }
  double getFloat(size_t i) const { return i < floats.size() ? floats[i] : 0.0; }
  pm::Ref<pm::Object> getAttack(size_t i) const { return i < attacks.size() ? attacks[i] : nullptr; }
  void setInt(size_t i, int32_t v);
  void setFloat(size_t i, double v);
  void setAttack(size_t i, const pm::Ref<pm::Object>& v);
};
