#pragma once
// GlurbKeyboard: the on-screen keyboard, a substate a menu opens to let a player type a short text
// with a pad (grids of keys chosen by the language's character set: Latin, Cyrillic or kana) or
// with the physical keyboard (Alt switches). It edits a copy of the target's `text` (any object
// with a `text` property) and writes it back through the property when it closes. Only printable
// characters are typed; a secret field (a password) shows one "*" per character. Its destroy also
// removes its key listener from the stage, so a state switch while it is open leaves nothing
// calling it.
#include <cstdint>
#include <string>
#include <vector>

#include "game/glurbUI/GlurbFancyButton.h"
#include "game/glurbUI/GlurbKey.h"
#include "game/glurbUI/KeyGrid.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/PmSubState.h"
#include "pebblemint/system/PmBGSprite.h"
#include "platform/events/EventDispatcher.h"

class GlurbFancyButton;
class GlurbKey;
class GlurbWindow;
class LocalizedText;
namespace platform {
class Event;
}

class GlurbKeyboard : public PmSubState, public KeyGridKeyboard {
  PM_CLASS(GlurbKeyboard)
 public:
  static constexpr const char* REFUSED_SOUND = "assets/Sound/wav/glurb_keyboard_select.wav";

  pm::Ref<GlurbWindow> _window;
  pm::Ref<PmSprite> _textBg;
  pm::Ref<LocalizedText> _textField;
  int32_t _fieldLength = 16;
  std::vector<pm::Ref<KeyGrid>> _keyGrids;
  int32_t currentGrid = 0;
  std::vector<pm::Ref<GlurbKey>> _swapKeys;
  pm::Ref<GlurbFancyButton> _confirmButton;
  pm::Ref<PmSprite> _altKey;
  pm::Ref<PmSprite> _inputMethodBg;
  pm::Ref<PmSprite> _inputMethod;
  bool _keyboardMode = false;
  // The edited text (what the field shows, unless the field is secret).
  std::string _value;
  bool _secret = false;
  pm::Ref<pm::Object> _target;
  platform::ListenerToken _keyListener;

  void construct(int32_t maxLength = 16, const pm::Ref<pm::Object>& target = nullptr, bool secret = false);
  void destroy() override;

  std::vector<std::string> buildLatinKeyGrid();
  std::vector<std::string> buildCyrillicKeyGrid();
  std::vector<std::string> buildKanaKeyGrid();
  // Appends the letter when it is printable and the text is shorter than the maximum.
  void pressLetter(const std::string& letter) override;
  void backspace() override;
  void displayKeyGrid(int32_t index, const pm::Ref<GlurbKey>& swapKey);
  void update(double elapsed) override;
  void onKeyDown(platform::Event& event);
  // Whether every character of the text is printable (no control characters or line breaks).
  static bool isPrintable(const std::string& text);

 private:
  void showValue();
  void writeBack();
  void removeKeyListener();
  void refused();
  std::vector<std::string> finishSet(const std::vector<std::string>& labels);
};
