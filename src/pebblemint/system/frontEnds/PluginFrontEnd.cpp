/*
 * Seeds the list with the two global managers, then runs the per-frame update and draw passes over
 * whatever is listed. Lookup and removal go by class or by identity, while adding goes by class
 * name.
 */
#include "pebblemint/system/frontEnds/PluginFrontEnd.h"

#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/tweens/PmTweenManager.h"
#include "pebblemint/util/PmStringUtil.h"
#include "pebblemint/util/PmTimer.h"
#include "pebblemint/util/PmTimerManager.h"

PM_CLASS_DEF(PluginFrontEnd, pm::Object, "pebblemint.system.frontEnds.PluginFrontEnd")

void PluginFrontEnd::construct() {
  // The manager is published globally and listed as one shared object, so tests by identity match
  // it.
  PmTimer::globalManager = pm::make<PmTimerManager>();
  add(PmTimer::globalManager);
  PmTween::globalManager = pm::make<PmTweenManager>();
  add(PmTween::globalManager);
}

void PluginFrontEnd::addPlugin(const pm::Ref<PmBasic>& plugin) {
  if (!plugin) return;
  for (auto& p : list)
    if (PmStringUtil::sameClassName(p.get(), plugin.get(), true)) return;
  list.push_back(plugin);
}

pm::Ref<PmBasic> PluginFrontEnd::get(const pm::ClassInfo& classType) const {
  for (auto& p : list)
    if (classType.isInstance(p.get())) return p;
  return nullptr;
}

pm::Ref<PmBasic> PluginFrontEnd::remove(const pm::Ref<PmBasic>& plugin) {
  for (size_t i = list.size(); i-- > 0;) {
    // Identity decides, not class: another instance of the same type stays.
    if (list[i].get() == plugin.get()) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      break;
    }
  }
  return plugin;
}

bool PluginFrontEnd::removeType(const pm::ClassInfo& classType) {
  bool removed = false;
  // Runs backwards because erasing shifts later entries down: removing index 1 of 3 moves index 2
  // to 1, and that entry has already been tested.
  for (size_t i = list.size(); i-- > 0;) {
    if (classType.isInstance(list[i].get())) {
      list.erase(list.begin() + static_cast<std::ptrdiff_t>(i));
      removed = true;
    }
  }
  return removed;
}

void PluginFrontEnd::update(double elapsed) {
  for (size_t i = 0; i < list.size(); ++i) {
    // The local reference keeps the plugin alive even if its own update removes it from the list.
    pm::Ref<PmBasic> plugin = list[i];
    if (plugin && plugin->exists && plugin->active) plugin->update(elapsed);
  }
}

void PluginFrontEnd::draw() {
  for (size_t i = 0; i < list.size(); ++i) {
    pm::Ref<PmBasic> plugin = list[i];
    if (plugin && plugin->exists && plugin->visible) plugin->draw();
  }
}
