/*
 * Shows one mapping as selectable text and passes a press on to the row, which does the removing.
 * The icon holds the mapping so that the row can find the same object in the set's list.
 */
#include "game/states/optionMenu/ControlMappingIcon.h"

#include "game/glurbInput/ActionMapping.h"
#include "game/glurbUI/GlurbTextUtil.h"
#include "game/states/optionMenu/OptionRow.h"
#include "game/states/optionMenu/OptionSelectBackground.h"
#include "game/states/optionMenu/OptionState.h"
#include "pebblemint/text/PmText.h"

PM_CLASS_DEF(ControlMappingIcon, GlurbInteractable, "ControlMappingIcon")

void ControlMappingIcon::construct(double x, double y, const pm::Ref<ActionMapping>& m,
                                   std::function<void(ControlMappingIcon*)> onPress) {
  // One action serves all four menu buttons. It hands over the icon itself, since the row needs to
  // know which one to remove.
  Action press = [this, onPress] {
    if (onPress) onPress(this);
  };
  GlurbInteractable::construct(press, press, press, press);
  mapping = m;
  _txt = pm::make<PmText>(0, -4, 0, m ? m->toString() : std::string());
  GlurbTextUtil::gelatinous(_txt.get(), OptionRow::VALUE_COLOR, std::string("center"), PmTextBorderStyle::SHADOW,
                            OptionRow::VALUE_SHADOW);
  add(_txt);
  setPosition(x, y);
}

void ControlMappingIcon::select() {
  GlurbInteractable::select();
  // The band is as wide as the step between icons, so it covers one icon's place exactly.
  if (auto& highlight = OptionState::SelectionBackground) highlight->select(x, y - 1, WIDTH);
}

void ControlMappingIcon::destroy() {
  GlurbInteractable::destroy();
  mapping = nullptr;
  _txt = nullptr;
}
