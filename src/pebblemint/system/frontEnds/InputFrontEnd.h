#pragma once
// InputFrontEnd (PmG::inputs): the engine's input managers in one ordered list (keyboard, mouse,
// touches, gamepads), and the passes the game loop runs over them. Every pass re-reads the list
// length after each call, so a manager appended during a pass is visited in it.
#include <vector>

#include "core/Object.h"
#include "pebblemint/input/IPmInputManager.h"

class PmMouse;

class InputFrontEnd : public pm::Object {
  PM_CLASS(InputFrontEnd)
 public:
  std::vector<pm::Ref<IPmInputManager>> list;
  // Whether a state switch resets every manager.
  bool resetOnStateSwitch = true;

  void construct() {}

  // Appends the manager unless one of the same class name (without package) is listed; returns
  // the manager given either way.
  template <class T>
  pm::Ref<T> add(const pm::Ref<T>& manager) {
    addManager(manager);
    return manager;
  }
  // Puts the new mouse in the old one's place; null (and no change) when the old one is not
  // listed. The old mouse is not destroyed here.
  pm::Ref<PmMouse> replace(const pm::Ref<PmMouse>& oldManager, const pm::Ref<PmMouse>& newManager);
  void reset();
  void update();
  void onFocus();
  void onFocusLost();
  void onStateSwitch();
  // Destroys every manager; the entries stay listed.
  void destroy();

 private:
  void addManager(const pm::Ref<IPmInputManager>& manager);
  template <class F>
  void each(F f) {
    for (size_t i = 0; i < list.size(); ++i) {
      pm::Ref<IPmInputManager> m = list[i];
      if (m) f(*m);
    }
  }
};
