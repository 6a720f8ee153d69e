// A half-transparent vector fill blends over an opaque target (the stage's frame, an opaque
// bitmap) instead of covering it.
#include <gtest/gtest.h>

#include "platform/display/BitmapData.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace platform;

TEST(TranslucentFill, BlendsOverAnOpaqueTarget) {
  struct Case {
    // The fill's own alpha and the sprite's, each halved in turn to show that both reach the
    // blend.
    double fillAlpha, spriteAlpha;
    uint32_t expected;
  };
  // Half of white over black is 128, hence 0x80 in each channel; alpha 0 leaves the black as it
  // was.
  const Case cases[] = {{1.0, 1.0, 0xFFFFFFFFu}, {1.0, 0.5, 0xFF808080u}, {0.5, 1.0, 0xFF808080u}, {0.0, 1.0, 0xFF000000u}};
  for (const Case& c : cases) {
    auto stage = pm::make<Stage>(20, 20, 0x000000);
    auto s = pm::make<Sprite>();
    s->graphics.beginFill(0xFFFFFF, c.fillAlpha);
    s->graphics.drawRect(0, 0, 10, 10);
    s->graphics.endFill();
    s->alpha = c.spriteAlpha;
    stage->addChild(*s);
    auto target = BitmapData::create(20, 20, false, 0xFF000000);
    target->draw(*stage);
    EXPECT_EQ(target->getPixel32(5, 5), c.expected) << c.fillAlpha << " " << c.spriteAlpha;
    // Outside the 10x10 square the target must stay black.
    EXPECT_EQ(target->getPixel32(15, 15), 0xFF000000u);
  }
}
