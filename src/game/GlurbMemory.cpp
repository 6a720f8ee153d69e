/*
 * Empties the five lists and writes single slots, enlarging a list only when the index lies past
 * its end.
 */
#include "game/GlurbMemory.h"

PM_CLASS_DEF(GlurbMemory, pm::Object, "GlurbMemory")

void GlurbMemory::resetAll() {
  characters.clear();
  attacks.clear();
  integers.clear();
  floats.clear();
  booleans.clear();
}

void GlurbMemory::setInt(size_t i, int32_t v) {
  // Writing index 3 to an empty list makes four slots, with 0 to 2 zero.
  if (integers.size() <= i) integers.resize(i + 1, 0);
  integers[i] = v;
}

void GlurbMemory::setFloat(size_t i, double v) {
  if (floats.size() <= i) floats.resize(i + 1, 0.0);
  floats[i] = v;
}

void GlurbMemory::setAttack(size_t i, const pm::Ref<pm::Object>& v) {
  if (attacks.size() <= i) attacks.resize(i + 1);
  attacks[i] = v;
}
