/*
 * Builds a button whose text label is made on demand. The typed button is set up first, then the
 * label offsets are shifted and the label is created, so that it starts at its adjusted place.
 * Later changes of text reuse that label.
 */
#include "pebblemint/ui/PmButton.h"

#include "core/Numbers.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/text/PmText.h"
#include "pebblemint/util/PmColor.h"

PM_CLASS_DEF(PmButton, PmTypedButton, "pebblemint.ui.PmButton")

void PmButton::construct(double x, double y, const std::optional<std::string>& text,
                         const pm::Callback<void()>& onClick) {
  PmTypedButton::construct(x, y, onClick);
  // Changes the points the typed button has just created, so its construct must come first: (0,
  // 0), (0, 0), (0, 1) become (-1, 3), (-1, 3), (-1, 4).
  for (PmPoint* offset : labelOffsets) offset->set(offset->x - 1, offset->y + 3);
  initLabel(text);
}

void PmButton::initLabel(const std::optional<std::string>& text) {
  if (!text) return;
  PmPoint* first = labelOffsets.empty() ? nullptr : labelOffsets[0];
  auto textLabel = pm::make<PmText>(x + (first ? first->x : 0), y + (first ? first->y : 0), 80, text);
  set_label(textLabel);
  textLabel->setFormat(std::nullopt, 8, PmColor(0x333333), std::string("center"));
  textLabel->set_alpha(status >= 0 && status < static_cast<int32_t>(labelAlphas.size())
                           ? labelAlphas[static_cast<size_t>(status)]
                           : 0);
  textLabel->drawFrame(true);
}

// A label of another sprite type gives null here, so get_text reports no text and set_text with a
// text replaces that label.
PmText* PmButton::get_textLabel() const { return dynamic_cast<PmText*>(label.get()); }

std::optional<std::string> PmButton::get_text() const {
  if (PmText* t = get_textLabel()) return t->get_text();
  return std::nullopt;
}

std::optional<std::string> PmButton::set_text(const std::optional<std::string>& text) {
  if (PmText* t = get_textLabel()) t->set_text(text.value_or(std::string()));
  else initLabel(text);
  return text;
}

void PmButton::resetHelpers() {
  PmTypedButton::resetHelpers();
  if (PmText* t = get_textLabel()) {
    int32_t w = pm::toInt32(get_width());
    t->frameWidth = w;
    t->set_fieldWidth(w);
    t->set_size(t->get_size());
  }
}
