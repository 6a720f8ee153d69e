/*
 * Gives a text the same kick and fading wobble as a jiggly sprite, with its own inertia and
 * settings.
 */
#include "game/JigglyText.h"

#include <algorithm>

#include "game/JigglySprite.h"

PM_CLASS_DEF(JigglyText, PmText, "JigglyText")

void JigglyText::construct(double x, double y, double fieldWidth, const std::optional<std::string>& text,
                           double size, bool embeddedFont) {
  PmText::construct(x, y, fieldWidth, text, size, embeddedFont);
}

void JigglyText::jiggle(double amount) {
  jiggleInertia = std::max(jiggleInertia, amount);
}

void JigglyText::update(double elapsed) {
  // The step is borrowed as a static function, since this class derives from PmText and not from
  // JigglySprite.
  JigglySprite::applyJiggle(jiggleInertia, jiggleDecay, jiggleFreq, jiggleX, jiggleY, elapsed, scale);
  PmText::update(elapsed);
}
