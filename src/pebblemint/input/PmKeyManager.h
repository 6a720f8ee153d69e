#pragma once
// The key manager: one input cell per key code, pressed and released by listeners on the stage's
// key events between steps, aged once per step by update, queried by code and status.
//
// PmKeyManagerBase holds the cells and every operation; PmKeyManager<TKeyList> adds the three
// key lists of its list class (pressed, justPressed, justReleased; there is no list for released).
//
// Key events: the code is resolveKeyCode(event) (the keyboard corrects native codes); an event for
// a code listed in preventDefaultKeys is stopped; while `enabled` is false no cell changes (events
// are not caught up later); a code without a cell changes nothing. Queries with a code that has no
// cell answer false, -1 or null.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/Object.h"
#include "pebblemint/input/IPmInputManager.h"
#include "pebblemint/input/PmInput.h"

namespace platform {
class Event;
class KeyboardEvent;
class Stage;
}  // namespace platform

class PmKeyManagerBase : public pm::Object, public IPmInputManager {
  PM_CLASS(PmKeyManagerBase)
 public:
  bool enabled = true;
  // Key events for these codes are stopped from travelling further through the display list.
  std::vector<int32_t> preventDefaultKeys;
  // Every cell in creation order (null entries are skipped by every walk).
  std::vector<pm::Ref<PmInput>> _keyListArray;
  std::unordered_map<int32_t, pm::Ref<PmInput>> _keyListMap;

  // Registers the key listeners on the application's stage (none while there is no stage).
  void construct();

  bool anyPressed(const std::vector<int32_t>& keys) { return checkKeyArrayState(&keys, PmInput::PRESSED); }
  bool anyJustPressed(const std::vector<int32_t>& keys) { return checkKeyArrayState(&keys, PmInput::JUST_PRESSED); }
  bool anyJustReleased(const std::vector<int32_t>& keys) {
    return checkKeyArrayState(&keys, PmInput::JUST_RELEASED);
  }
  int32_t firstPressed();
  int32_t firstJustPressed();
  int32_t firstJustReleased();
  bool checkStatus(int32_t keyCode, int32_t status);
  // Every cell that is pressed or just pressed, in cell order.
  std::vector<pm::Ref<PmInput>> getIsDown();
  // Drops both tables; the stage listeners stay (the engine never destroys its keyboard).
  void destroy() override;
  // Releases every cell: a held key reads just released during the next step.
  void reset() override;
  void update() override;
  // Whether any listed key has the status; false for null.
  bool checkKeyArrayState(const std::vector<int32_t>* keys, int32_t status);
  bool checkKeyArrayState(const std::vector<int32_t>& keys, int32_t status) { return checkKeyArrayState(&keys, status); }
  virtual void onKeyUp(platform::KeyboardEvent& event);
  virtual void onKeyDown(platform::KeyboardEvent& event);
  void handlePreventDefaultKeys(int32_t keyCode, platform::KeyboardEvent& event);
  // Whether the array holds the event's resolved code or ANY; false for null.
  bool inKeyArray(const std::vector<int32_t>* keys, platform::KeyboardEvent& event);
  virtual int32_t resolveKeyCode(platform::KeyboardEvent& event);
  void updateKeyStates(int32_t keyCode, bool down);
  void onFocus() override {}
  void onFocusLost() override { reset(); }
  PmInput* getKey(int32_t keyCode);

 protected:
  // Adds a cell for the code (the keyboard makes one per named key).
  void addKey(int32_t keyCode);

 private:
  void keyDownListener(platform::Event& event);
  void keyUpListener(platform::Event& event);
  int32_t firstWith(int32_t a, int32_t b);
};

template <class TKeyList>
class PmKeyManager : public PmKeyManagerBase {
 public:
  pm::Ref<TKeyList> pressed;
  pm::Ref<TKeyList> justPressed;
  pm::Ref<TKeyList> justReleased;

  void construct() {
    PmKeyManagerBase::construct();
    pressed = pm::make<TKeyList>(PmInput::PRESSED, this);
    justPressed = pm::make<TKeyList>(PmInput::JUST_PRESSED, this);
    justReleased = pm::make<TKeyList>(PmInput::JUST_RELEASED, this);
  }
};
