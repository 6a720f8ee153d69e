/*
 * Runs a titled panel that the pointer can move and resize. Construction builds the pieces,
 * restores the saved visibility, and sizes and places the window; init then connects it to the
 * stage. Mouse moves keep the hover flags current, a press turns them into a drag or resize, and
 * later moves go through reposition or resize until the release. Sizes pass through updateSize and
 * positions through bound, which hold the limits. The visibility flags live in one save field
 * shared by the numbered windows.
 */
#include "pebblemint/system/debug/Window.h"

#include <algorithm>
#include <cmath>

#include "pebblemint/PmG.h"
#include "pebblemint/math/PmMath.h"
#include "pebblemint/system/debug/DebuggerUtil.h"
#include "pebblemint/system/debug/GraphicCloseButton.h"
#include "pebblemint/system/debug/GraphicWindowHandle.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "pebblemint/util/PmSave.h"
#include "platform/display/Stage.h"

using platform::Event;
using platform::MouseEvent;

PM_CLASS_DEF(Window, platform::Sprite, "pebblemint.system.debug.Window")

int32_t Window::WINDOW_AMOUNT = 0;

namespace {

// Drops the sign and the fraction, so -120.7 becomes 120.
int32_t truncAbs(double v) { return static_cast<int32_t>(std::trunc(std::fabs(v))); }

// The engine save's visibility flags, one character per window number ('1' shown), or nothing when
// the save is unbound or the field is no text of flags.
std::optional<std::string> settingsText() {
  if (!PmG::save || !PmG::save->data) return std::nullopt;
  pm::Dynamic field = PmG::save->data->get(Window::SETTINGS_FIELD);
  if (!field.isString()) return std::nullopt;
  std::string flags = field.asString();
  // An empty text passes this test and counts as valid flags, in which every window number reads
  // as hidden.
  if (flags.find_first_not_of("01") != std::string::npos) return std::nullopt;
  return flags;
}

}  // namespace

void Window::construct(const std::string& title, const pm::Ref<platform::BitmapData>& icon, double width,
                       double height, bool resizable, const std::optional<platform::Rectangle>& bounds,
                       bool closable) {
  platform::Sprite::construct();
  minSize = platform::Point(50, 30);
  _width = truncAbs(width);
  _height = truncAbs(height);
  // Sets maxSize, which updateSize needs below when it clamps the requested size.
  updateBounds(bounds);
  _drag = platform::Point(0, 0);
  _resizable = resizable;
  _closable = closable;

  _shadow = DebuggerUtil::solidBitmap(1, 2, 0xFF000000);
  _background = DebuggerUtil::solidBitmap(1, 1, BG_COLOR);
  _header = DebuggerUtil::solidBitmap(1, HEADER_HEIGHT, HEADER_COLOR);
  _background->y = HEADER_HEIGHT;

  _title = DebuggerUtil::createTextField(2, -1);
  _title->alpha = HEADER_ALPHA;
  _title->setText(title);

  // The order of adding is the drawing order: shadow at the bottom, then body, header and title,
  // with the icon, handle and close button above them.
  addChild(*_shadow);
  addChild(*_background);
  addChild(*_header);
  addChild(*_title);

  if (icon) {
    _icon = pm::make<platform::Bitmap>(icon);
    _icon->x = 5;
    _icon->y = 2;
    _icon->alpha = HEADER_ALPHA;
    // The title starts 2 pixels after the icon: an icon 16 wide puts it at 5 + 16 + 2 = 23.
    _title->x = _icon->x + _icon->width() + 2;
    addChild(*_icon);
  }

  if (_resizable) {
    _handle = pm::make<platform::Bitmap>(DebuggerUtil::fixSize(pm::make<GraphicWindowHandle>()));
    addChild(*_handle);
  }

  if (_closable) {
    _closeButton = pm::make<PmSystemButton>(pm::make<GraphicCloseButton>(), pm::bind(this, &Window::close));
    _closeButton->alpha = HEADER_ALPHA;
    addChild(*_closeButton);
  } else {
    // The number must be set before loadSaveData, which uses it as the index of this window's
    // flag.
    _id = WINDOW_AMOUNT;
    loadSaveData();
    WINDOW_AMOUNT++;
  }

  // One non-zero side is enough to apply the limits: 200 by 0 without bounds becomes 200 by 30,
  // the minimum height.
  if (_width != 0 || _height != 0) updateSize();
  bound();

  addEventListener(Event::ADDED_TO_STAGE, pm::bind(this, &Window::init));
}

void Window::init(Event&) {
  platform::Stage* s = stage();
  if (!s) return;
  // The handler removes itself once a stage is found, so returning to the stage later does not
  // register the pointer listeners twice.
  removeEventListener(Event::ADDED_TO_STAGE, pm::bind(this, &Window::init));
  _listeningStage = s;
  s->addEventListener(MouseEvent::MOUSE_MOVE, pm::bind(this, &Window::onMouseMove));
  s->addEventListener(MouseEvent::MOUSE_UP, pm::bind(this, &Window::onMouseUp));
  addEventListener(MouseEvent::MOUSE_DOWN, pm::bind(this, &Window::onMouseDown));
}

void Window::resize(double width, double height) {
  _width = truncAbs(width);
  _height = truncAbs(height);
  updateSize();
}

void Window::reposition(double px, double py) {
  x = px;
  y = py;
  bound();
}

// Changes only the limits. The current size and position stay as they are until the next resize or
// reposition applies them.
void Window::updateBounds(const std::optional<platform::Rectangle>& bounds) {
  _bounds = bounds;
  if (_bounds)
    maxSize = platform::Point(_bounds->width, _bounds->height);
  else
    maxSize = platform::Point(PmMath::MAX_VALUE_FLOAT, PmMath::MAX_VALUE_FLOAT);
}

void Window::setVisible(bool value) {
  visible = value;
  if (!_closable) {
    // Missing or malformed flags are rebuilt first. Without a save there is still no text
    // afterwards, so the write is skipped and only the window itself changes.
    if (!settingsText()) initSaveData();
    if (auto flags = settingsText()) {
      // Window 12 with ten stored flags extends the text to 13 characters; numbers 10 and 11 get
      // '0' and so read as hidden.
      if (static_cast<int32_t>(flags->size()) <= _id) flags->resize(_id + 1, '0');
      (*flags)[_id] = value ? '1' : '0';
      PmG::save->data->set(SETTINGS_FIELD, *flags);
      PmG::save->flush();
    }
  }
  if (toggleButton) toggleButton->set_toggled(!value);
  if (value) putOnTop();
}

void Window::toggleVisible() { setVisible(!visible); }

void Window::putOnTop() {
  if (parent()) parent()->addChild(*this);
}

void Window::close() { destroy(); }

void Window::destroy() {
  // The close button's own callback can lead here, and the steps below drop that button and the
  // listeners, so a reference is held until the end.
  auto guard = pm::self(this);
  minSize = maxSize = platform::Point(0, 0);
  _bounds.reset();
  for (pm::Ref<platform::DisplayObject> piece : {pm::Ref<platform::DisplayObject>(_shadow),
                                                 pm::Ref<platform::DisplayObject>(_background),
                                                 pm::Ref<platform::DisplayObject>(_header),
                                                 pm::Ref<platform::DisplayObject>(_title),
                                                 pm::Ref<platform::DisplayObject>(_handle)})
    PmDestroyUtil::removeChild(this, piece.get());
  // A null header also tells onMouseMove that the window is gone.
  _shadow = _background = _header = _handle = nullptr;
  _title = nullptr;
  _drag = platform::Point(0, 0);
  _closeButton = PmDestroyUtil::destroy(_closeButton);
  removeEventListener(Event::ADDED_TO_STAGE, pm::bind(this, &Window::init));
  if (_listeningStage) {
    if (_listeningStage->hasEventListener(MouseEvent::MOUSE_MOVE))
      _listeningStage->removeEventListener(MouseEvent::MOUSE_MOVE, pm::bind(this, &Window::onMouseMove));
    if (_listeningStage->hasEventListener(MouseEvent::MOUSE_UP))
      _listeningStage->removeEventListener(MouseEvent::MOUSE_UP, pm::bind(this, &Window::onMouseUp));
    _listeningStage = nullptr;
  }
  if (hasEventListener(MouseEvent::MOUSE_DOWN))
    removeEventListener(MouseEvent::MOUSE_DOWN, pm::bind(this, &Window::onMouseDown));
}

void Window::loadSaveData() {
  if (!PmG::save || !PmG::save->data) return;  // no engine save: the window stays shown
  if (!settingsText()) initSaveData();
  auto flags = settingsText();
  // With the flags "1101", window 2 is hidden because of its '0' and window 4 because it lies past
  // the end.
  visible = flags && _id >= 0 && _id < static_cast<int32_t>(flags->size()) && (*flags)[_id] == '1';
}

void Window::initSaveData() {
  if (!PmG::save || !PmG::save->data) return;
  // Replaces the whole field, so the stored states of all numbered windows are reset to shown.
  PmG::save->data->set(SETTINGS_FIELD, std::string(10, '1'));
  PmG::save->flush();
}

void Window::onMouseMove(Event& event) {
  if (!_header) return;  // destroyed while this move was being delivered
  auto& e = static_cast<MouseEvent&>(event);
  platform::Point local = globalToLocal(platform::Point(e.stageX, e.stageY));
  // Keeps a resize from going negative: resize takes absolute values, so a pointer far left of the
  // window would otherwise make it wide again.
  local.x = std::max(local.x, 0.0);
  local.y = std::max(local.y, 0.0);
  // Clearing the hover flags keeps a following press from starting a drag or a resize.
  if (parent() && !parent()->visible) {
    _overHeader = _overHandle = false;
    return;
  }
  if (_dragging) {
    _overHeader = true;
    // The window's x and y are in its parent's coordinates, so the pointer is converted to those,
    // while _drag is the grabbed point inside the window. Grabbed at (30, 5) with the pointer at
    // (230, 105), the window goes to (200, 100).
    platform::Point p = parent() ? parent()->globalToLocal(platform::Point(e.stageX, e.stageY))
                                 : platform::Point(e.stageX, e.stageY);
    reposition(p.x - _drag.x, p.y - _drag.y);
    return;
  }
  if (_resizing) {
    _overHandle = true;
    resize(local.x + _drag.x, local.y + _drag.y);
    return;
  }
  if (local.x <= _width && local.y <= _height) {
    _overHeader = local.x <= _header->width() && local.y <= _header->height();
    // The handle exists only for resizable windows, so the flag must be tested before it is used.
    if (_resizable) _overHandle = local.x >= _width - _handle->width() && local.y >= _height - _handle->height();
  } else {
    _overHeader = _overHandle = false;
  }
}

void Window::onMouseDown(Event& event) {
  auto& e = static_cast<MouseEvent&>(event);
  platform::Point local = globalToLocal(platform::Point(e.stageX, e.stageY));
  // Relies on the flags left by the latest mouse move; the header wins if both are set.
  if (_overHeader) {
    putOnTop();
    _dragging = true;
    _drag = local;
  } else if (_overHandle) {
    putOnTop();
    _resizing = true;
    // Stores the distance to the corner: a press at 196 in a window 200 wide keeps 4, so moving to
    // 246 gives a width of 250.
    _drag = platform::Point(_width - local.x, _height - local.y);
  }
}

void Window::onMouseUp(Event&) { _dragging = _resizing = false; }

void Window::bound() {
  if (!_bounds) return;
  // With bounds from 0 to 400 and a width of 100, an x of 350 becomes 300. A width of 500 gives
  // -100, because the right limit is applied last.
  x = std::min(std::max(x, _bounds->left()), _bounds->right() - _width);
  y = std::min(std::max(y, _bounds->top()), _bounds->bottom() - _height);
}

void Window::updateSize() {
  // Truncates after clamping, because the limits may be fractional: a maximum of 100.5 gives 100.
  _width = static_cast<int32_t>(std::trunc(std::min(std::max(double(_width), minSize.x), maxSize.x)));
  _height = static_cast<int32_t>(std::trunc(std::min(std::max(double(_height), minSize.y), maxSize.y)));
  _header->scaleX = _width;
  _background->scaleX = _width;
  // The body fills what the header leaves: a height of 100 gives it 85 pixels, starting at y 15.
  _background->scaleY = _height - _header->height();
  _shadow->scaleX = _width;
  _shadow->y = _height;
  _title->setWidth(_width - 4);
  if (_resizable) {
    _handle->x = _width - _handle->width();
    _handle->y = _height - _handle->height();
  }
  if (_closeButton) {
    _closeButton->x = _width - _closeButton->width() - 3;
    _closeButton->y = 3;
  }
}
