#pragma once
// LocalizedText: the menu kit's text. A sprite group holding one text sprite, either a TrueType text
// (PmText) or a bitmap-font text (PmBitmapText), behind one interface: text, alignment, colour,
// field width, vertical offset, border, scale and a squash-and-stretch jiggle. The factory GlurbUI
// picks the font and the kind by the language's character set; this class shows whatever text it is
// given (no translation here). While still, every update puts the text sprite back at baseScale, so
// setTextScale is the way to scale it.
#include <cstdint>
#include <string>
#include <vector>

#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/text/PmTextBorderStyle.h"

class PmBitmapFont;
class PmBitmapText;
class PmPoint;
class PmText;

class LocalizedText : public PmTypedSpriteGroup {
  PM_CLASS(LocalizedText)
 public:
  pm::Ref<PmText> pebblemintText;
  pm::Ref<PmBitmapText> bitmapText;
  bool bitmapMode = false;
  std::string alignment = "left";
  uint32_t textColor = 0xFFFFFFFF;
  std::string text;
  double fieldWidth = 0;
  double yOffset = 0;
  double jiggleX = 0.2;
  double jiggleY = 0.2;
  double jiggleFreq = 0.2;
  double jiggleInertia = 0;
  double jiggleDecay = 0.5;
  // The text sprite's scale when still (pooled, owned).
  PmPoint* baseScale = nullptr;

  void construct(double x = 0, double y = 0);
  void destroy() override;

  static pm::Ref<LocalizedText> createPebblemintText(double x, double y, double width, const std::string& text = "",
                                                     double size = 8, const std::string& font = "");
  static pm::Ref<LocalizedText> createBitmapText(double x, double y, int32_t width, const std::string& text,
                                                 const pm::Ref<PmBitmapFont>& font);

  // Installs a text sprite in place of the present one(s), which are removed and killed.
  void setPebblemintText(const pm::Ref<PmText>& t);
  void setBitmapText(const pm::Ref<PmBitmapText>& t);
  // The current text sprite, or null.
  PmSprite* getSprite() const;

  double get_textSpriteWidth();
  // Lays the text out on one line from now on (it no longer wraps) and gives that line's width in
  // pixels, its letters only (no border).
  double oneLineWidth();
  // The height of the laid-out lines, from the top of the text sprite to the bottom of its last
  // line's letters' cell (no gutter, no border).
  double linesHeight();
  // The first row of the text's drawn letters (accents included), in rows below the group's y (its
  // offset included); -1 without any.
  int32_t inkTop();
  // Wraps the text by word within its field (true) or keeps each line whole (false).
  void set_wordWrap(bool value);
  // Where a text too long for its room loses characters: in its middle (a name: its start, its last
  // two characters and trailing player numbers " (2)" stay, which tell names that differ at their
  // end apart: "GlurbPl...rC (2)"), or at its end (a blurb: its start reads on, "Likes eating...").
  enum class CutAt { Middle, End };
  // `full` cut to keep `keep` characters of its start (at least one character goes), "..." in place
  // of what goes, spaces before it dropped. A character is a code point with the marks and joiners
  // that belong to it (pm::utf8CharacterStarts): a cut never splits one, in any script.
  static std::string cutForm(const std::string& full, size_t keep, CutAt at);
  // Shows `text` on one line (oneLineWidth: it no longer wraps; its line breaks and tabs as spaces):
  // whole where its letters fit `room` pixels, else cut as `at` says, keeping the most characters
  // that fit (the player numbers of a name cut in its middle go too when even its shortest cut is
  // wider than the room). True when it shows whole. A text of more characters than the room has
  // pixels is cut without being laid out whole.
  bool setCutToWidth(const std::string& text, double room, CutAt at = CutAt::Middle);
  const std::string& get_text() const { return text; }
  const std::string& set_text(const std::string& value);
  const std::string& set_alignment(const std::string& value);
  uint32_t set_textColor(uint32_t value);
  double set_fieldWidth(double value);
  double set_yOffset(double value);
  void setTextScale(double x, double y);
  void setBorderStyle(PmTextBorderStyle style, uint32_t color = 0, double size = 1, double quality = 1);
  // Raises the jiggle level to `amount` (never lowers it).
  void jiggle(double amount);
  // Whether the text wrapped onto a second line; writes the trace "line <l> frame <f>".
  bool isOverflowing();
  void update(double elapsed) override;
};
