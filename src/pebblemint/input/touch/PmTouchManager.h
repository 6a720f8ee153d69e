#pragma once
// PmTouchManager: the engine's touch manager (PmG::touches). It keeps one PmTouch for every touch
// point that is down or has just been lifted, reusing finished ones from a pool (last in, first
// out); a desktop sends no touch events, so the list stays empty there.
//
// update (once per step) walks the list from the last touch to the first: a touch whose status has
// come back to released goes to the pool, every other one is updated. reset (and a focus loss)
// sends every active touch to the pool at once. destroy removes the stage listeners.
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "core/Object.h"
#include "pebblemint/input/IPmInputManager.h"
#include "pebblemint/input/touch/PmTouch.h"
#include "platform/display/Stage.h"

namespace platform {
class Event;
}

class PmTouchManager : public pm::Object, public IPmInputManager {
  PM_CLASS(PmTouchManager)
 public:
  // The platform's maximum number of simultaneous touch points (set by the first manager).
  static int32_t maxTouchPoints;

  // The active touches in the order they were added.
  std::vector<pm::Ref<PmTouch>> list;
  std::vector<pm::Ref<PmTouch>> _inactiveTouches;
  std::unordered_map<int32_t, pm::Ref<PmTouch>> _touchesCache;
  // The application's stage the listeners are registered on (none while there is no stage). Not
  // held: the stage holds the listeners, and so the manager, while it lives.
  platform::Stage* _stage = nullptr;

  void construct();

  PmTouch* getByID(int32_t touchPointID);
  PmTouch* getFirst();
  // The touches of the list that are just pressed (just released), in list order, written into the
  // given array (emptied first) or a new one.
  std::vector<pm::Ref<PmTouch>>& justStarted(std::vector<pm::Ref<PmTouch>>& touchArray);
  std::vector<pm::Ref<PmTouch>>& justReleased(std::vector<pm::Ref<PmTouch>>& touchArray);
  std::vector<pm::Ref<PmTouch>> justStarted();
  std::vector<pm::Ref<PmTouch>> justReleased();

  void reset() override;
  void update() override;
  void onFocus() override {}
  void onFocusLost() override { reset(); }
  void destroy() override;

  void handleTouchBegin(platform::Event& event);
  void handleTouchMove(platform::Event& event);
  void handleTouchEnd(platform::Event& event);
  PmTouch* add(const pm::Ref<PmTouch>& touch);
  PmTouch* recycle(int32_t x, int32_t y, int32_t touchPointID);

 private:
  void registerListeners(bool add);
  void collect(std::vector<pm::Ref<PmTouch>>& out, int32_t status);
};
