/*
 * Lays out text with a PmBitmapFont and draws it as glyph quads or into framePixels. Setters only
 * store values and raise flags; checkPendingChanges later runs up to three stages: updateText
 * breaks the text into _lines, updateTextBitmap places the glyphs, and updatePixels makes the
 * border and text copies. With useTiles the placed glyphs travel through textData into
 * borderDrawData and textDrawData, which draw() sends to the cameras; without it they are painted
 * into textBitmap and copied to framePixels. Both ways share the same flags, and nothing is laid
 * out without a font.
 */
#include "pebblemint/text/PmBitmapText.h"

#include <algorithm>
#include <cmath>

#include "core/LineBreak.h"
#include "core/Numbers.h"
#include "core/Property.h"
#include "core/MissingLetters.h"
#include "core/Utf8.h"
#include "pebblemint/PmCamera.h"
#include "pebblemint/PmG.h"
#include "pebblemint/graphics/tile/PmDrawTilesItem.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/frontEnds/BitmapFrontEnd.h"
#include "pebblemint/text/PmTextAlign.h"
#include "pebblemint/util/PmColorTransformUtil.h"
#include "pebblemint/util/PmDestroyUtil.h"

PM_CLASS_DEF(PmBitmapText, PmSprite, "pebblemint.text.PmBitmapText", PM_PROP(text, get_text, set_text),
             PM_PROP(alignment, get_alignment, set_alignment),
             PM_PROP(fieldWidth, get_fieldWidth, set_fieldWidth),
             PM_PROP(letterSpacing, get_letterSpacing, set_letterSpacing),
             PM_PROP(lineSpacing, get_lineSpacing, set_lineSpacing),
             PM_PROP(padding, get_padding, set_padding), PM_PROP(autoSize, get_autoSize, set_autoSize),
             PM_PROP(wordWrap, get_wordWrap, set_wordWrap),
             PM_PROP(wrapByWord, get_wrapByWord, set_wrapByWord),
             PM_PROP(multiLine, get_multiLine, set_multiLine),
             PM_PROP(autoUpperCase, get_autoUpperCase, set_autoUpperCase),
             PM_PROP(numSpacesInTab, get_numSpacesInTab, set_numSpacesInTab),
             PM_PROP(borderSize, get_borderSize, set_borderSize),
             PM_PROP(borderQuality, get_borderQuality, set_borderQuality),
             PM_PROP(textColor, get_textColorValue, set_textColorValue),
             PM_PROP(borderColor, get_borderColorValue, set_borderColorValue),
             PM_PROP(useTextColor, get_useTextColor, set_useTextColor),
             PM_PROP(background, get_background, set_background), PM_PROP_RO(textWidth, get_textWidth),
             PM_PROP_RO(textHeight, get_textHeight), PM_PROP_RO(lineHeight, get_lineHeight),
             PM_PROP_RO(numLines, get_numLines))

void PmBitmapText::construct(pm::Ref<PmBitmapFont> f) {
  PmSprite::construct();
  set_fieldWidth(2);
  width = 2;
  set_alpha(1);
  set_font(f ? f : PmBitmapFont::getDefaultFont());
  shadowOffset = PmPoint::get(1, 1);
  textData.clear();
  textDrawData.clear();
  borderDrawData.clear();
}

void PmBitmapText::destroy() {
  // Without a font checkPendingChanges and draw return at once, so no layout can start while the
  // rest is taken down.
  set_font(nullptr);
  set_text("");
  _lines.clear();
  _linesWidth.clear();
  shadowOffset = PmDestroyUtil::put(shadowOffset);
  if (textBitmap) textBitmap->dispose();
  textBitmap = nullptr;
  textData.clear();
  textDrawData.clear();
  borderDrawData.clear();
  PmSprite::destroy();
}

// Setters ---------------------------------------------------------------------------------------

const std::string& PmBitmapText::set_text(const std::string& value) {
  if (value != text) {
    text = value;
    pendingTextChange = true;
  }
  return text;
}

const pm::Ref<PmBitmapFont>& PmBitmapText::set_font(const pm::Ref<PmBitmapFont>& value) {
  if (value != font) {
    font = value;
    pendingTextChange = true;
  }
  return font;
}

namespace {
// Tells whether the value really changed, so that assigning the same value again costs no new
// layout.
template <class T>
bool store(T& field, const T& value) {
  if (field == value) return false;
  field = value;
  return true;
}
}  // namespace

// This setter and those down to set_fieldWidth affect line content or breaks and restart from the
// text. From set_alignment on, finished lines are only placed or bordered anew, so work starts at
// the second stage.
int32_t PmBitmapText::set_letterSpacing(int32_t v) {
  if (store(letterSpacing, v)) pendingTextChange = true;
  return v;
}
int32_t PmBitmapText::set_padding(int32_t v) {
  if (store(padding, v)) pendingTextChange = true;
  return v;
}
bool PmBitmapText::set_autoUpperCase(bool v) {
  if (store(autoUpperCase, v)) pendingTextChange = true;
  return v;
}
bool PmBitmapText::set_wordWrap(bool v) {
  if (store(wordWrap, v)) pendingTextChange = true;
  return v;
}
bool PmBitmapText::set_wrapByWord(bool v) {
  if (store(wrapByWord, v)) pendingTextChange = true;
  return v;
}
bool PmBitmapText::set_autoSize(bool v) {
  if (store(autoSize, v)) pendingTextChange = true;
  return v;
}
bool PmBitmapText::set_multiLine(bool v) {
  if (store(multiLine, v)) pendingTextChange = true;
  return v;
}
int32_t PmBitmapText::set_numSpacesInTab(int32_t v) {
  if (v > 0 && store(numSpacesInTab, v)) pendingTextChange = true;
  return v;
}
int32_t PmBitmapText::set_fieldWidth(int32_t v) {
  if (v <= 0) v = 1;
  if (store(_fieldWidth, v)) pendingTextChange = true;
  return v;
}
const std::string& PmBitmapText::set_alignment(const std::string& v) {
  if (store(alignment, v)) pendingTextBitmapChange = true;
  return alignment;
}
int32_t PmBitmapText::set_lineSpacing(int32_t v) {
  if (store(lineSpacing, v)) pendingTextBitmapChange = true;
  return v;
}
PmTextBorderStyle PmBitmapText::set_borderStyle(PmTextBorderStyle v) {
  if (store(borderStyle, v)) pendingTextBitmapChange = true;
  return v;
}
double PmBitmapText::set_borderSize(double v) {
  // Without a border style the size draws nothing and is only stored; choosing a style later
  // raises the flag.
  if (store(borderSize, v) && borderStyle != PmTextBorderStyle::NONE) pendingTextBitmapChange = true;
  return v;
}
double PmBitmapText::set_borderQuality(double v) {
  v = v < 0 ? 0 : (v > 1 ? 1 : v);
  if (store(borderQuality, v) && borderStyle != PmTextBorderStyle::NONE) pendingTextBitmapChange = true;
  return v;
}

// Neither this nor set_color raises a flag: draw() multiplies both in, so lines and quad lists
// stay valid.
double PmBitmapText::set_alpha(double value) {
  return PmSprite::set_alpha(value);
}
PmColor PmBitmapText::set_color(PmColor value) {
  return PmSprite::set_color(value);
}

PmBitmapText* PmBitmapText::setBorderStyle(PmTextBorderStyle style, PmColor c, double size, double quality) {
  set_borderStyle(style);
  set_borderColor(c);
  set_borderSize(size);
  set_borderQuality(quality);
  if (style == PmTextBorderStyle::SHADOW && shadowOffset) shadowOffset->set(borderSize, borderSize);
  // Raised in any case, because the shadow offset may have been rewritten above, which no setter
  // notices.
  pendingTextBitmapChange = true;
  return this;
}

// Getters ---------------------------------------------------------------------------------------

int32_t PmBitmapText::get_fieldWidth() {
  return autoSize ? get_textWidth() : _fieldWidth;
}

// Also fills _linesWidth, which updateTextBitmap needs for alignment. It measures the lines of the
// last layout, so a text change still pending is not counted.
int32_t PmBitmapText::get_textWidth() {
  _linesWidth.assign(_lines.size(), 0);
  int32_t widest = 0;
  for (size_t i = 0; i < _lines.size(); ++i) {
    _linesWidth[i] = getLineWidth(static_cast<int32_t>(i));
    widest = std::max(widest, _linesWidth[i]);
  }
  return widest;
}

int32_t PmBitmapText::get_textHeight() {
  // Spacing lies only between lines: 3 lines of height 10 with spacing 2 take 12 * 3 - 2 = 34.
  return (get_lineHeight() + lineSpacing) * get_numLines() - lineSpacing;
}

double PmBitmapText::get_width() {
  if (font) checkPendingChanges(true);
  return width;
}

double PmBitmapText::get_height() {
  if (font) checkPendingChanges(true);
  return height;
}

// Measuring -------------------------------------------------------------------------------------

int32_t PmBitmapText::charWidth(char32_t c) const {
  // Space and tab are handled first because the font may hold no glyph for them. The font must not
  // be null here.
  if (c == static_cast<char32_t>(PmBitmapFont::SPACE_CODE)) return font->spaceWidth;
  if (c == static_cast<char32_t>(PmBitmapFont::TAB_CODE)) return font->spaceWidth * numSpacesInTab;
  return font->getCharAdvance(static_cast<int32_t>(c));
}

int32_t PmBitmapText::stringWidth(const std::u32string& s) const {
  if (!font) return 0;
  double w = font->minOffsetX;
  for (size_t i = 0; i < s.size(); ++i) {
    char32_t c = s[i];
    if (c == U' ' || c == U'\t') {
      w += charWidth(c);
    } else if (PmFrame* glyph = font->getCharFrame(static_cast<int32_t>(c))) {
      // The last glyph counts its picture width instead of its advance, since no letter follows
      // it. Two letters with advance 6, picture width 5 and letterSpacing 1 give 6 + 1 + 5 + 1,
      // less the final 1: 12, plus minOffsetX.
      w += i + 1 == s.size() ? std::trunc(glyph->sourceSize ? glyph->sourceSize->x : 0) : charWidth(c);
    }
    // A character without a glyph takes the spacing too, just as placeLine moves its pen for it.
    w += letterSpacing;
  }
  if (!s.empty()) w -= letterSpacing;
  return pm::toInt32(w);
}

int32_t PmBitmapText::getStringWidth(const std::string& s) {
  return stringWidth(lettersToDraw(pm::utf8Decode(s)));
}

std::u32string PmBitmapText::lettersToDraw(const std::u32string& text) const {
  if (!font) return text;
  std::u32string drawn = pm::lettersToDraw(
      text, [this](size_t, char32_t c) { return font->getCharFrame(static_cast<int32_t>(c)) != nullptr; });
  // Zero code points are removed so that they cost no letter spacing.
  std::erase(drawn, U'\0');
  return drawn;
}

int32_t PmBitmapText::lettersWithoutGlyph() {
  get_width();  // lays the lines out
  int32_t missing = 0;
  if (!font) return missing;
  for (const auto& line : _lines)
    for (char32_t c : pm::utf8Decode(line))
      if (!pm::drawnWithoutGlyph(c) && !font->getCharFrame(static_cast<int32_t>(c))) ++missing;
  return missing;
}

int32_t PmBitmapText::getLineWidth(int32_t index) {
  if (index < 0 || index >= get_numLines()) return 0;
  return getStringWidth(_lines[static_cast<size_t>(index)]);
}

// Layout ----------------------------------------------------------------------------------------

void PmBitmapText::checkPendingChanges(bool useTiles) {
  if (!font) return;
  // Each stage reads what the one before wrote, so each raises the flag of the next. A run clears
  // the flags for both kinds of output while refreshing only the one asked for; whoever needs the
  // other must raise a flag again, as drawFrame does.
  if (pendingTextChange) {
    updateText();
    pendingTextBitmapChange = true;
  }
  if (pendingTextBitmapChange) {
    updateTextBitmap(useTiles);
    pendingPixelsChange = true;
  }
  if (pendingPixelsChange) updatePixels(useTiles);
}

namespace {
bool isTrailingSpace(char32_t c) {
  // Codes 9 to 13 include the carriage return, so one left before a line feed goes with the
  // trailing blanks.
  return c == U' ' || (c >= 9 && c <= 13);
}
bool isBlank(char32_t c) {
  return c == U' ' || c == U'\t';
}
}  // namespace

void PmBitmapText::updateText() {
  std::u32string all = pm::utf8Decode(text);
  // Changes only ASCII a to z, and does so before the glyph test, so a font that has capitals
  // alone can still draw the text.
  if (autoUpperCase)
    for (char32_t& c : all)
      if (c >= U'a' && c <= U'z') c = c - U'a' + U'A';
  all = lettersToDraw(all);
  std::vector<std::u32string> lines(1);
  for (char32_t c : all) {
    if (c == U'\n')
      lines.emplace_back();
    else
      lines.back() += c;
  }
  if (!autoSize) lines = wordWrap ? wrap(lines) : cutLines(lines);
  // Comes after wrapping, so even a single long paragraph keeps just its first wrapped line.
  if (!multiLine && lines.size() > 1) lines.resize(1);
  _lines.clear();
  for (auto& line : lines) {
    while (!line.empty() && isTrailingSpace(line.back())) line.pop_back();
    _lines.push_back(pm::utf8Encode(line));
  }
  pendingTextChange = false;
  pendingTextBitmapChange = true;
}

// Paragraphs are wrapped one by one into a shared list. An empty one has no words and adds no
// line.
std::vector<std::u32string> PmBitmapText::wrap(const std::vector<std::u32string>& lines) {
  std::vector<std::u32string> out;
  for (const auto& line : lines) {
    auto words = splitLineIntoWords(line);
    if (wrapByWord)
      wrapLineByWord(words, out);
    else
      wrapLineByCharacter(words, out);
  }
  return out;
}

// Splits into words and runs of blanks, losing no character. A hyphen stays with the word before
// it and ends it, so a line may break after it: "a b-c  d" gives "a", " ", "b-", "c", the two
// blanks, "d".
std::vector<std::u32string> PmBitmapText::splitLineIntoWords(const std::u32string& line) {
  std::vector<std::u32string> words;
  std::u32string run;
  bool inWhite = false;
  for (char32_t c : line) {
    if (isBlank(c)) {
      if (!inWhite && !run.empty()) {
        words.push_back(run);
        run.clear();
      }
      run += c;
      inWhite = true;
    } else if (c == U'-') {
      // After blanks the hyphen becomes a word of its own. Runs must not mix blanks and letters,
      // because the wrappers judge a whole word by its first character.
      if (inWhite) {
        words.push_back(run);
        words.push_back(U"-");
        inWhite = false;
      } else {
        run += c;
        words.push_back(run);
      }
      run.clear();
    } else {
      if (inWhite && !run.empty()) {
        words.push_back(run);
        run.clear();
        inWhite = false;
      } else if (!run.empty() && pm::mayBreakBetween(run.back(), c)) {
        words.push_back(run);  // Chinese and Japanese break between characters
        run.clear();
      }
      run += c;
    }
  }
  if (!run.empty()) words.push_back(run);
  return words;
}

void PmBitmapText::wrapLineByWord(const std::vector<std::u32string>& words,
                                  std::vector<std::u32string>& out) {
  const int32_t x0 = font->minOffsetX;
  const int32_t available = _fieldWidth - 2 * padding;
  // The list already holds earlier paragraphs; this marks where the current one starts, so the
  // last-line step never takes from another.
  const size_t first = out.size();
  std::u32string line;
  int32_t lineWidth = x0;
  for (const auto& word : words) {
    int32_t wordWidth = 0;
    for (char32_t c : word) wordWidth += charWidth(c);
    wordWidth += letterSpacing * (static_cast<int32_t>(word.size()) - 1);
    bool white = !word.empty() && isBlank(word[0]);
    // With 50 available, letters and spaces 10 wide and no offsets or spacing, "aaa bbb" stands at
    // 40 after the space. Another 30 would make 70, so "aaa " is closed and "bbb" opens the next
    // line.
    if (lineWidth + wordWidth <= available) {
      line += word;
      lineWidth += wordWidth + letterSpacing;
    } else if (white) {
      // Blanks that do not fit end the line and are dropped, so the next line does not start with
      // them.
      out.push_back(line);
      line.clear();
      lineWidth = x0;
    } else {
      // A word wider than the field stays whole on its own line and runs over; the test avoids an
      // empty line before it.
      if (!line.empty()) out.push_back(line);
      line = word;
      lineWidth = x0 + wordWidth + letterSpacing;
    }
  }
  if (!line.empty()) out.push_back(line);
  // No lone character on the paragraph's last line: the line before gives up its last one.
  if (out.size() >= first + 2 && pm::lonelyLastLine(out.back()) && pm::mayGiveUpLast(out[out.size() - 2])) {
    std::u32string& before = out[out.size() - 2];
    std::u32string last = before.back() + out.back();
    // Starting one spacing short makes n characters count n - 1 gaps: two of width 10 with spacing
    // 2 give -2 + 12 + 12 = 22 when x0 is 0. The character moves only if both fit.
    int32_t width = x0 - letterSpacing;
    for (char32_t c : last) width += charWidth(c) + letterSpacing;
    if (width <= available) {
      before.pop_back();
      out.back() = last;
    }
  }
}

void PmBitmapText::wrapLineByCharacter(const std::vector<std::u32string>& words,
                                       std::vector<std::u32string>& out) {
  const int32_t x0 = font->minOffsetX;
  const int32_t available = _fieldWidth - 2 * padding;
  std::u32string line;
  int32_t lineWidth = x0;
  for (const auto& word : words) {
    bool white = !word.empty() && isBlank(word[0]);
    for (char32_t c : word) {
      int32_t w = charWidth(c);
      // Breaks inside words: with 35 available and letters 10 wide without spacing, "abcdef"
      // becomes "abc" and "def".
      if (lineWidth + w > available) {
        if (white) {
          out.push_back(line);
          line.clear();
          lineWidth = x0;
          break;  // the rest of the white space is dropped
        }
        if (!line.empty()) out.push_back(line);
        line = std::u32string(1, c);
        lineWidth = x0 + w + letterSpacing;
      } else {
        line += c;
        lineWidth += w + letterSpacing;
      }
    }
  }
  if (!line.empty()) out.push_back(line);
}

std::vector<std::u32string> PmBitmapText::cutLines(const std::vector<std::u32string>& lines) {
  const int32_t available = _fieldWidth - 2 * padding;
  std::vector<std::u32string> out;
  for (const auto& line : lines) {
    int32_t w = font->minOffsetX;
    std::u32string cut;
    bool emitted = false;
    for (char32_t c : line) {
      w += letterSpacing + charWidth(c);
      cut += c;
      // The character that crosses the edge is kept and the rest dropped: 25 available and letters
      // 10 wide without spacing turn "abcd" into "abc".
      if (w > available) {
        out.push_back(cut);
        emitted = true;
        break;
      }
    }
    if (!emitted && !cut.empty()) out.push_back(cut);
  }
  return out;
}

void PmBitmapText::computeTextSize() {
  int32_t tw = get_textWidth();
  frameWidth = autoSize ? tw + 2 * padding : _fieldWidth;
  // Two lines with lineHeight 10, spacing 2 and padding 3 make 12 * 2 + 6 - 2 = 28.
  frameHeight = (font->lineHeight + lineSpacing) * get_numLines() + 2 * padding - lineSpacing;
  if (frameWidth == 0) frameWidth = 1;
  if (frameHeight == 0) frameHeight = 1;
}

void PmBitmapText::updateTextBitmap(bool useTiles) {
  // Has to come first: it sets the frame size and, through get_textWidth, the line widths used
  // below.
  computeTextSize();
  int32_t widest = 0;
  for (int32_t w : _linesWidth) widest = std::max(widest, w);
  if (useTiles) {
    textData.clear();
  } else {
    int32_t w = std::max(frameWidth, 1), h = std::max(frameHeight, 1);
    if (textBitmap && textBitmap->width() == w && textBitmap->height() == h)
      textBitmap->fillRect(textBitmap->rect(), 0);
    else
      textBitmap = platform::BitmapData::create(w, h, true, 0);
  }
  // Written directly, because set_fieldWidth would raise pendingTextChange and ask for another
  // layout. With autoSize the field width thus follows the text.
  _fieldWidth = frameWidth;
  const int32_t x0 = font->minOffsetX;
  for (size_t i = 0; i < _lines.size(); ++i) {
    int32_t w = i < _linesWidth.size() ? _linesWidth[i] : 0;
    int32_t y = padding + static_cast<int32_t>(i) * (font->lineHeight + lineSpacing);
    int32_t x = x0;
    if (alignment == PmTextAlign::CENTER)
      x += pm::toInt32((frameWidth - w) * 0.5);
    else if (alignment == PmTextAlign::RIGHT)
      x += frameWidth - w - padding;
    else
      x += padding;
    placeLine(pm::utf8Decode(_lines[i]), x, y, useTiles, widest);
  }
  pendingTextBitmapChange = false;
}

void PmBitmapText::placeLine(const std::u32string& line, int32_t x, int32_t y, bool useTiles,
                             int32_t widest) {
  int32_t sw = font->spaceWidth;
  if (alignment == PmTextAlign::JUSTIFY) {
    int32_t n = 0;
    for (char32_t c : line) n += c == U' ' ? 1 : (c == U'\t' ? numSpacesInTab : 0);
    if (n > 0)
      sw = pm::toInt32(static_cast<double>(widest + n * font->spaceWidth - stringWidth(line)) /
                       static_cast<double>(n));
  }
  int32_t tabWidth = sw * numSpacesInTab;
  double pen = x;
  for (char32_t c : line) {
    if (c == U' ') {
      pen += sw;
    } else if (c == U'\t') {
      pen += tabWidth;
    } else if (PmFrame* glyph = font->getCharFrame(static_cast<int32_t>(c))) {
      if (useTiles) {
        // Each glyph is three numbers: code, x, y. copyText and draw step through the lists in
        // threes, so keep the entries complete.
        textData.push_back(static_cast<double>(c));
        textData.push_back(pen);
        textData.push_back(y);
      } else {
        platform::Point at(pen, y);
        glyph->paint(textBitmap, &at, true);
      }
      pen += font->getCharAdvance(static_cast<int32_t>(c));
    }
    pen += letterSpacing;
  }
}

void PmBitmapText::copyText(double dx, double dy, bool border, bool useTiles) {
  if (useTiles) {
    std::vector<double>& list = border ? borderDrawData : textDrawData;
    for (size_t i = 0; i + 2 < textData.size(); i += 3) {
      list.push_back(textData[i]);
      list.push_back(textData[i + 1] + dx);
      list.push_back(textData[i + 2] + dy);
    }
    return;
  }
  if (!framePixels || !textBitmap) return;
  platform::Matrix m;
  m.translate(dx, dy);
  if (border) {
    // The colour becomes multipliers, 0x80 turning into 128 / 255, so white glyph pixels take the
    // colour exactly and darker ones come out darker.
    uint32_t c = borderColor.u32();
    platform::ColorTransform ct(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                ((c >> 24) & 0xFF) / 255.0);
    framePixels->draw(*textBitmap, &m, &ct);
  } else if (useTextColor) {
    uint32_t c = textColor.u32();
    platform::ColorTransform ct(((c >> 16) & 0xFF) / 255.0, ((c >> 8) & 0xFF) / 255.0, (c & 0xFF) / 255.0,
                                ((c >> 24) & 0xFF) / 255.0);
    framePixels->draw(*textBitmap, &m, &ct);
  } else {
    // The shift is not used here; updatePixels copies the text itself only at (0, 0). Merging
    // alpha keeps background and border visible around the glyphs.
    framePixels->copyPixels(*textBitmap, textBitmap->rect(), platform::Point(0, 0), nullptr, nullptr, true);
  }
}

void PmBitmapText::updatePixels(bool useTiles) {
  if (useTiles) {
    textDrawData.clear();
    borderDrawData.clear();
  } else {
    int32_t w = std::max(frameWidth, 1), h = std::max(frameHeight, 1);
    uint32_t fill = background ? backgroundColor.u32() : 0u;
    if (framePixels && framePixels->width() == w && framePixels->height() == h)
      framePixels->fillRect(framePixels->rect(), fill);
    else
      framePixels = platform::BitmapData::create(w, h, true, fill);
  }
  width = frameWidth;
  height = frameHeight;
  // The origin returns to the centre on each rebuild, so a value set by hand lasts only until the
  // next one.
  if (origin) origin->set(frameWidth * 0.5, frameHeight * 0.5);

  // Quality decides how many steps the border takes. Size 4 with quality 1 gives 4 steps of 1;
  // quality 0.5 gives 2 steps of 2, at 2 and 4; quality 0 is raised to a single step of 4.
  int32_t iterations = pm::toInt32(borderSize * borderQuality);
  if (iterations < 1) iterations = 1;
  double delta = std::trunc(borderSize / iterations);
  switch (borderStyle) {
    case PmTextBorderStyle::SHADOW: {
      double px = shadowOffset ? shadowOffset->x : 1, py = shadowOffset ? shadowOffset->y : 1;
      // Fills a grid of copies between the text and the full offset. Offset (4, 4) with quality
      // 0.5 gives 2 steps of 2 on each axis, so 4 copies. The sign stays in dX and dY, so a
      // negative offset throws the shadow left or up.
      int32_t itX = pm::roundInt(std::fabs(px) * borderQuality);
      int32_t itY = pm::roundInt(std::fabs(py) * borderQuality);
      if (itX < 1) itX = 1;
      if (itY < 1) itY = 1;
      double dX = pm::roundInt(px / itX), dY = pm::roundInt(py / itY);
      for (int32_t b = 0; b < itY; ++b)
        for (int32_t a = 0; a < itX; ++a) copyText(dX * (a + 1), dY * (b + 1), true, useTiles);
      break;
    }
    case PmTextBorderStyle::OUTLINE:
      for (int32_t k = 1; k <= iterations; ++k) {
        double d = delta * k;
        const double offsets[8][2] = {{-d, -d}, {0, -d}, {d, -d}, {-d, 0}, {d, 0}, {-d, d}, {0, d}, {d, d}};
        for (auto& o : offsets) copyText(o[0], o[1], true, useTiles);
      }
      break;
    case PmTextBorderStyle::OUTLINE_FAST:
      for (int32_t k = 1; k <= iterations; ++k) {
        double d = delta * k;
        const double offsets[4][2] = {{-d, -d}, {d, -d}, {-d, d}, {d, d}};
        for (auto& o : offsets) copyText(o[0], o[1], true, useTiles);
      }
      break;
    case PmTextBorderStyle::NONE:
      break;
  }
  // The text itself goes last, so it lies over its border.
  copyText(0, 0, false, useTiles);
  pendingPixelsChange = false;
}

// Drawing ---------------------------------------------------------------------------------------

void PmBitmapText::drawFrame(bool) {
  if (!font) return;
  // The first run refreshes framePixels and clears the flags; unless one is raised again, the
  // second run would leave the quad lists alone.
  pendingTextBitmapChange = true;
  checkPendingChanges(false);
  // The quad lists follow the same layout.
  pendingTextBitmapChange = true;
  checkPendingChanges(true);
}

void PmBitmapText::calcFrame(bool runOnCpp) {
  drawFrame(runOnCpp);
}

namespace {
double byteOf(uint32_t c, int shift) {
  return ((c >> shift) & 0xFF) / 255.0;
}
}  // namespace

void PmBitmapText::draw() {
  if (!font) return;
  checkPendingChanges(true);
  uint32_t tint = color.u32();
  double cr = byteOf(tint, 16), cg = byteOf(tint, 8), cb = byteOf(tint, 0);
  platform::ColorTransform textCt(cr, cg, cb, alpha);
  // Colours multiply channel by channel: sprite alpha 0.5 with an alpha byte of 0x80 in textColor
  // gives about 0.25.
  if (useTextColor) {
    uint32_t t = textColor.u32();
    textCt = platform::ColorTransform(cr * byteOf(t, 16), cg * byteOf(t, 8), cb * byteOf(t, 0),
                                      alpha * byteOf(t, 24));
  }
  uint32_t bc = borderColor.u32();
  platform::ColorTransform borderCt(byteOf(bc, 16) * cr, byteOf(bc, 8) * cg, byteOf(bc, 0) * cb,
                                    byteOf(bc, 24) * alpha);
  uint32_t bg = backgroundColor.u32();
  platform::ColorTransform bgCt(byteOf(bg, 16) * cr, byteOf(bg, 8) * cg, byteOf(bg, 0) * cb,
                                byteOf(bg, 24) * alpha);

  double sx = scale->x * _facingHorizontalMult, sy = scale->y * _facingVerticalMult;
  double ox = origin->x, oy = origin->y;
  // In a mirrored sprite the pivot counts from the opposite edge: frame width 100 and origin 30
  // give 70.
  if (_facingHorizontalMult != 1) ox = frameWidth - ox;
  if (_facingVerticalMult != 1) oy = frameHeight - oy;
  bool offsets = PmColorTransformUtil::hasRGBAOffsets(colorTransform);

  PmCameraList cams = get_cameras();
  // Returns before the pooled point is taken. Inside the loop skip with continue, not return, so
  // that the point reaches put() at the end.
  if (!cams) return;
  PmPoint* screen = PmPoint::get();
  for (auto& camera : *cams) {
    if (!camera || !camera->visible || !camera->exists || !isOnScreen(camera.get())) continue;
    getScreenPosition(screen, camera.get())->subtractPoint(offset);
    if (isPixelPerfectRender(camera.get())) screen->floor();
    updateTrig();
    // Comes before the glyph batch to lie under the text, and takes the same pivot, scale and turn
    // so that both move together.
    if (background) {
      PmMatrix m;
      m.scale(0.1 * frameWidth, 0.1 * frameHeight);
      m.translate(-ox, -oy);
      m.scale(sx, sy);
      if (angle != 0) m.rotateWithTrig(_cosAngle, _sinAngle);
      m.translate(screen->x + ox, screen->y + oy);
      camera->drawPixels(PmG::bitmap->get_whitePixel(), nullptr, m, &bgCt, blend, antialiasing);
    }
    PmGraphic* image = font->parent.get();
    if (!image) continue;
    PmDrawTilesItem* batch = camera->startQuadBatch(image, true, offsets, blend, antialiasing, shader);
    auto emit = [&](const std::vector<double>& list, const platform::ColorTransform& ct) {
      for (size_t i = 0; i + 2 < list.size(); i += 3) {
        PmFrame* glyph = font->getCharFrame(static_cast<int32_t>(list[i]));
        if (!glyph) continue;
        glyph->prepareMatrix(&_matrix);
        // The order matters: pivot to zero, scale, turn, then to the screen with the pivot added
        // back. Scaling or turning before the first step would swing the glyph around the wrong
        // point.
        _matrix.translate(list[i + 1] - ox, list[i + 2] - oy);
        _matrix.scale(sx, sy);
        if (angle != 0) _matrix.rotateWithTrig(_cosAngle, _sinAngle);
        _matrix.translate(screen->x + ox, screen->y + oy);
        batch->addQuad(glyph, _matrix, &ct);
      }
    };
    // Border quads go in first so that the text is drawn over them.
    emit(borderDrawData, borderCt);
    emit(textDrawData, textCt);
  }
  screen->put();
}
