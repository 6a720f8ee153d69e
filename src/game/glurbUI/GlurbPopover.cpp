#include "game/glurbUI/GlurbPopover.h"

#include "game/GlurbInteractable.h"
#include "game/GlurbUtil.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"

PM_CLASS_DEF(GlurbPopover, PmSubState, "glurbUI.GlurbPopover")

void GlurbPopover::clearSelectionStackOnStateSwitch() {
  static SignalFrontEnd* watched = nullptr;
  static const pm::Callback<void()> clear = [] { GlurbInteractable::_selectStack.clear(); };
  if (!PmG::signals || PmG::signals.get() == watched) return;
  watched = PmG::signals.get();
  PmG::signals->stateSwitched->add(clear);
}

void GlurbPopover::construct(const std::string& message) {
  PmSubState::construct(0x44000000);
  _t = message;
  clearSelectionStackOnStateSwitch();
}

void GlurbPopover::create() {
  PmSubState::create();
  _window = pm::make<GlurbWindow>(70, 50, 180, 80, GlurbWindowStyle::YellowFlat);
  add(_window);
  if (_detail.empty() && _argument.empty()) {
    _text = GlurbUI::makeLocTextSmall(80, 60, TEXT_WIDTH, _t);
  } else {
    // The detail (a machine's name and its players' numbers) keeps one line of its own, and a name
    // put into the message fits on one: a long one is cut in its middle as the lobby cuts names.
    std::string message = LocalizationStrings::getTranslation(_t);
    if (!_argument.empty()) message = GlurbUtil::replaceAll(message, "@", cutToLine(_argument, ARGUMENT_WIDTH));
    if (!_detail.empty()) message += "\n" + cutToLine(_detail, TEXT_WIDTH);
    _text = GlurbUI::makeLocTextSmall(80, 60, TEXT_WIDTH, message, true);
  }
  _text->set_textColor(0xFF000000);
  _text->set_alignment("center");
  add(_text);
  GlurbInteractable::push();
  closeCallback = [] { GlurbInteractable::pop(); };
}

std::string GlurbPopover::cutToLine(const std::string& text, int32_t width) {
  auto measure = GlurbUI::makeLocTextSmall(0, 0, 0, text, true);
  measure->setCutToWidth(text, width);
  std::string shown = measure->get_text();
  measure->destroy();
  return shown;
}

void GlurbPopover::destroy() {
  PmSubState::destroy();
  _window = nullptr;
  _text = nullptr;
}
