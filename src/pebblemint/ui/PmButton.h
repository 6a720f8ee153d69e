#pragma once
// PmButton: the engine's ready-made button, a PmTypedButton whose label is a PmText. Made from a
// position, an optional text and an optional callback run on release (the `onUp` event). With a
// text it gets a label 80 pixels wide, centred, size 8, dark grey (0x333333), one pixel left of
// and three below the button's top-left corner (one more while pressed); without one it has no
// label until `text` is first set. Loading another graphic makes the label as wide as the new
// frames. The status constants NORMAL, HIGHLIGHT and PRESSED are the typed button's.
#include <optional>
#include <string>

#include "pebblemint/ui/PmTypedButton.h"

class PmText;

class PmButton : public PmTypedButton {
  PM_CLASS(PmButton)
 public:
  void construct(double x = 0, double y = 0, const std::optional<std::string>& text = std::nullopt,
                 const pm::Callback<void()>& onClick = nullptr);

  // Makes the label from the text; nothing for a null text.
  void initLabel(const std::optional<std::string>& text);
  // The label's text, or null without a label.
  std::optional<std::string> get_text() const;
  // Without a label, initLabel; otherwise the label's text (null as an empty text).
  std::optional<std::string> set_text(const std::optional<std::string>& text);
  // The label as the text it is, or null.
  PmText* get_textLabel() const;
  void resetHelpers() override;
};
