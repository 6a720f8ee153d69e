#include "game/glurbUI/LocalizedText.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "core/Numbers.h"
#include "core/Trace.h"
#include "core/Utf8.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/text/PmBitmapFont.h"
#include "pebblemint/text/PmBitmapText.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/util/PmStringUtil.h"
#include "platform/display/BitmapData.h"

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
// A line's trailing spaces go, as the text layers leave them out.
std::string withoutTrailingSpaces(std::string line) {
  while (!line.empty() && (line.back() == ' ' || line.back() == '\t' || line.back() == '\r')) line.pop_back();
  return line;
}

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
    if (bitmapText->get_autoSize()) return bitmapText->get_textWidth();
    // A field of fixed width cuts the line it lays out: the whole line is measured (each line of a
    // text with line breaks, its trailing spaces left out as the layout leaves them).
    int32_t widest = 0;
    for (const std::string& line : PmStringUtil::split(text, '\n'))
      widest = std::max(widest, bitmapText->getStringWidth(withoutTrailingSpaces(line)));
    return widest;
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

int32_t LocalizedText::inkTop() {
  PmSprite* sprite = getSprite();
  pm::Ref<platform::BitmapData> pixels;
  if (bitmapMode && bitmapText) {
    bitmapText->drawFrame();
    pixels = bitmapText->textBitmap;
  } else if (!bitmapMode && pebblemintText) {
    pebblemintText->draw();
    pixels = pebblemintText->get_pixels();
  }
  if (!sprite || !pixels) return -1;
  for (int32_t row = 0; row < pixels->height(); ++row)
    for (int32_t column = 0; column < pixels->width(); ++column)
      if (pixels->getPixel32(column, row) >> 24) return row + pm::toInt32(sprite->y - y);
  return -1;
}

namespace {

// A text split for cutting: the part whose characters go (its characters' byte offsets), how many
// of its last characters stay, and what stays after it.
struct CutText {
  std::string base, suffix;
  std::vector<size_t> starts;  // where each character of `base` starts, its size last
  size_t tail = 0;

  CutText(const std::string& full, LocalizedText::CutAt at, bool numbers) : base(full) {
    const bool middle = at == LocalizedText::CutAt::Middle;
    // The trailing player numbers (" (2)", " (P2, P3)") of a name cut in its middle.
    const size_t open = full.rfind(" (");
    if (middle && numbers && open != std::string::npos && full.size() > open + 3 && full.back() == ')') {
      base = full.substr(0, open);
      suffix = full.substr(open);
    }
    starts = pm::utf8CharacterStarts(base);
    const size_t length = characters();
    // The last two letters stay, which tell the default names of several machines apart
    // ("GlurbPlayerB", "GlurbPlayerC").
    tail = middle && length >= 6 ? 2 : 0;
  }
  size_t characters() const { return starts.size() - 1; }
  // The most characters of the start a cut keeps: at least one character goes.
  size_t most() const { return characters() > tail ? characters() - tail - 1 : 0; }
  std::string form(size_t keep) const {
    const std::string head = withoutTrailingSpaces(base.substr(0, starts[std::min(keep, most())]));
    return head + "..." + base.substr(starts[characters() - tail]) + suffix;  // every bitmap font has "."
  }
};

// Whether the text sprite lays out all of its one line: a bitmap text's fixed field cuts a line
// whose letters' advances (the last one's too) pass its width, which its measured width (the last
// letter's picture) may not show.
bool fieldShowsWholeLine(LocalizedText& face) {
  PmBitmapText* bitmap = face.bitmapMode ? face.bitmapText.get() : nullptr;
  if (!bitmap || bitmap->get_autoSize()) return true;
  bitmap->get_width();  // lays the lines out
  // The line as the font draws it: accents composed, a letter it lacks as the mark.
  const std::string line = pm::utf8Encode(bitmap->lettersToDraw(pm::utf8Decode(withoutTrailingSpaces(face.text))));
  return bitmap->_lines.size() <= 1 && (bitmap->_lines.empty() ? line.empty() : bitmap->_lines[0] == line);
}

}  // namespace

std::string LocalizedText::cutForm(const std::string& full, size_t keep, CutAt at) {
  return CutText(full, at, true).form(keep);
}

bool LocalizedText::setCutToWidth(const std::string& text, double room, CutAt at) {
  // One line: a line break (a stage file may hold one) reads as a space.
  std::string full = text;
  std::replace_if(full.begin(), full.end(), [](char c) { return c == '\n' || c == '\r' || c == '\t'; }, ' ');
  // A text of more characters than the room has pixels is never laid out whole: a stage file's name
  // may run to many kilobytes.
  const auto fits = [&](const std::string& shown) {
    if (static_cast<double>(pm::utf8CharacterStarts(shown).size() - 1) > room) return false;
    set_text(shown);
    return oneLineWidth() <= room && fieldShowsWholeLine(*this);
  };
  if (fits(full)) return true;
  // The player numbers stay where a cut leaves room for them.
  for (bool numbers : {true, false}) {
    const CutText cut(full, at, numbers);
    if (!fits(cut.form(0))) continue;
    // The most characters kept that fit (the width grows with them).
    size_t low = 0, high = std::min(cut.most(), static_cast<size_t>(std::max(0.0, room)));
    while (low < high) {
      const size_t mid = low + (high - low + 1) / 2;
      if (fits(cut.form(mid))) low = mid;
      else high = mid - 1;
    }
    set_text(cut.form(low));
    oneLineWidth();
    return false;
  }
  // Not even an ellipsis and the last letters fit: as short as a cut gets.
  set_text(CutText(full, at, false).form(0));
  oneLineWidth();
  return false;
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
