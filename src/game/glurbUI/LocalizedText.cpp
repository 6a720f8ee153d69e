#include "game/glurbUI/LocalizedText.h"

#include <cmath>
#include <string>
#include <vector>

#include "core/Numbers.h"
#include "core/Utf8.h"
#include "core/Trace.h"
#include "core/Utf8.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/text/PmBitmapFont.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/text/PmText.h"

PM_CLASS_DEF(LocalizedText, PmTypedSpriteGroup, "glurbUI.LocalizedText", PM_PROP(text, get_text, set_text))

void LocalizedText::construct(double x, double y) {
  PmTypedSpriteGroup::construct(x, y, 0);
  baseScale = PmPoint::get(1, 1);
}

void LocalizedText::destroy() {
  if (baseScale) baseScale->put();
  baseScale = nullptr;
  PmTypedSpriteGroup::destroy();
  pebblemintText = nullptr;
  bitmapText = nullptr;
}

pm::Ref<LocalizedText> LocalizedText::createPebblemintText(double x, double y, double width, const std::string& text,
                                                           double size, const std::string& font) {
  auto t = pm::make<LocalizedText>(x, y);
  // Made at the origin: adding it to the group places it at the group's position.
  auto sprite = pm::make<PmText>(0, 0, width, text, size);
  sprite->set_font(font);
  t->setPebblemintText(sprite);
  t->set_text(text);
  return t;
}

pm::Ref<LocalizedText> LocalizedText::createBitmapText(double x, double y, int32_t width, const std::string& text,
                                                       const pm::Ref<PmBitmapFont>& font) {
  auto t = pm::make<LocalizedText>(x, y);
  auto sprite = pm::make<PmBitmapText>(font);
  sprite->set_fieldWidth(width);
  if (width != 0) sprite->set_autoSize(false);
  sprite->set_text(text);
  t->setBitmapText(sprite);
  t->set_text(text);
  return t;
}

namespace {
void takeOut(LocalizedText* group, PmSprite* sprite) {
  if (!sprite || !sprite->alive) return;
  pm::Ref<PmSprite> keep(sprite);
  group->remove(keep, true);
  sprite->kill();
}
}  // namespace

void LocalizedText::setPebblemintText(const pm::Ref<PmText>& t) {
  takeOut(this, pebblemintText.get());
  takeOut(this, bitmapText.get());
  pebblemintText = t;
  add(pm::Ref<PmSprite>(t));
  bitmapMode = false;
}

void LocalizedText::setBitmapText(const pm::Ref<PmBitmapText>& t) {
  takeOut(this, pebblemintText.get());
  takeOut(this, bitmapText.get());
  bitmapText = t;
  add(pm::Ref<PmSprite>(t));
  bitmapMode = true;
}

PmSprite* LocalizedText::getSprite() const {
  return bitmapMode ? static_cast<PmSprite*>(bitmapText.get()) : static_cast<PmSprite*>(pebblemintText.get());
}

double LocalizedText::get_textSpriteWidth() {
  PmSprite* s = getSprite();
  return s ? s->get_width() : 0;
}

double LocalizedText::oneLineWidth() {
  if (bitmapMode && bitmapText) {
    bitmapText->set_wordWrap(false);
    bitmapText->get_width();  // lays the lines out anew
    return bitmapText->get_textWidth();
  }
  if (!bitmapMode && pebblemintText && pebblemintText->textField) {
    pebblemintText->set_wordWrap(false);
    return pebblemintText->textField->textWidth();
  }
  return 0;
}

void LocalizedText::set_wordWrap(bool value) {
  if (bitmapMode && bitmapText) bitmapText->set_wordWrap(value);
  else if (!bitmapMode && pebblemintText) pebblemintText->set_wordWrap(value);
}

double LocalizedText::linesHeight() {
  if (bitmapMode && bitmapText) {
    bitmapText->get_width();  // lays the lines out anew
    return bitmapText->get_textHeight();
  }
  if (!bitmapMode && pebblemintText && pebblemintText->textField) return pebblemintText->textField->textHeight();
  return 0;
}

std::vector<std::string> LocalizedText::cutForms(const std::string& full) {
  std::vector<std::string> forms{full};
  // The trailing player numbers (" (2)", " (P2, P3)") always show.
  std::string base = full, suffix;
  const size_t open = full.rfind(" (");
  if (open != std::string::npos && full.size() > open + 3 && full.back() == ')') {
    base = full.substr(0, open);
    suffix = full.substr(open);
  }
  const std::string ellipsis = "...";  // three full stops: every bitmap font has them
  // Letters go from the middle: the start and the last two letters stay, which tell the default
  // names of several machines apart ("GlurbPlayerB", "GlurbPlayerC").
  const size_t length = pm::utf8Length(base);
  const size_t tail = length >= 6 ? 2 : 0;
  const std::string end = pm::utf8Substr(base, length - tail);
  for (size_t head = length - tail; head > 0; --head)
    forms.push_back(pm::utf8Substr(base, 0, head - 1) + ellipsis + end + suffix);
  return forms;
}

void LocalizedText::setCutToWidth(const std::string& full, double room) {
  for (const std::string& form : cutForms(full)) {
    set_text(form);
    if (oneLineWidth() <= room) return;
  }
}

const std::string& LocalizedText::set_text(const std::string& value) {
  text = value;
  if (bitmapMode && bitmapText) bitmapText->set_text(value);
  else if (!bitmapMode && pebblemintText) pebblemintText->set_text(value);
  return text;
}

const std::string& LocalizedText::set_alignment(const std::string& value) {
  alignment = value;
  if (bitmapMode && bitmapText) bitmapText->set_alignment(value);
  else if (!bitmapMode && pebblemintText) pebblemintText->set_alignment(value);
  return alignment;
}

uint32_t LocalizedText::set_textColor(uint32_t value) {
  textColor = value;
  if (bitmapMode && bitmapText) {
    bitmapText->set_textColor(PmColor(value));
    bitmapText->set_useTextColor(true);
  } else if (!bitmapMode && pebblemintText) {
    pebblemintText->set_color(PmColor(value));
  }
  return textColor;
}

double LocalizedText::set_fieldWidth(double value) {
  if (bitmapMode && bitmapText) {
    bitmapText->set_autoSize(false);
    fieldWidth = bitmapText->set_fieldWidth(pm::toInt32(value));
  } else if (!bitmapMode && pebblemintText) {
    pebblemintText->set_autoSize(false);
    fieldWidth = pebblemintText->set_fieldWidth(value);
  }
  return fieldWidth;
}

double LocalizedText::set_yOffset(double value) {
  yOffset = value;
  if (PmSprite* s = getSprite()) s->set_y(y + value);
  return yOffset;
}

void LocalizedText::setTextScale(double sx, double sy) {
  baseScale->set(sx, sy);
  if (PmSprite* s = getSprite()) s->scale->set(sx, sy);
}

void LocalizedText::setBorderStyle(PmTextBorderStyle style, uint32_t color, double size, double quality) {
  if (bitmapMode && bitmapText) {
    bitmapText->setBorderStyle(style, PmColor(color), size, quality);
  } else if (!bitmapMode && pebblemintText) {
    pebblemintText->setBorderStyle(style, PmColor(color), size, quality);
  }
}

void LocalizedText::jiggle(double amount) { jiggleInertia = std::max(jiggleInertia, amount); }

bool LocalizedText::isOverflowing() {
  double line = 0, frame = 0;
  if (bitmapMode && bitmapText) {
    draw();
    line = bitmapText->font ? bitmapText->font->lineHeight : 0;
    frame = bitmapText->frameHeight;
  } else if (pebblemintText) {
    line = pebblemintText->get_size();
    frame = pebblemintText->frameHeight;
  }
  PM_TRACE("line " + pm::formatFloat(line) + " frame " + pm::formatFloat(frame));
  return 2 * line <= frame;
}

void LocalizedText::update(double elapsed) {
  if (PmSprite* s = getSprite()) {
    double v = jiggleInertia - jiggleDecay * elapsed;
    jiggleInertia = v < 0 ? 0 : v;
    if (jiggleInertia == 0) {
      s->scale->set(baseScale->x, baseScale->y);
    } else {
      const double i = jiggleInertia;
      const double p = std::fmod(i, jiggleFreq);
      const double t = std::abs(p / jiggleFreq * 4 - 2) - 1;
      s->scale->set((1 + jiggleX * t * i) * baseScale->x, (1 - jiggleY * t * i) * baseScale->y);
    }
  }
  PmTypedSpriteGroup::update(elapsed);
}
