/*
 * Turns stage events into state the debugger's tools can poll. Mouse and key handlers record the
 * hot spot, the press and release flags and the key tables as events arrive; update then runs the
 * tools in the order they were added and clears the just-pressed and just-released flags. The
 * tools call back for hit searches, the selection and their cursors, and postDraw lets them paint
 * before the selection outlines go on top. Whatever construct subscribes to, destroy has to
 * unsubscribe from.
 */
#include "pebblemint/system/debug/interaction/Interaction.h"

#include <algorithm>
#include <cmath>

#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/PmSubState.h"
#include "pebblemint/input/mouse/PmMouse.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/debug/PmDebugger.h"
#include "pebblemint/system/debug/interaction/GraphicInteractive.h"
#include "pebblemint/system/debug/interaction/tools/Eraser.h"
#include "pebblemint/system/debug/interaction/tools/Mover.h"
#include "pebblemint/system/debug/interaction/tools/Pointer.h"
#include "pebblemint/system/frontEnds/DebuggerFrontEnd.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/system/scaleModes/BaseScaleMode.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "platform/app/Lib.h"
#include "platform/display/Bitmap.h"
#include "platform/display/Stage.h"

using platform::KeyboardEvent;
using platform::MouseEvent;

PM_CLASS_DEF(Interaction, Window, "pebblemint.system.debug.interaction.Interaction")

void Interaction::construct(platform::Sprite* container) {
  selectedItems = pm::make<PmTypedGroup>();
  _pebblemintPointer = pm::make<PmPointer>();
  // A key never released counts as released at turn 0, so starting at 1 would make such a key read
  // as just pressed in the first update; 2 avoids that.
  _turn = 2;
  Window::construct("Tools", pm::make<GraphicInteractive>(), 40, 25, false);
  reposition(2, 100);

  _container = container;
  _customCursor = pm::make<platform::Sprite>();
  // The cursor layer follows the mouse, so it must not become the target of mouse events itself.
  _customCursor->mouseEnabled = false;
  _customCursor->mouseChildren = false;
  if (_container) _container->addChild(*_customCursor);

  // Update order matters: on a press with Shift held, an active Pointer first starts its selection
  // and Mover, running next, cancels it. With Mover first there would be nothing to cancel yet,
  // and the rubber band would start afterwards.
  addTool(pm::make<Pointer>());
  addTool(pm::make<Mover>());
  addTool(pm::make<Eraser>());

  _signals = PmG::signals;
  _debugger = PmG::debugger;
  if (_signals) _signals->postDraw->add(pm::bind(this, &Interaction::postDraw));
  if (_debugger)
    _debugger->visibilityChanged->add(pm::bind(this, &Interaction::handleDebuggerVisibilityChanged));

  _stage = platform::Lib::stage();
  if (_stage) {
    _stage->addEventListener(MouseEvent::MOUSE_MOVE, pm::bind(this, &Interaction::updateMouse));
    _stage->addEventListener(MouseEvent::MOUSE_DOWN, pm::bind(this, &Interaction::handleMouseClick));
    _stage->addEventListener(MouseEvent::MOUSE_UP, pm::bind(this, &Interaction::handleMouseClick));
    _stage->addEventListener(KeyboardEvent::KEY_DOWN, pm::bind(this, &Interaction::handleKeyEvent));
    _stage->addEventListener(KeyboardEvent::KEY_UP, pm::bind(this, &Interaction::handleKeyEvent));
  }
  if (_container) {
    _container->addEventListener(MouseEvent::MOUSE_OVER, pm::bind(this, &Interaction::handleMouseInDebugger));
    _container->addEventListener(MouseEvent::MOUSE_OUT, pm::bind(this, &Interaction::handleMouseInDebugger));
  }
}

// init comes first, as Pointer and Mover set their button there. The button's place follows from
// the tool's number, counting tools without a button too: the first sits at x 10, the second at
// 30. The width stays 55 for two tools; a third with a button would make it 60.
void Interaction::addTool(const pm::Ref<Tool>& tool) {
  tool->init(this);
  _tools.push_back(tool);
  int32_t n = static_cast<int32_t>(_tools.size());
  if (tool->button) {
    tool->button->x = 20 * n - 10;
    tool->button->y = 20;
    addChild(*tool->button);
    resize(std::max(20 * n, 55), 35);
  }
}

void Interaction::setActiveTool(Tool* tool) {
  auto guard = pm::self(this);
  if (activeTool) {
    pm::Ref<Tool> previous = activeTool;
    previous->deactivate();
    // The button flag is inverted: true marks an idle tool, false the active one.
    if (previous->button) previous->button->set_toggled(true);
  }
  // Picking the active tool again switches it off: it is already deactivated above, and null then
  // leaves none active.
  if (tool == activeTool.get()) tool = nullptr;
  activeTool = tool;
  if (tool) {
    pm::Ref<Tool> keep = tool;
    setToolsCursorVisibility(true);
    if (tool->button) tool->button->set_toggled(false);
    // May re-enter this method: Eraser's activate calls setActiveTool(nullptr). So activeTool is
    // assigned beforehand, keep holds the tool through its own call, and updateCustomCursors
    // afterwards looks at activeTool afresh.
    tool->activate();
    updateCustomCursors();
  } else {
    setSystemCursorVisibility(true);
  }
}

Tool* Interaction::getTool(const pm::ClassInfo& cls) const {
  for (auto& t : _tools)
    if (t && t->getClass().isSubclassOf(cls)) return t.get();
  return nullptr;
}

bool Interaction::isActive() const { return PmG::debugger && PmG::debugger->visible && visible; }

void Interaction::update() {
  if (!isActive()) return;
  auto guard = pm::self(this);
  updateCustomCursors();
  for (size_t i = 0; i < _tools.size(); ++i) {
    pm::Ref<Tool> tool = _tools[i];
    if (tool) tool->update();
  }
  _turn++;
  // Cleared after the tools have run, so each tool in this pass can see the edge and the next
  // update does not see it again.
  pointerJustPressed = pointerJustReleased = false;
}

void Interaction::postDraw() {
  if (!isActive()) return;
  for (size_t i = 0; i < _tools.size(); ++i)
    if (_tools[i]) _tools[i]->draw();
  drawItemsSelection();
}

platform::Graphics* Interaction::getDebugGraphics() {
  if (!PmG::camera || !PmG::camera->canvas) return nullptr;
  return &PmG::camera->canvas->graphics;
}

void Interaction::drawItemsSelection() {
  platform::Graphics* g = getDebugGraphics();
  if (!g || !selectedItems || !selectedItems->members) return;
  PmPoint* scroll = PmG::camera->scroll;
  auto members = selectedItems->members;
  for (size_t i = 0; i < members->size(); ++i) {
    auto* object = dynamic_cast<PmObject*>((*members)[i].get());
    if (!object || !object->scrollFactor || !object->isOnScreen()) continue;
    g->lineStyle(0.9, 0xFF0000);
    g->drawRect(object->x - scroll->x, object->y - scroll->y, object->get_width(), object->get_height());
  }
  g->lineStyle();  // ends the outlines: later drawing on the surface is not stroked
}

void Interaction::clearSelection() {
  if (selectedItems) selectedItems->clear();
}

bool Interaction::keyPressed(int32_t keyCode) const {
  auto it = _keysDown.find(keyCode);
  return it != _keysDown.end() && it->second;
}

// For a release stamped at turn 7, the difference is 0 in the next active update, 1 in the one
// after and 2 or more later, so a single update matches.
bool Interaction::keyJustPressed(int32_t keyCode) const {
  auto it = _keysUp.find(keyCode);
  int32_t released = it == _keysUp.end() ? 0 : it->second;
  return _turn - released == 1;
}

void Interaction::findItemsWithinState(std::vector<pm::Ref<PmBasic>>& items, PmState* state,
                                       const platform::Rectangle& area) {
  if (!state) return;
  findItemsWithinArea(items, state->members, area);
  if (state->subState) findItemsWithinState(items, state->subState.get(), area);
}

// Searches from the last member to the first and descends into groups, which are not added
// themselves; a hidden or non-existent group hides its whole content. The overlap test is strict,
// yet a plain click, an area of size 0, still hits: a hitbox from 10 to 26 contains 12 but not 10
// or 26.
void Interaction::findItemsWithinArea(std::vector<pm::Ref<PmBasic>>& items, const PmMemberListPtr& list,
                                      const platform::Rectangle& area) {
  if (!list) return;
  PmMemberListPtr members = list;
  for (int32_t i = static_cast<int32_t>(members->size()) - 1; i >= 0; --i) {
    pm::Ref<PmBasic> member = (*members)[i];
    if (!member || !member->visible || !member->exists) continue;
    if (PmTypedGroup* group = PmTypedGroup::resolveGroup(member.get())) {
      findItemsWithinArea(items, group->members, area);
    } else if (auto* sprite = dynamic_cast<PmSprite*>(member.get())) {
      PmRect* box = sprite->getHitbox();
      bool overlaps = box->x + box->width > area.x && box->x < area.x + area.width &&
                      box->y + box->height > area.y && box->y < area.y + area.height;
      box->put();
      if (overlaps) items.push_back(member);
    }
  }
}

// The holder's name is the key: updateCustomCursors shows the child whose name equals the active
// tool's getName(). The holder stays hidden until that match.
void Interaction::registerCustomCursor(const std::string& cursorName, const pm::Ref<platform::BitmapData>& image) {
  if (!image || !_customCursor) return;
  auto holder = pm::make<platform::Sprite>();
  holder->name = cursorName;
  holder->visible = false;
  holder->addChild(*pm::make<platform::Bitmap>(image));
  _customCursor->addChild(*holder);
}

// Called in each active update, so the system cursor returns while the mouse is over the debugger
// or when the active tool has no cursor.
void Interaction::updateCustomCursors() {
  if (!activeTool || _debuggerInteraction || !activeTool->cursor) {
    if (PmG::mouse) PmG::mouse->set_useSystemCursor(true);
    return;
  }
  if (!_customCursor) return;
  for (auto& child : _customCursor->children()) child->visible = child->name == activeTool->getName();
}

void Interaction::setSystemCursorVisibility(bool value) {
  if (PmG::mouse) PmG::mouse->set_useSystemCursor(value);
  if (_customCursor) _customCursor->visible = !value;
}

// Switches the system cursor off for either value. Passing false also hides the single cursors, so
// showing the layer again needs updateCustomCursors to pick one, as setActiveTool does.
void Interaction::setToolsCursorVisibility(bool value) {
  if (PmG::mouse) PmG::mouse->set_useSystemCursor(false);
  if (!_customCursor) return;
  _customCursor->visible = value;
  if (!value)
    for (auto& child : _customCursor->children()) child->visible = false;
}

void Interaction::saveSystemCursorInfo() {
  if (!PmG::mouse) return;
  _wasMouseVisible = PmG::mouse->visible;
  _wasUsingSystemCursor = PmG::mouse->useSystemCursor;
}

void Interaction::restoreSystemCursor() {
  if (PmG::mouse) {
    PmG::mouse->set_useSystemCursor(_wasUsingSystemCursor);
    PmG::mouse->set_visible(_wasMouseVisible);
  }
  if (_customCursor) _customCursor->visible = false;
}

// Saving on show and restoring on hide brings back the mouse settings from before the debugger
// opened; visible must already hold its new value when the signal fires.
void Interaction::handleDebuggerVisibilityChanged() {
  if (PmG::debugger && PmG::debugger->visible)
    saveSystemCursorInfo();
  else
    restoreSystemCursor();
}

void Interaction::toggleVisible() {
  auto guard = pm::self(this);
  Window::toggleVisible();
  if (!visible) {
    setActiveTool(nullptr);
    // Comes after setActiveTool, which turns the system cursor on; the saved settings have to win.
    restoreSystemCursor();
  }
}

// Stage pixels are divided by the game's scale: at scale 2, stageX 301 becomes 150 after
// truncation. A cursor 11 wide shifts the hot spot by 11 / 2 * 0.5 = 2.75; without a cursor the
// shift is 0. A missing or zero scale counts as 1.
void Interaction::updateMouse(platform::Event& event) {
  auto& e = static_cast<MouseEvent&>(event);
  PmPoint* scale = PmG::scaleMode ? PmG::scaleMode->scale : nullptr;
  double sx = scale && scale->x != 0 ? scale->x : 1, sy = scale && scale->y != 0 ? scale->y : 1;
  double offsetX = 0, offsetY = 0;
  if (activeTool && activeTool->cursor) {
    offsetX = activeTool->cursor->width() / sx * 0.5;
    offsetY = activeTool->cursor->height() / sy * 0.5;
  }
  if (_customCursor) {
    _customCursor->x = e.stageX + offsetX;
    _customCursor->y = e.stageY + offsetY;
  }
  _pebblemintPointer->_globalScreenX = static_cast<int32_t>(std::trunc(e.stageX / sx));
  _pebblemintPointer->_globalScreenY = static_cast<int32_t>(std::trunc(e.stageY / sy));
  _pebblemintPointer->updatePositions();
  pebblemintPointer = platform::Point(_pebblemintPointer->x + offsetX, _pebblemintPointer->y + offsetY);
}

void Interaction::handleMouseClick(platform::Event& event) {
  bool down = event.type == MouseEvent::MOUSE_DOWN;
  // Presses on the debugger are dropped but releases are not, so a drag that ends over the
  // debugger still ends.
  if (down && belongsToDebugger(dynamic_cast<platform::DisplayObject*>(event.target))) return;
  pointerJustPressed = down;
  pointerJustReleased = event.type == MouseEvent::MOUSE_UP;
  if (pointerJustPressed)
    pointerPressed = true;
  else if (pointerJustReleased)
    pointerPressed = false;
}

void Interaction::handleKeyEvent(platform::Event& event) {
  auto& e = static_cast<KeyboardEvent&>(event);
  if (e.type == KeyboardEvent::KEY_DOWN) {
    _keysDown[e.keyCode] = true;
  } else if (e.type == KeyboardEvent::KEY_UP) {
    _keysDown[e.keyCode] = false;
    _keysUp[e.keyCode] = _turn;
  }
}

void Interaction::handleMouseInDebugger(platform::Event& event) {
  if (!isActive()) return;
  if (event.type == MouseEvent::MOUSE_OVER)
    _debuggerInteraction = true;
  else if (event.type == MouseEvent::MOUSE_OUT)
    _debuggerInteraction = false;
  event.stopPropagation();
}

bool Interaction::belongsToDebugger(const platform::DisplayObject* object) {
  for (const platform::DisplayObject* o = object; o; o = o->parent())
    if (dynamic_cast<const PmDebugger*>(o)) return true;
  return false;
}

// guard keeps the window alive while its listeners let go of it. Each removal must name the same
// event and method as its add in construct.
void Interaction::destroy() {
  auto guard = pm::self(this);
  if (_signals) _signals->postDraw->remove(pm::bind(this, &Interaction::postDraw));
  if (_debugger)
    _debugger->visibilityChanged->remove(pm::bind(this, &Interaction::handleDebuggerVisibilityChanged));
  _signals = nullptr;
  _debugger = nullptr;
  if (_stage) {
    _stage->removeEventListener(MouseEvent::MOUSE_MOVE, pm::bind(this, &Interaction::updateMouse));
    _stage->removeEventListener(MouseEvent::MOUSE_DOWN, pm::bind(this, &Interaction::handleMouseClick));
    _stage->removeEventListener(MouseEvent::MOUSE_UP, pm::bind(this, &Interaction::handleMouseClick));
    _stage->removeEventListener(KeyboardEvent::KEY_DOWN, pm::bind(this, &Interaction::handleKeyEvent));
    _stage->removeEventListener(KeyboardEvent::KEY_UP, pm::bind(this, &Interaction::handleKeyEvent));
    _stage = nullptr;
  }
  if (_container) {
    _container->removeEventListener(MouseEvent::MOUSE_OVER, pm::bind(this, &Interaction::handleMouseInDebugger));
    _container->removeEventListener(MouseEvent::MOUSE_OUT, pm::bind(this, &Interaction::handleMouseInDebugger));
  }
  if (_customCursor) {
    if (auto* p = _customCursor->parent()) p->removeChild(*_customCursor);
    _customCursor = nullptr;
  }
  PmDestroyUtil::destroyArray(&_tools);
  selectedItems = PmDestroyUtil::destroy(selectedItems);
  _keysDown.clear();
  _keysUp.clear();
  // The window's own pieces and listeners go as well.
  Window::destroy();
}
