/*
 * Stores a tracker profile and writes it out as text for debugging. An absent list stays null
 * while an empty one becomes an empty array, so the two read differently; objectClass does not
 * appear in the text.
 */
#include "pebblemint/system/debug/watch/TrackerProfile.h"

#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmStringUtil.h"

PM_CLASS_DEF(TrackerProfile, pm::Object, "pebblemint.system.debug.watch.TrackerProfile")

void TrackerProfile::construct(const pm::ClassInfo* cls, std::optional<std::vector<std::string>> vars,
                               std::optional<std::vector<const pm::ClassInfo*>> exts) {
  pm::Object::construct();
  objectClass = cls;
  variables = std::move(vars);
  extensions = std::move(exts);
}

std::string TrackerProfile::toString() {
  pm::Dynamic vars, exts;
  if (variables) {
    pm::DynamicArray items;
    for (auto& v : *variables) items.emplace_back(v);
    vars = pm::Dynamic::array(std::move(items));
  }
  if (extensions) {
    pm::DynamicArray items;
    // A null class becomes a null item, so the list keeps its length and order.
    for (auto* c : *extensions) items.emplace_back(c ? pm::Dynamic(c->fullName()) : pm::Dynamic());
    exts = pm::Dynamic::array(std::move(items));
  }
  return PmStringUtil::getDebugString(
      {LabelValuePair::weak("variables", vars), LabelValuePair::weak("extensions", exts)});
}
