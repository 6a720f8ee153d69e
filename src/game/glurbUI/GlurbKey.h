#pragma once
// GlurbKey: one key of an on-screen keyboard grid: a small rounded bar with a centred label (shown
// as given, never translated); selecting it brightens the bar.
#include <cstdint>
#include <string>

#include "game/GlurbInteractable.h"

#include "game/glurbUI/LocalizedText.h"

class GlurbKey : public GlurbInteractable {
  PM_CLASS(GlurbKey)
 public:
  // The letters' shadow: firm enough that the white letters read on the light keys.
  static constexpr uint32_t LABEL_SHADOW = 0xB0000000u;
  pm::Ref<PmSprite> _bg;
  pm::Ref<LocalizedText> text;

  void construct(const std::string& label = "", Action onJump = nullptr, Action onAttack = nullptr,
                 int32_t width = 20, int32_t height = 20);
  void select() override;
  void deselect() override;
  void destroy() override;
};
