#pragma once
// GlurbPopover: a small modal message box over the running screen: a yellow framed window in the
// middle of the screen with a line of localized text, shown as a substate (the screen underneath
// stops updating). It saves the menu selection when it opens and gives it back when it closes. The
// selection stack is emptied at every state switch, so a popover destroyed by a switch leaves no
// widget of a destroyed screen behind.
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
  // The message's field, in the middle of the window.
  static constexpr int32_t TEXT_WIDTH = 160;
  // Shown on a line of its own under the message (a machine's name and its players' numbers), cut
  // in its middle as the lobby cuts names to keep to that one line; empty: nothing.
  std::string _detail;
  // Put in for "@" in the translated message (a name from outside, such as a stage folder's), cut
  // in its middle to ARGUMENT_WIDTH on one line, so that the message keeps to the window above its
  // buttons in every language; empty: the message as it stands.
  std::string _argument;
  static constexpr int32_t ARGUMENT_WIDTH = 80;
  pm::Ref<GlurbWindow> _window;
  pm::Ref<LocalizedText> _text;

  // message: a localization key.
  void construct(const std::string& message = "");
  void create() override;
  void destroy() override;

  // Empties the widget selection stack at every state switch (registered once per game).
  static void clearSelectionStackOnStateSwitch();

 private:
  // `text` cut in its middle to `width` on one line, in the message's own font.
  static std::string cutToLine(const std::string& text, int32_t width);
};
