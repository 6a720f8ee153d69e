#pragma once
// FittedText: a name or heading that fits the room it is given instead of running out of it: the
// large face (GlurbUI::makeLocTextLarge) where its one line fits the room's width and its letters
// (accents over capitals too) stay below the room's top row; else the small
// face on one line; else the small face wrapped by word onto lines (a word is never dropped: one
// wider than the room stands alone). The small face's lines stand in the middle of the room's rows
// (`top` to `top + height`, counted from the large text's y), or from its top down when they need
// more rows (`bottom` says where they end, for what stands under them); the large face where it is
// placed; both centred on the room's width. On one line only (`oneLine`: a stage's name on its
// plate), the small face's line too long for the room is cut in its middle with an ellipsis instead
// of wrapped (LocalizedText::setCutToWidth). Both faces are made up front and styled alike; the one
// not shown is hidden; with `detect` the faces are those its own letters pick, each face judged on
// its own (the large face of one character set and the small face of another, where so they lack
// fewer letters). The text is shown as given (translate it first). Main thread only.
#include <cstdint>
#include <string>

#include "core/Ref.h"
#include "pebblemint/group/PmTypedSpriteGroup.h"
#include "pebblemint/text/PmTextBorderStyle.h"

class LocalizedText;

class FittedText : public PmTypedSpriteGroup {
  PM_CLASS(FittedText)
 public:
  pm::Ref<LocalizedText> large;
  pm::Ref<LocalizedText> small;
  // The room: its width from the group's x, its rows from `roomTop` (below the large text's y).
  int32_t roomWidth = 0;
  int32_t roomTop = 0;
  int32_t roomHeight = 0;
  // Never more than one line: a line too long for the small face is cut, not wrapped.
  bool oneLine = false;
  // The faces follow the text's own letters (GlurbUI::characterSetFor: the language's face where it
  // holds every letter of it, judged for the large and the small face apart) instead of the
  // language: a text a stage author wrote.
  bool detect = false;
  // The character set of the language whose menus show it: the current language's when made.
  std::string languageSet;

  // x, y: where the large text stands (its field `width` wide, centred).
  void construct(double x = 0, double y = 0, int32_t width = 0, int32_t top = 0, int32_t height = 0,
                 const std::string& text = "");
  void destroy() override;

  const std::string& get_text() const { return _text; }
  const std::string& set_text(const std::string& shown);
  void set_oneLine(bool value);
  void set_detect(bool value);
  void set_languageSet(const std::string& value);
  void setStyle(uint32_t textColor, PmTextBorderStyle border, uint32_t borderColor, double size = 1);
  // The face showing the text.
  LocalizedText* shown() const;
  // The letters of what the face showing the text shows (a cut text: what stays) that the face
  // lacks, each once: those drawn as the missing-letter mark (GlurbUI::lettersLacking).
  std::u32string lettersShownAsMarks() const;
  // The first row under the text's letters and shadow, from the large text's y: the room's end
  // where they fit in it, else the end of the small face's lines.
  int32_t bottom() const { return _bottom; }

 private:
  // Makes the large face in one character set's fonts and the small face in another's (the present
  // ones removed), styled as set.
  void makeFaces(const std::string& largeSet, const std::string& smallSet);

  std::string _text;
  std::string _largeSet;
  std::string _smallSet;
  bool _styled = false;
  uint32_t _textColor = 0xFFFFFFFF;
  PmTextBorderStyle _border = PmTextBorderStyle::NONE;
  uint32_t _borderColor = 0;
  double _borderSize = 0;
  int32_t _bottom = 0;
};
