#pragma once
// OptionSelectBackground: the one selection highlight of the options screen: a light band with a
// dark rim, 17 pixels high, between two rounded end caps. Every row, button and icon of the option pages
// moves it onto itself when it becomes selected: `select` slides it there in 0.25 s (an earlier
// slide still running is overtaken, the newest one decides where it ends), `selectImmediate` puts
// it there at once; both show it again when it was hidden, `select` then at the new place at once
// (it does not slide in from where a widget that went left it).
#include <cstdint>

#include "pebblemint/group/PmTypedGroup.h"
#include "pebblemint/PmSprite.h"


class OptionSelectBackground : public PmTypedGroup {
  PM_CLASS(OptionSelectBackground)
 public:
  // The band's inside and rim (the end caps' colours).
  static constexpr uint32_t FILL = 0xC0FFFFFFu;
  static constexpr uint32_t RIM = 0xFF1C1530u;
  static constexpr const char* END_CAP = "assets/ui/Options/options_selector_endcap.png";
  static constexpr double SLIDE_TIME = 0.25;

  pm::Ref<PmSprite> _lCap;
  pm::Ref<PmSprite> _center;
  pm::Ref<PmSprite> _rCap;

  void construct();
  // The left edge at x, the top at y, width pixels wide.
  void select(double x, double y, double width);
  void selectImmediate(double x, double y, double width);
};
