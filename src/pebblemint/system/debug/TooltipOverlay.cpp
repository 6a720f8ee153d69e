/*
 * Shows a text box beside the pointer while its owner is hovered. Construction builds the pieces,
 * sizes and hides them, and then listens on the owner, whose events reach handleMouseEvents; that
 * sets a position before setVisible raises the box and pulls it onto the stage. Sizing needs the
 * pieces, so it must not follow destroy.
 */
#include "pebblemint/system/debug/TooltipOverlay.h"

#include <cmath>

#include "pebblemint/system/debug/DebuggerUtil.h"
#include "pebblemint/util/PmDestroyUtil.h"
#include "platform/app/Lib.h"
#include "platform/display/Stage.h"

using platform::MouseEvent;

PM_CLASS_DEF(TooltipOverlay, platform::Sprite, "pebblemint.system.debug.TooltipOverlay")

void TooltipOverlay::construct(const pm::Ref<platform::Sprite>& ownerArg, const std::string& text, double width,
                               double height) {
  platform::Sprite::construct();
  owner = ownerArg;
  maxSize = platform::Point(width, height);
  _shadow = DebuggerUtil::solidBitmap(1, 2, 0xFF000000);
  _background = DebuggerUtil::solidBitmap(1, 1, BG_COLOR);
  _text = DebuggerUtil::createTextField(2, 1);
  _text->alpha = TEXT_ALPHA;
  _text->setText(text);
  _text->setWordWrap(true);
  addChild(*_shadow);
  addChild(*_background);
  addChild(*_text);
  updateSize();
  setVisible(false);
  if (owner) {
    owner->addEventListener(MouseEvent::MOUSE_OVER, pm::bind(this, &TooltipOverlay::handleMouseEvents));
    owner->addEventListener(MouseEvent::MOUSE_OUT, pm::bind(this, &TooltipOverlay::handleMouseEvents));
  }
}

void TooltipOverlay::resize(double width, double height) {
  maxSize = platform::Point(std::trunc(std::fabs(width)), std::trunc(std::fabs(height)));
  updateSize();
}

void TooltipOverlay::reposition(double px, double py) {
  x = px;
  y = py;
  ensureOnScreen();
}

void TooltipOverlay::setVisible(bool value) {
  visible = value;
  if (value) {
    putOnTop();
    ensureOnScreen();
  }
}

void TooltipOverlay::putOnTop() {
  // Adding a child that is already there moves it to the end of the display list, which draws it
  // last.
  if (parent()) parent()->addChild(*this);
}

void TooltipOverlay::updateSize() {
  // Each axis is chosen on its own: a maxSize of 120 by 0 gives a width of 128 and a height of the
  // text's height plus 8.
  _width = static_cast<int32_t>(std::trunc(maxSize.x > 0 ? maxSize.x : _text->textWidth())) + 8;
  _height = static_cast<int32_t>(std::trunc(maxSize.y > 0 ? maxSize.y : _text->textHeight())) + 8;
  _background->scaleX = _width;
  _background->scaleY = _height;
  _shadow->scaleX = _width;
  _shadow->y = _height;
  _text->setWidth(_width);
}

void TooltipOverlay::ensureOnScreen() {
  if (x < 0) x = 0;
  if (y < 0) y = 0;
  platform::Stage* s = stage() ? stage() : platform::Lib::stage();
  if (!s) return;
  double w = width(), h = height();
  // Puts the far edge exactly on the stage's edge: at x 750 with width 100 on an 800 stage, x
  // drops by 50 to 700. A box wider than the stage ends at a negative x.
  if (x + w >= s->stageWidth()) x -= x + w - s->stageWidth();
  if (y + h >= s->stageHeight()) y -= y + h - s->stageHeight();
}

void TooltipOverlay::handleMouseEvents(platform::Event& event) {
  auto& e = static_cast<MouseEvent&>(event);
  if (e.type == MouseEvent::MOUSE_OVER) {
    // A repeated enter event must not move a box that is already showing.
    if (visible) return;
    x = e.stageX + MARGIN_X;
    y = e.stageY + MARGIN_Y;
    setVisible(true);
  } else if (e.type == MouseEvent::MOUSE_OUT) {
    setVisible(false);
  }
}

void TooltipOverlay::destroy() {
  // Removing the listeners may drop the last references to this box, so one is held until the
  // method returns.
  auto guard = pm::self(this);
  PmDestroyUtil::removeChild(this, _shadow.get());
  PmDestroyUtil::removeChild(this, _background.get());
  PmDestroyUtil::removeChild(this, _text.get());
  _shadow = _background = nullptr;
  _text = nullptr;
  maxSize = platform::Point(0, 0);
  if (owner) {
    owner->removeEventListener(MouseEvent::MOUSE_OVER, pm::bind(this, &TooltipOverlay::handleMouseEvents));
    owner->removeEventListener(MouseEvent::MOUSE_OUT, pm::bind(this, &TooltipOverlay::handleMouseEvents));
  }
  owner = nullptr;
}
