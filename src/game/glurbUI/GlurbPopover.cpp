#include "game/glurbUI/GlurbPopover.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "core/Numbers.h"
#include "core/Utf8.h"
#include "game/GlurbInteractable.h"
#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/GlurbWindow.h"
#include "game/glurbUI/LocalizationStrings.h"
#include "pebblemint/util/PmStringUtil.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/PmG.h"
#include "pebblemint/system/frontEnds/SignalFrontEnd.h"

PM_CLASS_DEF(GlurbPopover, PmSubState, "glurbUI.GlurbPopover")

namespace {

// Quotes that open a name put in for "@", and the quotes and punctuation that close it: they stay
// on the name's line (a line never begins with a comma or a closing quote).
constexpr std::u32string_view kOpeningQuotes = U"\"'\u00AB\u201E\u201C\u2018\u300C\u300E";
constexpr std::u32string_view kClosing =
    U"\"'\u00BB\u201C\u201D\u2019\u300D\u300F,.;:!?\u3001\u3002\uFF0C\uFF0E\uFF1A\uFF1B\uFF01\uFF1F";

}  // namespace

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

pm::Ref<LocalizedText> GlurbPopover::nameLine(const std::string& set, const std::string& before,
                                              const std::string& name, const std::string& after,
                                              double room) {
  auto line = GlurbUI::makeTextIn(set, 0, 0, pm::toInt32(room), before + after, false);
  // A name its source cut already (it ends with "...") loses more of its end, with one ellipsis.
  const bool cutBefore = name.size() >= 3 && name.compare(name.size() - 3, 3, "...") == 0;
  const auto at = cutBefore ? LocalizedText::CutAt::End : LocalizedText::CutAt::Middle;
  // The room the quotes and the punctuation leave, less a pixel more while the joined line is wider
  // than the room (a face may space letters across the joins).
  for (double nameRoom = room - line->oneLineWidth(); nameRoom > 0; --nameRoom) {
    line->setCutToWidth(name, nameRoom, at);
    const std::string shown = line->get_text();
    line->set_text(before + shown + after);
    if (line->oneLineWidth() <= room) break;
  }
  return line;
}

void GlurbPopover::dropParts() {
  for (pm::Ref<LocalizedText>* part : {&_text, &_name, &_nameEnd, &_rest}) {
    if (*part) (*part)->destroy();
    *part = nullptr;
  }
}

double GlurbPopover::layOut(const Parts& parts, int32_t width) {
  dropParts();
  _textWidth = width;
  const double x = CENTRE_X - width / 2;
  if (!parts.name.empty()) {
    if (!parts.nameEnd.empty()) _nameEnd = GlurbUI::makeLocTextSmall(0, 0, width, parts.nameEnd, true);
    _name = nameLine(parts.nameSet, parts.open, parts.name, parts.close,
                     width - (_nameEnd ? _nameEnd->oneLineWidth() : 0));
  }
  _text = GlurbUI::makeLocTextSmall(x, WINDOW_Y + TEXT_TOP, width, parts.before, true);
  if (!parts.after.empty()) _rest = GlurbUI::makeLocTextSmall(x, 0, width, parts.after, true);
  for (LocalizedText* part : {_text.get(), _name.get(), _nameEnd.get(), _rest.get()}) {
    if (!part) continue;
    part->set_textColor(0xFF000000);
    part->set_alignment("center");
  }
  // One under another, each from the row where the one above it ends (the first at the message's
  // row); an empty part takes no rows.
  double bottom = _text->y + _text->yOffset + (parts.before.empty() && _name ? 0 : _text->linesHeight());
  for (LocalizedText* part : {_name.get(), _rest.get()}) {
    if (!part) continue;
    part->set_x(x);
    part->set_y(bottom - part->yOffset);
    bottom += part->linesHeight();
  }
  if (_nameEnd) {
    // The name and the punctuation after it side by side, together in the middle of the line, on
    // one line's foot.
    const double nameWidth = _name->oneLineWidth(), endWidth = _nameEnd->oneLineWidth();
    const double left = std::floor(x + (width - nameWidth - endWidth) / 2);
    _name->set_alignment("left");
    _name->set_x(left);
    _nameEnd->set_alignment("left");
    _nameEnd->set_x(left + nameWidth);
    _nameEnd->set_y(_name->y + _name->yOffset + _name->linesHeight() - _nameEnd->linesHeight() -
                    _nameEnd->yOffset);
  }
  return bottom;
}

void GlurbPopover::create() {
  PmSubState::create();
  Parts parts;
  parts.before = !_t.empty() ? LocalizationStrings::getTranslation(_t) : "";
  const size_t at = _argument.empty() ? std::string::npos : parts.before.find('@');
  if (at != std::string::npos) {
    // The name on a line of its own: the words before it, its quotes and the punctuation after it
    // with it, the words after it.
    std::u32string head = pm::utf8Decode(std::string_view(parts.before).substr(0, at));
    std::u32string tail = pm::utf8Decode(std::string_view(parts.before).substr(at + 1));
    std::u32string open, close;
    if (!head.empty() && kOpeningQuotes.find(head.back()) != std::u32string_view::npos) {
      open = head.back();
      head.pop_back();
    }
    while (!tail.empty() && kClosing.find(tail.front()) != std::u32string_view::npos) {
      close += tail.front();
      tail.erase(0, 1);
    }
    // The name's faces hold its letters and its quotes; from the first punctuation after it that
    // they lack, the punctuation stands after it in the message's own faces (a line never begins
    // with it).
    parts.nameSet = GlurbUI::characterSetFor(pm::utf8Encode(open) + _argument, GlurbUI::Face::Small);
    size_t held = 0;
    while (held < close.size() &&
           GlurbUI::lettersLacking(pm::utf8Encode(close.substr(held, 1)), parts.nameSet, GlurbUI::Face::Small).empty())
      ++held;
    parts.before = PmStringUtil::trim(pm::utf8Encode(head));
    parts.open = pm::utf8Encode(open);
    parts.name = _argument;
    parts.close = pm::utf8Encode(close.substr(0, held));
    parts.nameEnd = pm::utf8Encode(close.substr(held));
    parts.after = PmStringUtil::trim(pm::utf8Encode(tail));
  } else if (!_detail.empty()) {
    parts.nameSet = GlurbUI::characterSetFor(_detail, GlurbUI::Face::Small);
    parts.name = _detail;
  }
  // Where the message needs more rows than the window leaves it above the buttons' row, the window
  // widens, then grows taller.
  const int32_t room = WINDOW_HEIGHT - TEXT_TOP - BUTTONS_UP - BUTTONS_GAP;
  double bottom = layOut(parts, TEXT_WIDTH);
  if (bottom - (WINDOW_Y + TEXT_TOP) > room) bottom = layOut(parts, WIDE_TEXT_WIDTH);
  const int32_t width = _textWidth + WINDOW_WIDTH - TEXT_WIDTH;
  const int32_t needed = static_cast<int32_t>(std::ceil(bottom)) - WINDOW_Y + BUTTONS_GAP + BUTTONS_UP;
  const int32_t height = std::max(WINDOW_HEIGHT, needed);
  const int32_t top = WINDOW_Y - (height - WINDOW_HEIGHT) / 2;
  _buttonsY = top + height - BUTTONS_UP;
  _window = pm::make<GlurbWindow>(CENTRE_X - width / 2, top, width, height, GlurbWindowStyle::YellowFlat);
  add(_window);
  for (LocalizedText* part : {_text.get(), _name.get(), _nameEnd.get(), _rest.get()}) {
    if (!part) continue;
    part->set_y(part->y + top - WINDOW_Y);
    add(pm::Ref<PmSprite>(part));
  }
  GlurbInteractable::push();
  closeCallback = [] { GlurbInteractable::pop(); };
}

void GlurbPopover::destroy() {
  PmSubState::destroy();
  _window = nullptr;
  _text = nullptr;
  _name = nullptr;
  _nameEnd = nullptr;
  _rest = nullptr;
}
