#include "game/glurbUI/GlurbKey.h"

#include "game/glurbUI/GlurbUI.h"
#include "game/glurbUI/LocalizedText.h"

PM_CLASS_DEF(GlurbKey, GlurbInteractable, "glurbUI.GlurbKey")

void GlurbKey::construct(const std::string& label, Action onJump, Action onAttack, int32_t width, int32_t height) {
  GlurbInteractable::construct(onJump, onAttack, nullptr, nullptr);
  _bg = GlurbUI::makeOblong(width, height);
  _bg->pixelPerfectPosition = true;
  add(_bg);
  // The letters stand in the middle of the key in every character set (tall capitals such as Й
  // and accented Latin ones stay inside it).
  text = GlurbUI::makeLocTextLarge(0, GlurbUI::largeTextYIn(0, height), width, label, true);
  text->set_textColor(0xFFFFFFFF);
  text->set_alignment("center");
  text->setBorderStyle(PmTextBorderStyle::SHADOW, LABEL_SHADOW);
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
