/*
 * Supplies debug-text entries from one shared pool: weak takes a pair and fills it, and put hands
 * it back.
 */
#include "pebblemint/util/LabelValuePair.h"

PM_CLASS_DEF(LabelValuePair, pm::Object, "pebblemint.util.LabelValuePair")

PmPool<LabelValuePair>& LabelValuePair::_pool() {
  // Built on the first call, so other static initialisers can already use it.
  static PmPool<LabelValuePair> pool;
  return pool;
}

LabelValuePair* LabelValuePair::weak(const std::string& label, const pm::Dynamic& value) {
  return _pool().get()->create(label, value);
}

LabelValuePair* LabelValuePair::create(const std::string& l, const pm::Dynamic& v) {
  label = l;
  value = v;
  return this;
}

void LabelValuePair::put() { _pool().put(this); }

void LabelValuePair::destroy() {
  label.clear();
  value = nullptr;
}
