/*
 * Routes stage touch events to one touch object per touch point id and retires finished touches
 * into a pool for reuse. Active touches are held twice, in an ordered list and in a map by id, and
 * both must change together. A begin event finds or recycles a touch and presses it, a move
 * repositions it, and an end only releases it. The touch stays listed after the end so that a step
 * can see the release; a later update moves it to the pool.
 */
#include "pebblemint/input/touch/PmTouchManager.h"

#include <algorithm>

#include "core/Numbers.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "platform/app/Lib.h"
#include "platform/events/Event.h"
#include "platform/system/Capabilities.h"

PM_CLASS_DEF(PmTouchManager, pm::Object, "pebblemint.input.touch.PmTouchManager")

int32_t PmTouchManager::maxTouchPoints = 0;

void PmTouchManager::construct() {
  pm::Object::construct();
  list.clear();
  _inactiveTouches.clear();
  _touchesCache.clear();
  maxTouchPoints = platform::Multitouch::maxTouchPoints;
  // Touch events are delivered as individual points only in this mode, which the handlers below
  // depend on.
  platform::Multitouch::inputMode = platform::MultitouchInputMode::TOUCH_POINT;
  _stage = platform::Lib::stage();
  registerListeners(true);
}

void PmTouchManager::registerListeners(bool add) {
  // Only while the stage registered on is still the application's (a stage that is gone took its
  // listeners with it).
  if (!_stage || _stage != platform::Lib::stage()) return;
  using platform::TouchEvent;
  auto listen = [&](const char* type, const platform::EventHandler& handler) {
    if (add)
      _stage->addEventListener(type, handler);
    else
      _stage->removeEventListener(type, handler);
  };
  listen(TouchEvent::TOUCH_BEGIN, pm::bind(this, &PmTouchManager::handleTouchBegin));
  listen(TouchEvent::TOUCH_END, pm::bind(this, &PmTouchManager::handleTouchEnd));
  listen(TouchEvent::TOUCH_MOVE, pm::bind(this, &PmTouchManager::handleTouchMove));
}

PmTouch* PmTouchManager::getByID(int32_t touchPointID) {
  auto it = _touchesCache.find(touchPointID);
  return it == _touchesCache.end() ? nullptr : it->second.get();
}

PmTouch* PmTouchManager::getFirst() { return list.empty() ? nullptr : list.front().get(); }

void PmTouchManager::collect(std::vector<pm::Ref<PmTouch>>& out, int32_t status) {
  // The output must not be `list` itself, which would be emptied here before the loop reads it.
  out.clear();
  for (const auto& touch : list)
    if (touch && touch->input && touch->input->current == status) out.push_back(touch);
}

std::vector<pm::Ref<PmTouch>>& PmTouchManager::justStarted(std::vector<pm::Ref<PmTouch>>& touchArray) {
  collect(touchArray, PmInput::JUST_PRESSED);
  return touchArray;
}

std::vector<pm::Ref<PmTouch>>& PmTouchManager::justReleased(std::vector<pm::Ref<PmTouch>>& touchArray) {
  collect(touchArray, PmInput::JUST_RELEASED);
  return touchArray;
}

std::vector<pm::Ref<PmTouch>> PmTouchManager::justStarted() {
  std::vector<pm::Ref<PmTouch>> touches;
  // The other overload returns a reference to the local array; returning by value copies it before
  // the local goes away.
  return justStarted(touches);
}

std::vector<pm::Ref<PmTouch>> PmTouchManager::justReleased() {
  std::vector<pm::Ref<PmTouch>> touches;
  return justReleased(touches);
}

void PmTouchManager::reset() {
  // The map is emptied along with the list, so a later move or end for one of these ids finds
  // nothing and is ignored.
  _touchesCache.clear();
  for (const auto& touch : list) {
    if (!touch) continue;
    if (touch->input) touch->input->reset();
    _inactiveTouches.push_back(touch);
  }
  list.clear();
}

void PmTouchManager::update() {
  // Walking backwards keeps erasing simple: removing B from [A, B, C] at index 1 shifts only C,
  // which has been visited, and the walk goes on to A at 0.
  for (size_t i = list.size(); i-- > 0;) {
    // A counted copy rather than a reference, because the list entry is erased below before the
    // touch is put in the pool.
    pm::Ref<PmTouch> touch = list[i];
    if (!touch) continue;
    // Tested before the touch is updated, so one that turns released during this walk stays in the
    // list until the next update.
    if (touch->input && touch->input->current == PmInput::RELEASED) {
      touch->input->reset();
      _touchesCache.erase(touch->get_touchPointID());
      list.erase(list.begin() + std::ptrdiff_t(i));
      _inactiveTouches.push_back(touch);
    } else {
      touch->update();
    }
  }
}

void PmTouchManager::destroy() {
  registerListeners(false);
  _stage = nullptr;
  for (const auto& touch : list)
    if (touch) touch->destroy();
  list.clear();
  // Pooled touches are destroyed as well, since each still holds its press point.
  for (const auto& touch : _inactiveTouches)
    if (touch) touch->destroy();
  _inactiveTouches.clear();
  _touchesCache.clear();
}

void PmTouchManager::handleTouchBegin(platform::Event& event) {
  auto& e = static_cast<platform::TouchEvent&>(event);
  int32_t x = pm::toInt32(e.stageX), y = pm::toInt32(e.stageY);
  PmTouch* touch = getByID(e.touchPointID);
  // An id still in the map, such as a finger that returns before its old touch was retired, reuses
  // that touch. Adding another would put two list entries under one id.
  if (touch)
    touch->setXY(x, y);
  else
    touch = recycle(x, y, e.touchPointID);
  if (touch->input) touch->input->press();
}

void PmTouchManager::handleTouchMove(platform::Event& event) {
  auto& e = static_cast<platform::TouchEvent&>(event);
  if (PmTouch* touch = getByID(e.touchPointID)) touch->setXY(pm::toInt32(e.stageX), pm::toInt32(e.stageY));
}

void PmTouchManager::handleTouchEnd(platform::Event& event) {
  auto& e = static_cast<platform::TouchEvent&>(event);
  // Ids that are not active are ignored, for instance after reset has sent the touch to the pool.
  if (PmTouch* touch = getByID(e.touchPointID))
    if (touch->input) touch->input->release();
}

PmTouch* PmTouchManager::add(const pm::Ref<PmTouch>& touch) {
  list.push_back(touch);
  // The map key is read from the touch's cell, so the touch must already carry its final id when
  // it is added.
  _touchesCache[touch->get_touchPointID()] = touch;
  return touch.get();
}

PmTouch* PmTouchManager::recycle(int32_t x, int32_t y, int32_t touchPointID) {
  pm::Ref<PmTouch> touch;
  if (!_inactiveTouches.empty()) {
    touch = _inactiveTouches.back();
    // Taken out of the pool before it is reused, so that one touch is not both active and
    // available.
    _inactiveTouches.pop_back();
    touch->recycle(x, y, touchPointID);
  } else {
    touch = pm::make<PmTouch>(x, y, touchPointID);
  }
  return add(touch);
}
