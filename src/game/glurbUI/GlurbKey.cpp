#include "game/glurbUI/GlurbKey.h"

#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizedText.h"

PM_CLASS_DEF(GlurbKey, GlurbInteractable, "glurbUI.GlurbKey")

void GlurbKey::construct(const std::string& label, Action onJump, Action onAttack, int32_t width, int32_t height) {
  GlurbInteractable::construct(onJump, onAttack, nullptr, nullptr);
  _bg = GlurbUI::makeOblong(width, height);
  _bg->pixelPerfectPosition = true;
  add(_bg);
  text = GlurbUI::makeLocTextLarge(0, -1, width, label, true);
  text->set_textColor(0xFFFFFFFF);
  text->set_alignment("center");
  text->setBorderStyle(PmTextBorderStyle::SHADOW, 0x44000000);
  add(text);
}

void GlurbKey::select() {
  if (_bg) _bg->set_alpha(0.75);
  GlurbInteractable::select();
}

void GlurbKey::deselect() {
  if (_bg) _bg->set_alpha(0.25);
  GlurbInteractable::deselect();
}

void GlurbKey::destroy() {
  GlurbInteractable::destroy();
  _bg = nullptr;
  text = nullptr;
}
