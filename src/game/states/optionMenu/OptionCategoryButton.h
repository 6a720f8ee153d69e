#pragma once
// OptionCategoryButton: one of the three category buttons of the options screen ("Gameplay",
// "Controls", "Audio/Visual"): a caption on a purple bar. It acts only by being selected (the
// screen then shows its page); its press handlers are empty.
#include <cstdint>
#include <string>

#include "game/GlurbInteractable.h"
#include "game/glurbUI/LocalizedText.h"


class OptionCategoryButton : public GlurbInteractable {
  PM_CLASS(OptionCategoryButton)
 public:
  static constexpr uint32_t COLOR = 0xFF5B527D;

  pm::Ref<PmSprite> _background;
  pm::Ref<LocalizedText> _text;

  // `text` is a key of the translation table.
  void construct(int32_t x = 0, int32_t y = 0, int32_t width = 0, const std::string& text = "");
  void select() override;
};
