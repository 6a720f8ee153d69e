/*
 * Checks the small helpers for vectors, integer ranges, named enums and colour transforms. Each
 * test builds its own values, so the tests share no state. Several vector helpers edit in place,
 * which is why both the returned reference and the vector itself are compared. The colour test
 * changes one transform step after step, so its checks depend on their order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "pebblemint/PmG.h"
#include "pebblemint/util/PmArrayUtil.h"
#include "pebblemint/util/PmAxes.h"
#include "pebblemint/util/PmColorTransformUtil.h"
#include "pebblemint/util/PmHorizontalAlign.h"
#include "pebblemint/util/PmVerticalAlign.h"
#include "pebblemint/util/helpers/PmRange.h"

TEST(PmArrayUtil, SetLength) {
  std::vector<int> a{1, 2, 3};
  EXPECT_EQ(&PmArrayUtil::setLength(a, 1), &a);
  EXPECT_EQ(a, (std::vector<int>{1}));
  // setLength only shortens: 5 does not pad the vector and -1 does not empty it.
  for (int n : {3, 5, -1}) {
    std::vector<int> b{1, 2, 3};
    PmArrayUtil::setLength(b, n);
    EXPECT_EQ(b, (std::vector<int>{1, 2, 3})) << n;
  }
}

TEST(PmArrayUtil, FastSpliceAndSwapAndPop) {
  using L = std::vector<char>;
  L a{'a', 'b', 'c', 'd'};
  // The last element moves into the gap, so the order is not kept: taking b out of a, b, c, d puts
  // d at index 1.
  EXPECT_EQ(PmArrayUtil::fastSplice(a, 'b'), (L{'a', 'd', 'c'}));
  L b{'a', 'b', 'c', 'd'};
  EXPECT_EQ(PmArrayUtil::fastSplice(b, 'd'), (L{'a', 'b', 'c'}));
  // A value that is not in the vector removes nothing; b already lost its d in the call before.
  EXPECT_EQ(PmArrayUtil::fastSplice(b, 'z'), (L{'a', 'b', 'c'}));
  L one{'a'};
  EXPECT_TRUE(PmArrayUtil::fastSplice(one, 'a').empty());
  L c{'a', 'b', 'c'};
  EXPECT_EQ(PmArrayUtil::swapAndPop(c, 0), (L{'c', 'b'}));
}

TEST(PmArrayUtil, ClearFlattenEqualsLast) {
  EXPECT_EQ(PmArrayUtil::clearArray(static_cast<std::vector<int>*>(nullptr)), nullptr);
  std::vector<int> a{1, 2};
  EXPECT_EQ(PmArrayUtil::clearArray(&a), &a);
  EXPECT_TRUE(a.empty());
  pm::Dynamic nested = pm::Dynamic::array({1, 2});
  std::vector<pm::Dynamic> outer{nested, 3};
  // With true the arrays inside are emptied as well. The entry in outer shares its storage with
  // nested, so the size of nested drops to 0.
  PmArrayUtil::clearArray(&outer, true);
  EXPECT_TRUE(outer.empty());
  EXPECT_EQ(nested.size(), 0u);
  EXPECT_EQ(PmArrayUtil::flatten2DArray(std::vector<std::vector<int>>{{1, 2}, {}, {3}}), (std::vector<int>{1, 2, 3}));
  EXPECT_TRUE(PmArrayUtil::flatten2DArray(std::vector<std::vector<int>>{}).empty());
  std::vector<pm::Dynamic> ints{1, 2}, floats{1.0, 2.0}, three{1, 2, 3};
  EXPECT_TRUE(PmArrayUtil::equals(nullptr, nullptr));
  // Elements compare by numeric value across kinds, so the integer 1 equals 1.0.
  EXPECT_TRUE(PmArrayUtil::equals(&ints, &floats));
  EXPECT_FALSE(PmArrayUtil::equals(&ints, &three));
  EXPECT_FALSE(PmArrayUtil::equals(&ints, nullptr));
  std::vector<int> empty;
  // An empty vector yields the element type's zero value instead of reading out of bounds.
  EXPECT_EQ(PmArrayUtil::last(&empty), 0);
  std::vector<std::string> ab{"a", "b"};
  EXPECT_EQ(PmArrayUtil::last(&ab), "b");
  EXPECT_TRUE(PmArrayUtil::contains(ab, "a"));
  EXPECT_FALSE(PmArrayUtil::contains(ab, "c"));
}

TEST(PmRange, ConstructSetEqualsText) {
  auto r = pm::make<PmRange<int>>(4);
  EXPECT_EQ(r->start, 4);
  EXPECT_EQ(r->end, 4);
  EXPECT_TRUE(r->active);
  auto s = pm::make<PmRange<int>>(3, 7);
  // With one argument set() moves the end too, here from 7 to 5.
  EXPECT_EQ(s->set(5), s.get());
  EXPECT_EQ(s->end, 5);
  s->set(5, 9);
  EXPECT_EQ(s->end, 9);
  auto a = pm::make<PmRange<int>>(1, 2), b = pm::make<PmRange<int>>(1, 2), c = pm::make<PmRange<int>>(1, 3);
  // The active flag takes no part in equality.
  b->active = false;
  EXPECT_TRUE(a->equals(*b));
  EXPECT_FALSE(a->equals(*c));
  EXPECT_EQ(pm::make<PmRange<int>>(3, 7)->toString(), "(start: 3 | end: 7)");
}

TEST(PmEnums, NamesAndIndices) {
  EXPECT_EQ(pm::enumName(PmAxes::XY), "XY");
  EXPECT_EQ(pm::enumIndex(PmAxes::Y), 1);
  EXPECT_EQ(pm::enumFromName<PmHorizontalAlign>("CENTER"), PmHorizontalAlign::CENTER);
  EXPECT_EQ(pm::enumFromName<PmVerticalAlign>("CENTER"), PmVerticalAlign::CENTER);
  EXPECT_EQ(pm::enumFromName<PmVerticalAlign>("LEFT"), std::nullopt);
  EXPECT_EQ(pm::enumIndex(PmVerticalAlign::BOTTOM), 2);
  // Both names are CENTER, yet values of different enum types stay unequal once they are dynamic.
  EXPECT_EQ(pm::enumToDynamic(PmHorizontalAlign::CENTER) == pm::enumToDynamic(PmVerticalAlign::CENTER), false);
}

TEST(PmColorTransformUtil, SettersAndTests) {
  platform::ColorTransform t;
  EXPECT_FALSE(PmColorTransformUtil::hasRGBMultipliers(t));
  EXPECT_FALSE(PmColorTransformUtil::hasRGBAMultipliers(t));
  EXPECT_FALSE(PmColorTransformUtil::hasRGBOffsets(t));
  EXPECT_FALSE(PmColorTransformUtil::hasRGBAOffsets(t));
  // Only alpha leaves its neutral 1, which separates the RGB test from the RGBA test.
  EXPECT_EQ(&PmColorTransformUtil::setMultipliers(t, 1, 1, 1, 0.5), &t);
  EXPECT_FALSE(PmColorTransformUtil::hasRGBMultipliers(t));
  EXPECT_TRUE(PmColorTransformUtil::hasRGBAMultipliers(t));
  PmColorTransformUtil::setOffsets(t, 0, 0, 0, -10);
  EXPECT_FALSE(PmColorTransformUtil::hasRGBOffsets(t));
  EXPECT_TRUE(PmColorTransformUtil::hasRGBAOffsets(t));
  PmColorTransformUtil::setOffsets(t, 255, 0, 0, 0);
  EXPECT_EQ(t.redOffset, 255.0);
  EXPECT_TRUE(PmColorTransformUtil::hasRGBOffsets(t) && PmColorTransformUtil::hasRGBAOffsets(t));
  PmColorTransformUtil::setMultipliers(t, 2, 1, 1, 1);
  EXPECT_EQ(t.redMultiplier, 2);
  EXPECT_TRUE(PmColorTransformUtil::hasRGBMultipliers(t));
  // The comparison with 1 is exact, without a tolerance.
  PmColorTransformUtil::setMultipliers(t, 1, 0.9999999, 1, 1);
  EXPECT_TRUE(PmColorTransformUtil::hasRGBMultipliers(t));
  // NaN must count as changed. It is unequal to 1 but neither less nor greater, so a test by order
  // or distance would miss it.
  t.greenMultiplier = NAN;
  EXPECT_TRUE(PmColorTransformUtil::hasRGBMultipliers(t));
}
