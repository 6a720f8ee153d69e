/*
 * Keeps key cells in two tables that share them: a map for lookups by code and an array for walks
 * in creation order. Stage events pass through onKeyDown or onKeyUp to updateKeyStates, which
 * presses or releases the cell; update then ages the cells and has to run before the step's
 * queries. Cells are added with addKey after construct, because construct empties both tables.
 */
#include "pebblemint/input/PmKeyManager.h"

#include <algorithm>

#include "core/Callback.h"
#include "platform/app/Lib.h"
#include "platform/events/Event.h"

PM_CLASS_DEF(PmKeyManagerBase, pm::Object, "pebblemint.input.PmKeyManager")

void PmKeyManagerBase::construct() {
  pm::Object::construct();
  _keyListMap.clear();
  _keyListArray.clear();
  preventDefaultKeys.clear();
  enabled = true;
  if (platform::Stage* stage = platform::Lib::stage()) {
    stage->addEventListener(platform::KeyboardEvent::KEY_DOWN, pm::bind(this, &PmKeyManagerBase::keyDownListener));
    stage->addEventListener(platform::KeyboardEvent::KEY_UP, pm::bind(this, &PmKeyManagerBase::keyUpListener));
  }
}

void PmKeyManagerBase::keyDownListener(platform::Event& event) {
  onKeyDown(static_cast<platform::KeyboardEvent&>(event));
}
void PmKeyManagerBase::keyUpListener(platform::Event& event) { onKeyUp(static_cast<platform::KeyboardEvent&>(event)); }

void PmKeyManagerBase::addKey(int32_t keyCode) {
  auto cell = pm::make<PmInput>(keyCode);
  _keyListArray.push_back(cell);
  // Adding a code twice leaves both cells in the array but only the newer one in the map, so the
  // older one gets no further key events.
  _keyListMap[keyCode] = cell;
}

// The result follows creation order, not the order in which keys went down.
int32_t PmKeyManagerBase::firstWith(int32_t a, int32_t b) {
  for (const auto& cell : _keyListArray)
    if (cell && (cell->current == a || cell->current == b)) return cell->ID;
  return -1;
}
int32_t PmKeyManagerBase::firstPressed() { return firstWith(PmInput::PRESSED, PmInput::JUST_PRESSED); }
// The same status given twice narrows the test to it alone; firstPressed needs two, since a new
// press stays JUST_PRESSED until it is aged.
int32_t PmKeyManagerBase::firstJustPressed() { return firstWith(PmInput::JUST_PRESSED, PmInput::JUST_PRESSED); }
int32_t PmKeyManagerBase::firstJustReleased() { return firstWith(PmInput::JUST_RELEASED, PmInput::JUST_RELEASED); }

bool PmKeyManagerBase::checkStatus(int32_t keyCode, int32_t status) {
  auto it = _keyListMap.find(keyCode);
  return it != _keyListMap.end() && it->second && it->second->hasState(status);
}

std::vector<pm::Ref<PmInput>> PmKeyManagerBase::getIsDown() {
  std::vector<pm::Ref<PmInput>> down;
  for (const auto& cell : _keyListArray)
    if (cell && cell->get_pressed()) down.push_back(cell);
  return down;
}

void PmKeyManagerBase::destroy() {
  _keyListArray.clear();
  _keyListMap.clear();
}

void PmKeyManagerBase::reset() {
  // Uses the cell's release rather than its reset, so a held key goes 1 -> -1 and its release can
  // be seen. A second reset before the next update takes -1 to 0, and the step misses it.
  for (const auto& cell : _keyListArray)
    if (cell) cell->release();
}

void PmKeyManagerBase::update() {
  for (const auto& cell : _keyListArray)
    if (cell) cell->update();
}

bool PmKeyManagerBase::checkKeyArrayState(const std::vector<int32_t>* keys, int32_t status) {
  if (!keys) return false;
  for (int32_t code : *keys) {
    auto it = _keyListMap.find(code);
    // A code without a cell is skipped rather than ending the search, so later codes still count.
    if (it == _keyListMap.end() || !it->second) continue;
    if (it->second->hasState(status)) return true;
  }
  return false;
}

void PmKeyManagerBase::onKeyUp(platform::KeyboardEvent& event) {
  int32_t code = resolveKeyCode(event);
  handlePreventDefaultKeys(code, event);
  if (!enabled) return;
  updateKeyStates(code, false);
}

void PmKeyManagerBase::onKeyDown(platform::KeyboardEvent& event) {
  int32_t code = resolveKeyCode(event);
  // Comes before the enabled check, so listed keys are stopped even while the manager is disabled.
  handlePreventDefaultKeys(code, event);
  if (!enabled) return;
  updateKeyStates(code, true);
}

void PmKeyManagerBase::handlePreventDefaultKeys(int32_t keyCode, platform::KeyboardEvent& event) {
  PmInput* cell = getKey(keyCode);
  // The match needs a cell: a listed code that has none is not stopped.
  if (cell && std::find(preventDefaultKeys.begin(), preventDefaultKeys.end(), cell->ID) != preventDefaultKeys.end()) {
    event.stopImmediatePropagation();
    event.stopPropagation();
  }
}

bool PmKeyManagerBase::inKeyArray(const std::vector<int32_t>* keys, platform::KeyboardEvent& event) {
  if (!keys) return false;
  int32_t code = resolveKeyCode(event);
  for (int32_t k : *keys)
    if (k == code || k == -2) return true;
  return false;
}

int32_t PmKeyManagerBase::resolveKeyCode(platform::KeyboardEvent& event) { return event.keyCode; }

void PmKeyManagerBase::updateKeyStates(int32_t keyCode, bool down) {
  PmInput* cell = getKey(keyCode);
  if (!cell) return;
  if (down)
    cell->press();
  else
    cell->release();
}

PmInput* PmKeyManagerBase::getKey(int32_t keyCode) {
  auto it = _keyListMap.find(keyCode);
  return it == _keyListMap.end() ? nullptr : it->second.get();
}
