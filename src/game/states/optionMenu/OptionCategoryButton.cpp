/*
 * Builds a caption bar 15 pixels high; selecting it runs only the base class, so what a selection
 * shows is decided by the listener its owner sets.
 */
#include "game/states/optionMenu/OptionCategoryButton.h"

#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizedText.h"
#include "pebblemint/PmSprite.h"

PM_CLASS_DEF(OptionCategoryButton, GlurbInteractable, "OptionCategoryButton")

void OptionCategoryButton::construct(int32_t x, int32_t y, int32_t width, const std::string& text) {
  GlurbInteractable::construct();
  _background = GlurbUI::makeOblong(width, 15, COLOR);
  // Added before the caption, so that the caption lies over it.
  add(_background);
  _text = GlurbUI::makeLocTextSmall(-1, -1, width, text);
  _text->setBorderStyle(PmTextBorderStyle::SHADOW, 0x44000000, 1, 1);
  _text->set_alignment("center");
  add(_text);
  setPosition(x, y);
}

void OptionCategoryButton::select() { GlurbInteractable::select(); }
