#pragma once
// PluginFrontEnd (PmG::plugins): the engine objects that live outside every state and are
// updated and drawn by the game object in every frame. It starts with the global timer manager
// and the global tween manager, in that order, so timers advance before tweens.
#include <vector>

#include "core/Object.h"
#include "pebblemint/PmBasic.h"

class PluginFrontEnd : public pm::Object {
  PM_CLASS(PluginFrontEnd)
 public:
  std::vector<pm::Ref<PmBasic>> list;

  void construct();

  // Appends the plugin unless one of the same class name (without package) is listed; returns
  // the plugin given either way.
  template <class T>
  pm::Ref<T> add(const pm::Ref<T>& plugin) {
    addPlugin(plugin);
    return plugin;
  }
  // The first plugin that is an instance of the class (or of a subclass), or null.
  pm::Ref<PmBasic> get(const pm::ClassInfo& classType) const;
  // Removes this very plugin (the last entry that is it); returns the plugin given.
  pm::Ref<PmBasic> remove(const pm::Ref<PmBasic>& plugin);
  // Removes every plugin that is an instance of the class; true if one was removed.
  bool removeType(const pm::ClassInfo& classType);
  // Updates every plugin that exists and is active, in list order.
  void update(double elapsed);
  // Draws every plugin that exists and is visible, in list order.
  void draw();

 private:
  void addPlugin(const pm::Ref<PmBasic>& plugin);
};
