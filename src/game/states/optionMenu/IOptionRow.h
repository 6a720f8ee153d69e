#pragma once
// IOptionRow: what the option pages need of each of their rows (option, split and slider rows):
// the label button, whose text gives the label's drawn width, and the two ways of fitting the
// labels. `fitLabels` is the pages' one fitting pass: the widest label text's whole pixels plus
// LABEL_MARGIN (the plate's outline and a pixel of room on each side, so that no glyph stands on
// the outline); above the rows' 78-pixel default every label is widened to it, otherwise every
// label text is centred in its 78 pixels.
#include <cstdint>
#include <vector>

class OptionButton;

class IOptionRow {
 public:
  static constexpr int32_t DEFAULT_LABEL_WIDTH = 78;
  static constexpr int32_t LABEL_MARGIN = 8;

  virtual ~IOptionRow() = default;
  virtual OptionButton* get_labelButton() = 0;
  // Widens the label button to `width` and moves the value part of the row to the right of it.
  virtual void adjustLabelWidth(int32_t width) = 0;
  // Centres the label text in the label button at its present width.
  virtual void centerLabelText() = 0;

  static void fitLabels(const std::vector<IOptionRow*>& rows);
};
