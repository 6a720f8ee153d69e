#pragma once
// JigglyText: a text that wobbles when kicked, as JigglySprite does (same fields and step; the
// default decay is slower, 0.5 per second).
#include <optional>
#include <string>

#include "pebblemint/text/PmText.h"

class JigglyText : public PmText {
  PM_CLASS(JigglyText)
 public:
  double jiggleX = 0.2;
  double jiggleY = 0.2;
  double jiggleFreq = 0.2;
  double jiggleInertia = 0;
  double jiggleDecay = 0.5;

  void construct(double x = 0, double y = 0, double fieldWidth = 0,
                 const std::optional<std::string>& text = std::nullopt, double size = 8,
                 bool embeddedFont = true);

  void jiggle(double amount);
  void update(double elapsed) override;
};
