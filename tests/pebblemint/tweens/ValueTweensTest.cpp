// Value tweens: properties by name, numbers, colours and angles, reaching their exact end values.
#include <cmath>
#include <string>
#include <vector>

#include "../core/ErrorOf.h"
#include "TweenTestSupport.h"
#include "core/Error.h"
#include "pebblemint/PmObject.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/tweens/motion/CircularMotion.h"

using namespace tweentest;

namespace {

// Follows elapsed time from the manager through a tween's delay and easing into a scale, and from
// there into a property, a callback, a colour or an angle. Each test gets a fresh manager from the
// base fixture, makes its tweens on it and advances them by hand with step, so tweens still listed
// share the same passes. A tween can change its target when it is made, on an update, or not at
// all, and the checks between steps pin down which.
class ValueTweens : public TweenTest {};


}  // namespace

TEST_F(ValueTweens, PropertiesByNameReachTheirEndValues) {
  auto sprite = pm::make<PmSprite>(10, 20);
  auto t = manager->tween(sprite, VarTween::values({{"x", 110}, {"y", -20}, {"alpha", 0}}), 2);
  EXPECT_TRUE(t->_propertyInfos.empty());  // nothing read yet
  // A quarter of the two seconds: x is 10 + 100 * 0.25 = 35, y is 20 - 40 * 0.25 = 10, and alpha
  // is 1 - 0.25.
  step(0.5);
  EXPECT_EQ(sprite->x, 35);
  EXPECT_EQ(sprite->y, 10);
  EXPECT_EQ(sprite->alpha, 0.75);
  ASSERT_EQ(t->_propertyInfos.size(), 3u);
  EXPECT_EQ(t->_propertyInfos[0].name, "x");
  EXPECT_EQ(t->_propertyInfos[0].startValue, 10);
  EXPECT_EQ(t->_propertyInfos[0].range, 100);
  // The total is 2.2 seconds for a run of 2. The scale ends on exactly 1, so the end values can be
  // compared without a tolerance.
  step(1.7);  // past the end
  EXPECT_EQ(sprite->x, 110);
  EXPECT_EQ(sprite->y, -20);
  EXPECT_EQ(sprite->alpha, 0);
  EXPECT_FALSE(listed(t));
}

TEST_F(ValueTweens, StartValuesAreReadAfterTheDelayOnceInTheTweensLife) {
  auto object = pm::make<PmObject>(0, 0);
  PmTweenOptions options(nullptr, nullptr, PmTween::PINGPONG);
  options.startDelay = 1;
  auto t = manager->tween(object, VarTween::values({{"x", 10}}), 1, options);
  step(0.5);
  object->x = 4;  // a value given during the delay becomes the start value
  step(0.5);      // the delay runs out in this update: still nothing written
  EXPECT_EQ(object->x, 4);
  EXPECT_TRUE(t->_propertyInfos.empty());
  // The recorded start is 4 and the range 6, so half a run gives 4 + 6 * 0.5 = 7. Reading the
  // start at creation would have given 5.
  step(0.5);
  EXPECT_EQ(object->x, 7);
  step(0.5);
  EXPECT_EQ(object->x, 10);
  object->x = 50;  // not read again: the way back starts from the recorded start
  step(0.5);
  EXPECT_EQ(object->x, 7);
  step(0.5);
  EXPECT_EQ(object->x, 4);
}

TEST_F(ValueTweens, IntegerAndNestedTargets) {
  auto object = pm::make<PmObject>();
  auto t = manager->tween(object, VarTween::values({{"touching", 10}}), 1);
  step(0.25);
  EXPECT_EQ(object->touching, 2);  // 2.5 written to an int property
  step(1);
  EXPECT_EQ(object->touching, 10);

  // Another tween's field, and the radius a circular motion reads on every update.
  auto circle = manager->circularMotion(object, 0, 0, 10, 0, true, 4);
  // The radius goes from 10 by a range of 20, so it is 20 halfway. The circle has to be made
  // first: the position checked at the end relies on it being updated before this tween.
  auto widen = manager->tween(circle, VarTween::values({{"_radius", 30}}), 4);
  step(2);
  EXPECT_EQ(circle->_radius, 20);
  step(2);
  EXPECT_EQ(circle->_radius, 30);
  // A full turn; the motion was updated before the radius tween in this pass and read 20.
  EXPECT_NEAR(object->x, 20, 1e-9);
  // Sine and cosine of a full turn are not exact in doubles, hence the tolerance.
  EXPECT_NEAR(object->y, 0, 1e-9);
}

TEST_F(ValueTweens, NamesAreCheckedWhenTheTweenIsMade) {
  auto object = pm::make<PmObject>();
  // Taken before any attempt, so the final count shows that a refused tween never stays on the
  // manager.
  size_t before = manager->_tweens.size();
  struct Case {
    pm::Ref<pm::Object> target;
    pm::Dynamic values;
    std::string message;
  } cases[] = {
      {object, VarTween::values({{"nope", 1}}), "The Object does not have the property \"nope\""},
      {object, VarTween::values({{"a.b", 1}}), "The Object does not have the property \"a.b\""},
      {nullptr, VarTween::values({{"x", 1}}), "The Object does not have the property \"x\""},
      {object, VarTween::values({{"immovable", 1}}), "The property \"immovable\" is not numeric."},
      {object, pm::Dynamic(3), "Unsupported properties container - use an object containing key/value pairs."},
      {object, pm::Dynamic(), "Unsupported properties container - use an object containing key/value pairs."},
  };
  for (auto& c : cases)
    EXPECT_EQ(errorOf([&] { manager->tween(c.target, c.values, 1); }), c.message);
  // A non-numeric end value and a read-only property are refused too.
  pm::Dynamic text = pm::Dynamic::object();
  text.asObject()->set("x", "far");
  EXPECT_NE(errorOf([&] { manager->tween(object, text, 1); }), "");
  auto circle = manager->circularMotion(object, 0, 0, 1, 0, true, 1);
  EXPECT_NE(errorOf([&] { manager->tween(circle, VarTween::values({{"circumference", 1}}), 1); }), "");
  EXPECT_EQ(manager->_tweens.size(), before + 1);  // only the circle was added
}

TEST_F(ValueTweens, EmptyRecordZeroAndNegativeDuration) {
  auto object = pm::make<PmObject>(3, 3);
  auto empty = manager->tween(object, pm::Dynamic::object(), 1);
  step(0.5);
  EXPECT_EQ(object->x, 3);
  EXPECT_TRUE(empty->_propertyInfos.empty());

  // A duration of zero never becomes active, so the end value is not written: x is still 3 when
  // the next tween is made.
  auto zero = manager->tween(object, VarTween::values({{"x", 9}}), 0);
  EXPECT_FALSE(zero->active);
  step(1);
  EXPECT_TRUE(zero->_propertyInfos.empty());

  // Unlike zero, a negative duration does start. The elapsed time is already beyond it at the
  // first update, so that update is also the last.
  auto negative = manager->tween(object, VarTween::values({{"x", 9}}), -1);
  step(0.1);  // ends at once with the end values
  EXPECT_EQ(object->x, 9);
  EXPECT_FALSE(listed(negative));
}

TEST_F(ValueTweens, NumberTween) {
  std::vector<double> got;
  PmTweenOptions options;
  options.startDelay = 0.5;
  auto t = manager->num(10, 20, 1, options, [&](double v) { got.push_back(v); });
  EXPECT_EQ(t->value, 10);
  EXPECT_TRUE(got.empty());
  step(0.25);  // inside the delay the callback gets the start value
  step(0.5);
  // The three passes reach 0.25, 0.75 and 1.75 seconds. With the delay of 0.5 taken off, the
  // second is a quarter into the run, 10 + 10 * 0.25 = 12.5, and the third is past the end.
  step(1);
  EXPECT_EQ(got, (std::vector<double>{10, 12.5, 20}));
  auto silent = manager->num(0, -4, 1);
  step(0.5);
  EXPECT_EQ(silent->value, -2);
}

TEST_F(ValueTweens, ColourTweenBlendsChannelsAndKeepsOpaqueSpritesOpaque) {
  auto sprite = pm::make<PmSprite>();
  auto t = manager->color(sprite, 1, PmColor(0xFFF79DF8u), PmColor(0xFFD95DEAu));
  EXPECT_EQ(sprite->color, PmColor(0xffffff));  // untouched until the first update
  step(0.5);
  // Each channel is blended separately: red F7 to D9 is 247 to 217, halfway 232 or E8; green 157
  // to 93 gives 125 or 7D; blue 248 to 234 gives 241 or F1.
  EXPECT_EQ(t->color.u32(), 0xFFE87DF1u);
  EXPECT_EQ(sprite->color.u32(), 0xFFE87DF1u);
  EXPECT_EQ(sprite->alpha, 1);
  step(0.5);
  EXPECT_EQ(sprite->color.u32(), 0xFFD95DEAu);
  EXPECT_EQ(sprite->alpha, 1);

  auto fade = manager->color(sprite, 2, PmColor(0xFF000000u), PmColor(0x00000000u));
  step(1);
  EXPECT_EQ(fade->color.u32(), 0x7F000000u);  // 127.5 truncated
  EXPECT_EQ(sprite->alpha, 127.0 / 255);
  EXPECT_EQ(fade->getProperty("color").asInt(), 0x7F000000);
  // With the top bit set this colour does not fit a positive signed 32-bit integer, so it is
  // compared as unsigned. The half-faded colour above fits as it is.
  EXPECT_EQ(static_cast<uint32_t>(fade->getProperty("startColor").asInt()), 0xFF000000u);
}

TEST_F(ValueTweens, ColourChannelsAreTruncatedAndClamped) {
  struct Case {
    double channel;  // wanted value of every channel from 0 towards 255
    uint32_t expected;
  } cases[] = {{-0.5, 0x00000000u}, {255.9, 0xFFFFFFFFu}, {300, 0xFFFFFFFFu}, {127.99, 0x7F7F7F7Fu}, {-300, 0}};
  for (auto c : cases) {
    double scale = c.channel / 255;
    // The ease ignores its input and returns a constant, so each channel becomes 255 * scale, the
    // wanted number: 300 / 255 is about 1.18 and gives 300 before clamping. No sprite is needed,
    // as only the tween's own colour is read.
    auto t = manager->color(nullptr, 1, PmColor(0u), PmColor(0xFFFFFFFFu),
                            PmTweenOptions([scale](double) { return scale; }));
    // Must stop short of the end, where the scale is set to exactly 1 whatever the ease returns.
    step(0.5);
    EXPECT_EQ(t->color.u32(), c.expected) << c.channel;
    t->cancel();
  }
}

TEST_F(ValueTweens, AngleTweenWrapsTheSpritesAngleOnly) {
  auto sprite = pm::make<PmSprite>();
  auto t = manager->angle(sprite, 350, 370, 1);
  EXPECT_EQ(sprite->angle, 350);  // set at once
  std::vector<double> angles, sprites;
  for (int i = 0; i < 4; ++i) {
    step(0.25);
    angles.push_back(t->angle);
    sprites.push_back(sprite->angle);
  }
  EXPECT_EQ(angles, (std::vector<double>{355, 360, 365, 370}));
  // The sprite gets the remainder after whole turns, so 360 becomes 0 and 370 becomes 10, while
  // the tween's own angle runs on.
  EXPECT_EQ(sprites, (std::vector<double>{355, 0, 5, 10}));

  auto negative = manager->angle(sprite, -30, -370, 1);
  EXPECT_EQ(sprite->angle, -30);
  step(1);
  // The remainder keeps its sign: -370 gives -10, not 350.
  EXPECT_EQ(sprite->angle, -10);
  EXPECT_EQ(negative->angle, -370);

  auto zero = manager->angle(sprite, 45, 90, 0);
  EXPECT_FALSE(zero->active);
  // The start angle is given when the tween is made, so it arrives even though this tween never
  // runs; 90 is never reached.
  EXPECT_EQ(sprite->angle, 45);
}

TEST_F(ValueTweens, DestroyDropsTheTargets) {
  auto sprite = pm::make<PmSprite>();
  auto v = manager->tween(sprite, VarTween::values({{"x", 1}}), 1);
  auto n = manager->num(0, 1, 1, {}, [](double) {});
  auto c = manager->color(sprite, 1, PmColor(0u), PmColor(1u));
  auto a = manager->angle(sprite, 0, 1, 1);
  manager->clear();
  EXPECT_FALSE(v->_object);
  EXPECT_TRUE(v->_properties.isNull());
  EXPECT_FALSE(n->_tweenFunction);
  EXPECT_FALSE(c->sprite);
  EXPECT_FALSE(a->sprite);
  // The local references still keep the tweens themselves alive, so a count of one proves that
  // destroying them released the sprite, leaving just the test's own reference.
  EXPECT_EQ(sprite->refCount(), 1);
}
