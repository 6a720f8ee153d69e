/*
 * Measures all the rows first and then applies one shared width, so that their value parts stay
 * aligned.
 */
#include "game/states/optionMenu/IOptionRow.h"

#include <algorithm>
#include <cmath>

#include "game/glurbUI/LocalizedText.h"
#include "game/states/optionMenu/OptionButton.h"

void IOptionRow::fitLabels(const std::vector<IOptionRow*>& rows) {
  double widest = 0;
  for (IOptionRow* row : rows) widest = std::max(widest, row->get_labelButton()->btnText->get_textSpriteWidth());
  // A widest text of 70.6 gives 78 and is only centred; 71 gives 79 and widens every row.
  const int32_t width = static_cast<int32_t>(std::floor(widest)) + LABEL_MARGIN;
  for (IOptionRow* row : rows) {
    if (width > DEFAULT_LABEL_WIDTH)
      row->adjustLabelWidth(width);
    else
      row->centerLabelText();
  }
}
