#pragma once
// GlurbPopover: a small modal message box over the running screen: a yellow framed window in the
// middle of the screen with a line of localized text, shown as a substate (the screen underneath
// stops updating). It saves the menu selection when it opens and gives it back when it closes. The
// selection stack is emptied at every state switch, so a popover destroyed by a switch leaves no
// widget of a destroyed screen behind.
//
// The message keeps to the window above its buttons' row in every language: where its lines need
// more rows than the window's 80 pixels leave them, the window widens (its field from 160 to 220
// pixels) and then grows taller, centred on the screen, and the buttons' row (`_buttonsY`) stays
// at its foot. A name from outside (a stage folder's, a machine's) stands on a line of its own,
// cut to that line, in the faces that hold its letters where the language's do not
// (GlurbUI::characterSetFor, the rule a stage's name follows).
#include <cstdint>
#include <string>

#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/PmSubState.h"
#include "pebblemint/system/PmBGSprite.h"

class GlurbWindow;
class LocalizedText;

class GlurbPopover : public PmSubState {
  PM_CLASS(GlurbPopover)
 public:
  std::string _t;
  // The window as it stands for a message of up to its four lines, and the message's field; the
  // wider field and window for a longer message, centred alike on the screen's middle column.
  static constexpr int32_t WINDOW_X = 70;
  static constexpr int32_t WINDOW_Y = 50;
  static constexpr int32_t WINDOW_WIDTH = 180;
  static constexpr int32_t WINDOW_HEIGHT = 80;
  static constexpr int32_t TEXT_WIDTH = 160;
  static constexpr int32_t WIDE_TEXT_WIDTH = 220;
  static constexpr int32_t CENTRE_X = WINDOW_X + WINDOW_WIDTH / 2;
  // The message's first row below the window's top, the buttons' row above its foot, and the rows
  // of the window's ground at least between the message's last line and the buttons.
  static constexpr int32_t TEXT_TOP = 10;
  static constexpr int32_t BUTTONS_UP = 20;
  static constexpr int32_t BUTTONS_GAP = 3;
  // Shown on a line of its own under the message (a machine's name and its players' numbers), cut
  // in its middle as the lobby cuts names to keep to that one line, in faces that hold its letters;
  // empty: nothing.
  std::string _detail;
  // Put in for "@" in the translated message (a name from outside, such as a stage folder's): the
  // name, with the quotes around it and the punctuation after it, on a line of its own between the
  // message's words before and after it, cut in its middle to that line (at its end where it
  // already ends with "...", cut by where it came from); empty: the message as it stands.
  std::string _argument;
  pm::Ref<GlurbWindow> _window;
  // The message: all of it, or its words before the name line.
  pm::Ref<LocalizedText> _text;
  // The name line (`_argument` or `_detail`), the punctuation after the name that its faces lack
  // (in the message's faces, beside it), and the message's words after it; null without them.
  pm::Ref<LocalizedText> _name;
  pm::Ref<LocalizedText> _nameEnd;
  pm::Ref<LocalizedText> _rest;
  // Where the buttons' row stands (a button's top), and the message's field width, set by create.
  int32_t _buttonsY = WINDOW_Y + WINDOW_HEIGHT - BUTTONS_UP;
  int32_t _textWidth = TEXT_WIDTH;

  // message: a localization key.
  void construct(const std::string& message = "");
  void create() override;
  void destroy() override;

  // Empties the widget selection stack at every state switch (registered once per game).
  static void clearSelectionStackOnStateSwitch();

 private:
  // The message split around the name put in: the words before it, the name with its quotes and
  // the punctuation after it that its faces hold (`nameSet`), the punctuation they lack, the words
  // after it. Without a name: the message (`before`), and the detail as `name`.
  struct Parts {
    std::string before, nameSet, open, name, close, nameEnd, after;
  };
  // Makes the texts of the parts in a field `width` wide, one under another from the message's row,
  // and gives the row where the last ends.
  double layOut(const Parts& parts, int32_t width);
  void dropParts();
  // `name` between `before` and `after` on one line of `room` pixels, in the faces of the character
  // set `set`; the name cut to the room they leave, as `_argument` says.
  static pm::Ref<LocalizedText> nameLine(const std::string& set, const std::string& before,
                                         const std::string& name, const std::string& after, double room);
};
