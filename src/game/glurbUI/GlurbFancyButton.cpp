/*
 * Builds a menu button from layered sprites and can turn it into the doorway to the next screen.
 * construct stacks shadow, masked face, veil, outline and label in drawing order and leaves them
 * in the unselected look; from then on select and deselect switch that look through applyLook.
 * zoomThroughButton takes a snapshot of the camera's canvas, has drawHoleOnScreen cut the face's
 * shape out of it, and enlarges it over the next state until the hole fills the view.
 */
#include "game/glurbUI/GlurbFancyButton.h"

#include <cmath>

#include "core/Numbers.h"
#include "game/PlayerCursors.h"
#include "game/glurbUI/GlurbGraphicUtil.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmState.h"
#include "pebblemint/graphics/PmGraphic.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/math/PmRect.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"
#include "pebblemint/tweens/PmEase.h"
#include "pebblemint/tweens/PmTween.h"
#include "pebblemint/util/PmSpriteUtil.h"
#include "platform/display/BitmapData.h"
#include "platform/geom/Matrix.h"

PM_CLASS_DEF(GlurbFancyButton, GlurbInteractable, "glurbUI.GlurbFancyButton")

namespace {
// In the order x1, y1, x2, y2: the tiled middle is a single column (15 to 16) and a single row (11
// to 12), so any button size repeats without a visible seam.
const std::vector<int32_t> kSlices{15, 11, 16, 12};
}

void GlurbFancyButton::construct(const pm::Dynamic& image, int32_t x, int32_t y, const std::optional<std::string>& text,
                                 Action callback, int32_t width, int32_t height, GlurbButtonFillMode fillMode) {
  GlurbInteractable::construct(callback, nullptr, nullptr, callback);
  // A label wider than the button widens it, keeping it centred where it would have been.
  auto measure = GlurbUI::makeLocTextLarge(0, 0, 0, text.value_or(""));
  const double labelWidth = measure->get_textSpriteWidth();
  measure->destroy();
  // Four pixels of room on each side of the label. A label of 100 on a button of 80 gives a width
  // of 108, and x moves left by 14, half the growth.
  if (labelWidth + 8 > width) {
    const int32_t wider = pm::toInt32(labelWidth + 8);
    x -= pm::toInt32((wider - width) * 0.5);
    width = wider;
  }
  const platform::Rectangle size(0, 0, width, height);
  auto mask = pm::make<GlurbUI9SliceSprite>(0, 0, MASK, size, kSlices);

  pm::Ref<PmGraphic> face = PmG::bitmap->add(image);
  // Only a face narrower than the button is filled out; a wider one goes to the mask at its own
  // size and the clip rectangle bounds what shows.
  if (face && face->width < width) {
    switch (fillMode.kind) {
      case GlurbButtonFillMode::Kind::Repeat: face = GlurbGraphicUtil::tileFull(width, face.get()); break;
      case GlurbButtonFillMode::Kind::Stretch: face = GlurbGraphicUtil::stretch(width, face.get()); break;
      case GlurbButtonFillMode::Kind::RepeatEnd: face = GlurbGraphicUtil::tileExtend(width, face.get(), fillMode.a); break;
      case GlurbButtonFillMode::Kind::RepeatEdges:
        face = GlurbGraphicUtil::tileFromCenter(width, face.get(), fillMode.a, fillMode.b);
        break;
    }
  }
  _graphic = pm::make<PmSprite>(0, 0);
  if (face && mask->get_pixels()) PmSpriteUtil::alphaMask(_graphic.get(), face->bitmap, mask->get_pixels());
  _graphic->set_clipRect(PmRect::get(0, 0, width, height));
  // The same tint applyLook(false) sets, so a new button looks unselected before any deselect
  // call.
  _graphic->set_color(PmColor(0x808080));

  _dropShadow = mask->clone();
  _dropShadow->setPosition(1, 2);
  _dropShadow->set_color(PmColor(0xFF000000u));
  _dropShadow->set_alpha(0.235);
  add(_dropShadow);
  add(_graphic);
  _fadeOverlay = mask->clone();
  _fadeOverlay->set_alpha(0.33);
  _fadeOverlay->setPosition(0, 0);
  add(_fadeOverlay);
  _border = pm::make<GlurbUI9SliceSprite>(0, 0, BORDER, size, kSlices);
  _border->set_visible(false);
  add(_border);
  if (text) {
    _text = GlurbUI::makeLocTextLarge(-1, pm::toInt32(height * 0.5 - 12), width, *text);
    _text->set_alignment("center");
    _text->setBorderStyle(PmTextBorderStyle::SHADOW, LABEL_SHADOW, 1, 1);
    _text->set_alpha(UNSELECTED_LABEL_ALPHA);
    add(_text);
  }
  // The mask was only a pattern: the face has been cut and both clones taken, so it can go now.
  mask->destroy();
  setPosition(x, y);
}

void GlurbFancyButton::applyLook(bool selected) {
  // The parts are tested because a button without text has no label and destroy clears them all.
  if (_graphic) _graphic->set_color(PmColor(selected ? 0xFFFFFF : 0x808080));
  if (_fadeOverlay) _fadeOverlay->set_visible(!selected);
  if (_border) _border->set_visible(selected);
  if (_text) _text->set_alpha(selected ? 1 : UNSELECTED_LABEL_ALPHA);
}

void GlurbFancyButton::select() {
  GlurbInteractable::select();
  applyLook(true);
}

void GlurbFancyButton::deselect() {
  GlurbInteractable::deselect();
  applyLook(false);
}

void GlurbFancyButton::destroy() {
  GlurbInteractable::destroy();
  _graphic = nullptr;
  _fadeOverlay = nullptr;
  _dropShadow = nullptr;
  _border = nullptr;
  _text = nullptr;
}

void GlurbFancyButton::drawHoleOnScreen(platform::BitmapData& screen) {
  auto face = _graphic ? _graphic->get_pixels() : nullptr;
  const int32_t bx = pm::toInt32(x), by = pm::toInt32(y);
  // Any pixel with some alpha, even 1 of 255, becomes fully transparent, so the hole has the
  // face's rounded outline and not its rectangle.
  if (face)
    for (int32_t py = 0; py < face->height(); ++py)
      for (int32_t px = 0; px < face->width(); ++px)
        if ((face->getPixel32(px, py) >> 24) != 0) screen.setPixel32(px + bx, py + by, 0);
  if (auto outline = _border ? _border->get_pixels() : nullptr) {
    platform::Matrix m;
    m.translate(x, y);
    screen.draw(*outline, &m);
  }
}

void GlurbFancyButton::zoomThroughButton(const pm::Ref<PmState>& nextState) {
  pm::Ref<PmState> current(PmG::get_state());
  if (!current || !nextState) return;
  auto snapshot = platform::BitmapData::create(PmG::width, PmG::height);
  if (PmG::camera && PmG::camera->canvas) snapshot->draw(*PmG::camera->canvas);
  drawHoleOnScreen(*snapshot);
  auto overlay = pm::make<PmSprite>(0, 0);
  overlay->loadGraphic(pm::Dynamic(snapshot));
  // The players' cursors stay behind on the old screen (they are in the snapshot).
  if (GlurbInteractable::CursorMode && PlayerCursors::Cursors)
    current->remove(pm::Ref<PmBasic>(PlayerCursors::Cursors));
  // The next state goes in below the overlay, so it is drawn first and shows only through the
  // hole.
  current->add(nextState);
  current->add(overlay);
  PmTween::num(1, 8, 0.6, PmTweenOptions(PmEase::quadIn), [overlay](double v) { overlay->scale->set(v, v); });
  const double cx = x + get_width() * 0.5, cy = y + get_height() * 0.5;
  // The 8 is the final scale of the tween above. On a screen 400 wide, a button centred at 100 is
  // 100 left of the middle; enlarging makes that 800, and a shift of 800 brings it to the middle.
  // Both tweens need the same duration and ease to stay in step.
  const double tx = (PmG::width * 0.5 - cx) * 8, ty = (PmG::height * 0.5 - cy) * 8;
  PmTweenOptions move(PmEase::quadIn, [current, nextState](PmTween*) {
    pm::Ref<PmState> from = current, next = nextState;
    // The next state is still a child of the old one here. Detaching it waits for postDraw, so it
    // remains in place for the draw, and it must be detached so that the old state no longer holds
    // it.
    PmG::signals->postDraw->addOnce([from, next] {
      from->remove(pm::Ref<PmBasic>(next));
      next->clear();
    });
    PmG::switchState(next);
  });
  PmTween::num(0, 1, 0.6, move, [overlay, tx, ty](double v) { overlay->setPosition(tx * v, ty * v); });
}
