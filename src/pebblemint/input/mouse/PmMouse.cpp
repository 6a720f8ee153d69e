/*
 * Combines stage events and the game's pointer position into per-step mouse state, and switches
 * between a drawn cursor and the system's. Button and wheel events act as they arrive; update then
 * refreshes positions, ages the buttons and expires the wheel. The two cursor setters apply their
 * change through the show and hide helpers before storing their flag, and each helper group
 * consults the other setter's flag. Both load overloads take the old image out before placeCursor
 * installs the new one. record and playback share the last-recorded left button state, which
 * decides whether a replayed release must be announced to the stage.
 */
#include "pebblemint/input/mouse/PmMouse.h"

#include "core/Numbers.h"
#include "core/Property.h"
#include "core/Trace.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmGame.h"
#include "pebblemint/input/mouse/GraphicCursor.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/system/replay/MouseRecord.h"
#include "platform/app/Lib.h"
#include "platform/assets/Assets.h"
#include "platform/events/Event.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "platform/system/System.h"

PM_CLASS_DEF(PmMouse, PmPointer, "pebblemint.input.mouse.PmMouse", PM_FIELD(enabled), PM_FIELD(wheel),
             PM_PROP(visible, get_visible, set_visible),
             PM_PROP(useSystemCursor, get_useSystemCursor, set_useSystemCursor),
             PM_PROP_RO(pressed, get_pressed), PM_PROP_RO(justPressed, get_justPressed),
             PM_PROP_RO(justReleased, get_justReleased))

void PmMouse::construct(const pm::Ref<platform::Sprite>& container) {
  PmPointer::construct();
  cursorContainer = container;
  if (cursorContainer) {
    // The container follows the pointer and so lies under it; with mouse input on, it would become
    // the target of events meant for the objects beneath.
    cursorContainer->mouseChildren = false;
    cursorContainer->mouseEnabled = false;
  }
  _leftButton = pm::make<PmMouseButton>(PmMouseButton::LEFT);
  _stage = platform::Lib::stage();
  _middleButton = pm::make<PmMouseButton>(PmMouseButton::MIDDLE);
  _rightButton = pm::make<PmMouseButton>(PmMouseButton::RIGHT);
  // The stage and all three buttons must exist by now, because the handlers are bound to the
  // buttons' raw pointers.
  registerListeners(true);
  PmG::signals->gameStarted->add(pm::bind(this, &PmMouse::onGameStart));
  platform::Mouse::hide();
}

void PmMouse::registerListeners(bool add) {
  // Only while the stage registered on is still the application's (a stage that is gone took its
  // listeners with it).
  if (!_stage || _stage != platform::Lib::stage()) return;
  using platform::Event;
  using platform::MouseEvent;
  // One list of events serves both directions, so adding and removing cannot drift apart. Removal
  // binds its handlers anew, so the buttons must still be the same objects as at registration.
  auto listen = [&](const char* type, const platform::EventHandler& handler) {
    if (add)
      _stage->addEventListener(type, handler);
    else
      _stage->removeEventListener(type, handler);
  };
  listen(MouseEvent::MOUSE_DOWN, pm::bind(_leftButton.get(), &PmMouseButton::onDown));
  listen(MouseEvent::MOUSE_UP, pm::bind(_leftButton.get(), &PmMouseButton::onUp));
  listen(MouseEvent::MIDDLE_MOUSE_DOWN, pm::bind(_middleButton.get(), &PmMouseButton::onDown));
  listen(MouseEvent::MIDDLE_MOUSE_UP, pm::bind(_middleButton.get(), &PmMouseButton::onUp));
  listen(MouseEvent::RIGHT_MOUSE_DOWN, pm::bind(_rightButton.get(), &PmMouseButton::onDown));
  listen(MouseEvent::RIGHT_MOUSE_UP, pm::bind(_rightButton.get(), &PmMouseButton::onUp));
  listen(Event::MOUSE_LEAVE, pm::bind(this, &PmMouse::onMouseLeave));
  listen(MouseEvent::MOUSE_WHEEL, pm::bind(this, &PmMouse::onMouseWheel));
}

void PmMouse::removeCursorImage() {
  // The parent is checked because the bitmap may have been moved elsewhere since it was placed.
  // _cursor itself is kept; the caller replaces or clears it.
  if (_cursor && cursorContainer && _cursor->parent() == cursorContainer.get()) cursorContainer->removeChild(*_cursor);
}

// Overwrites _cursor without detaching the old image, so removeCursorImage has to run first or the
// old bitmap would stay in the container.
void PmMouse::placeCursor(const pm::Ref<platform::Bitmap>& image, double scale, int32_t xOffset, int32_t yOffset) {
  _cursor = image;
  _cursor->x = xOffset;
  _cursor->y = yOffset;
  _cursor->scaleX = scale;
  _cursor->scaleY = scale;
  if (cursorContainer) cursorContainer->addChild(*_cursor);
}

void PmMouse::load(const pm::Dynamic& graphic, double scale, int32_t xOffset, int32_t yOffset) {
  removeCursorImage();
  pm::Ref<platform::Bitmap> image;
  if (graphic.isString()) {
    std::string id = graphic.asString();
    if (platform::Assets::exists(id)) {
      image = pm::make<platform::Bitmap>(platform::Assets::getBitmapData(id, false));
    } else {
      PM_TRACE("Mouse cursor: no image asset \"" + id + "\"; the cursor is empty");
      image = pm::make<platform::Bitmap>();
    }
  } else if (auto data = graphic.as<platform::BitmapData>()) {
    image = pm::make<platform::Bitmap>(data);
  } else {
    image = pm::make<platform::Bitmap>(pm::make<GraphicCursor>());
  }
  placeCursor(image, scale, xOffset, yOffset);
}

void PmMouse::load(const pm::ClassInfo* graphicClass, double scale, int32_t xOffset, int32_t yOffset) {
  if (!graphicClass) {
    // The empty Dynamic selects the other overload, which ends in its last branch and builds the
    // arrow.
    load(pm::Dynamic(), scale, xOffset, yOffset);
    return;
  }
  removeCursorImage();
  pm::Ref<pm::Object> instance = graphicClass->createInstance();
  // The cast gives null both for a null instance and for an object that is no bitmap, so one test
  // covers both cases.
  pm::Ref<platform::Bitmap> image(dynamic_cast<platform::Bitmap*>(instance.get()));
  if (!image) image = pm::make<platform::Bitmap>(pm::make<GraphicCursor>());
  placeCursor(image, scale, xOffset, yOffset);
}

void PmMouse::unload() {
  if (!_cursor) return;
  // While the container is shown it must not be left empty, so the built-in arrow takes over at
  // scale 1 and offset 0. When it is hidden the image is simply dropped, and showCursor loads one
  // again on demand.
  if (cursorContainer && cursorContainer->visible) {
    load();
  } else {
    removeCursorImage();
    _cursor = nullptr;
  }
}

void PmMouse::showCursor() {
  // The system cursor takes precedence: the drawn one is neither loaded nor shown while this flag
  // is set.
  if (useSystemCursor) {
    platform::Mouse::show();
    return;
  }
  if (!_cursor) load();
  if (cursorContainer) cursorContainer->visible = true;
  platform::Mouse::hide();
}

void PmMouse::hideCursor() {
  if (cursorContainer) cursorContainer->visible = false;
  platform::Mouse::hide();
}

void PmMouse::showSystemCursor() {
  // Only the container is hidden. The `visible` flag keeps its value, which is how
  // hideSystemCursor knows whether to bring the drawn cursor back.
  if (cursorContainer) cursorContainer->visible = false;
  platform::Mouse::show();
}

void PmMouse::hideSystemCursor() {
  platform::Mouse::hide();
  if (visible && cursorContainer) cursorContainer->visible = true;
}

bool PmMouse::set_visible(bool value) {
  if (value)
    showCursor();
  else
    hideCursor();
  visible = value;
  return value;
}

bool PmMouse::set_useSystemCursor(bool value) {
  if (value)
    showSystemCursor();
  else
    hideSystemCursor();
  useSystemCursor = value;
  return value;
}

void PmMouse::reset() {
  if (_leftButton) _leftButton->reset();
  if (_middleButton) _middleButton->reset();
  if (_rightButton) _rightButton->reset();
}

void PmMouse::update() {
  if (PmG::game) {
    double mx = PmG::game->mouseX(), my = PmG::game->mouseY();
    // The container is placed in the game's own coordinates (mx, my), while the global position
    // has the scale mode applied. updatePositions must follow, since it derives the other
    // positions from the global one.
    windowToGlobal(mx, my, _globalScreenX, _globalScreenY);
    updatePositions();
    if (visible && cursorContainer) {
      cursorContainer->x = mx;
      cursorContainer->y = my;
    }
  } else {
    updatePositions();
  }
  // Buttons come after the positions: a button seen just pressed or just released reads this
  // mouse's screen position.
  if (_leftButton) _leftButton->update();
  if (_middleButton) _middleButton->update();
  if (_rightButton) _rightButton->update();
  // For example, a wheel event with delta 3 sets the flag, so the next update keeps 3 and clears
  // the flag; the update after that, with no new event, sets 0.
  if (!_wheelUsed) wheel = 0;
  _wheelUsed = false;
}

void PmMouse::onFocus() {
  reset();
  // Visibility is applied second so that it has the last word: with the system cursor in use but
  // visibility off, the first call shows that cursor and the second hides it.
  set_useSystemCursor(useSystemCursor);
  set_visible(_visibleWhenFocusLost);
}

void PmMouse::onFocusLost() {
  // Saved before set_visible(false) overwrites the flag; onFocus restores it from here.
  _visibleWhenFocusLost = visible;
  if (visible) set_visible(false);
  // Has to come after set_visible, whose hideCursor also hides the system cursor.
  platform::Mouse::show();
}

// Setting the flag to its own value looks idle, but it runs the show or hide helper and so brings
// the real cursor in line with the stored flags.
void PmMouse::onGameStart() { set_visible(visible); }

void PmMouse::onMouseWheel(platform::Event& event) {
  if (!enabled) return;
  _wheelUsed = true;
  // The cast relies on this handler being registered for MOUSE_WHEEL alone.
  wheel = static_cast<platform::MouseEvent&>(event).delta;
}

void PmMouse::onMouseLeave(platform::Event& event) {
  if (_rightButton) _rightButton->onUp(event);
  if (_middleButton) _middleButton->onUp(event);
}

void PmMouse::destroy() {
  // Listeners go first, while the stage pointer and the buttons they are bound to still exist. The
  // cursor image likewise has to leave the container before either reference is cleared.
  registerListeners(false);
  _stage = nullptr;
  removeCursorImage();
  cursorContainer = nullptr;
  _cursor = nullptr;
  _leftButton = PmDestroyUtil::destroy(_leftButton);
  _middleButton = PmDestroyUtil::destroy(_middleButton);
  _rightButton = PmDestroyUtil::destroy(_rightButton);
  if (_cursorBitmapData) _cursorBitmapData->dispose();
  _cursorBitmapData = nullptr;
  PmG::signals->gameStarted->remove(pm::bind(this, &PmMouse::onGameStart));
}

std::optional<MouseRecord> PmMouse::record() {
  int32_t left = _leftButton ? _leftButton->current : 0;
  // Only the left button is compared and recorded. If the pointer goes from (10, 20) to (11, 20) a
  // record is made; a further call with nothing changed returns none. Before any record the
  // remembered values are all 0.
  if (_globalScreenX == _lastX && _globalScreenY == _lastY && left == _lastLeftButtonState && wheel == _lastWheel)
    return std::nullopt;
  _lastX = _globalScreenX;
  _lastY = _globalScreenY;
  _lastLeftButtonState = left;
  _lastWheel = wheel;
  return MouseRecord(_lastX, _lastY, _lastLeftButtonState, _lastWheel);
}

void PmMouse::playback(const MouseRecord& rec) {
  // A left button going from 1 or 2 to -1 or 0 also dispatches a mouse-up, so stage listeners hear
  // the replayed release. This button's own onUp may react to that event too, so the recorded
  // status is written afterwards and wins.
  if ((_lastLeftButtonState == 1 || _lastLeftButtonState == 2) && (rec.button == -1 || rec.button == 0) && _stage &&
      _stage == platform::Lib::stage()) {
    platform::MouseEvent up(platform::MouseEvent::MOUSE_UP, true, false, rec.x, rec.y);
    _stage->dispatchEvent(up);
  }
  if (_leftButton) _leftButton->current = rec.button;
  _lastLeftButtonState = rec.button;
  wheel = rec.wheel;
  _globalScreenX = rec.x;
  _globalScreenY = rec.y;
  updatePositions();
}
