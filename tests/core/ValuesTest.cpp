#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "core/Dynamic.h"
#include "core/Enum.h"
#include "core/Numbers.h"
#include "core/Utf8.h"

enum class Mode { Elimination, Shuffle, Swap };
PM_ENUM(Mode, "enums.Mode", "Elimination", "Shuffle", "Swap");

namespace {

TEST(Numbers, ToInt32FollowsTheConversionRule) {
  struct Case {
    double in;
    int32_t out;
  } cases[] = {
      {0.0, 0},
      {2.9, 2},
      {-2.9, -2},
      {2147483647.0, 2147483647},
      {2147483648.0, -2147483648},  // low 32 bits
      {4294967296.0, 0},
      {4294967297.5, 1},
      {-2147483649.0, 2147483647},
      {-4294967295.0, 1},
      {1e20, 1661992960},
      {std::numeric_limits<double>::quiet_NaN(), -2147483648},
      {std::numeric_limits<double>::infinity(), -2147483648},
      {-std::numeric_limits<double>::infinity(), -2147483648},
  };
  for (auto& c : cases) EXPECT_EQ(pm::toInt32(c.in), c.out) << c.in;
}

TEST(Numbers, RoundingGoesHalfwayUp) {
  EXPECT_EQ(pm::roundInt(2.5), 3);
  EXPECT_EQ(pm::roundInt(-2.5), -2);
  EXPECT_EQ(pm::roundInt(-2.6), -3);
  EXPECT_EQ(pm::roundInt(0.49999999999999994), 1);  // floor(v + 0.5) as written
  EXPECT_EQ(pm::roundInt(std::nan("")), -2147483648);
}

TEST(Numbers, WrappingArithmetic) {
  EXPECT_EQ(pm::add32(2147483647, 1), -2147483648);
  EXPECT_EQ(pm::mul32(65536, 65536), 0);
  EXPECT_EQ(pm::mul32(48271, 2147483646), pm::toInt32(48271.0 * 2147483646.0));
  EXPECT_EQ(pm::sub32(-2147483648, 1), 2147483647);
  EXPECT_EQ(pm::div32(-2147483648, -1), -2147483648);
  EXPECT_EQ(pm::div32(5, 0), 0);
  EXPECT_EQ(pm::shl32(1, 31), -2147483648);
}

TEST(Numbers, FloatText) {
  struct Case {
    double in;
    const char* out;
  } cases[] = {
      {2.0, "2"},          {0.1, "0.1"},   {-0.5, "-0.5"},    {1.0 / 3.0, "0.333333333333333"},
      {1e21, "1e+21"},     {1e-7, "1e-07"}, {123456789012345678.0, "1.23456789012346e+17"},
      {0.0, "0"},          {std::nan(""), "NaN"}, {INFINITY, "Infinity"}, {-INFINITY, "-Infinity"},
  };
  for (auto& c : cases) EXPECT_EQ(pm::formatFloat(c.in), c.out);
}

TEST(Numbers, LenientParses) {
  EXPECT_EQ(pm::parseInt(" 12abc"), 12);
  EXPECT_EQ(pm::parseInt("-0x1F"), -31);
  EXPECT_EQ(pm::parseInt("+7"), 7);
  EXPECT_EQ(pm::parseInt("x"), std::nullopt);
  EXPECT_EQ(pm::parseInt(""), std::nullopt);
  EXPECT_DOUBLE_EQ(pm::parseFloat(" 1.5e2x"), 150.0);
  EXPECT_DOUBLE_EQ(pm::parseFloat("-.5"), -0.5);
  EXPECT_TRUE(std::isnan(pm::parseFloat("abc")));
  EXPECT_TRUE(std::isnan(pm::parseFloat("")));
}

TEST(Dynamic, EqualityRules) {
  EXPECT_EQ(pm::Dynamic(1), pm::Dynamic(1.0));
  EXPECT_NE(pm::Dynamic(1), pm::Dynamic(1.5));
  EXPECT_NE(pm::Dynamic(1), pm::Dynamic("1"));
  EXPECT_NE(pm::Dynamic(0), pm::Dynamic(false));
  EXPECT_NE(pm::Dynamic(0), pm::Dynamic());
  EXPECT_EQ(pm::Dynamic(), pm::Dynamic(nullptr));
  EXPECT_EQ(pm::Dynamic("ab"), pm::Dynamic(std::string("ab")));
  EXPECT_NE(pm::Dynamic(std::nan("")), pm::Dynamic(std::nan("")));
  // Arrays and anonymous objects compare by identity.
  auto a = pm::Dynamic::array({1, 2});
  auto b = pm::Dynamic::array({1, 2});
  EXPECT_EQ(a, a);
  EXPECT_NE(a, b);
  // Enum values compare by constructor.
  EXPECT_EQ(pm::enumToDynamic(Mode::Swap), pm::enumToDynamic(Mode::Swap));
  EXPECT_NE(pm::enumToDynamic(Mode::Swap), pm::enumToDynamic(Mode::Shuffle));
  pm::EnumValue win{"enums.WinState", "Win", 2, {pm::Dynamic::array({0})}};
  pm::EnumValue win2{"enums.WinState", "Win", 2, {pm::Dynamic::array({0})}};
  EXPECT_EQ(pm::Dynamic(win), pm::Dynamic(pm::EnumValue(win)));  // same argument array
  EXPECT_NE(pm::Dynamic(win), pm::Dynamic(win2));  // argument arrays are distinct objects
  pm::EnumValue w3{"enums.WinState", "Win", 2, {1, "x"}}, w4{"enums.WinState", "Win", 2, {1, "x"}};
  EXPECT_EQ(pm::Dynamic(w3), pm::Dynamic(w4));
}

TEST(Dynamic, TextForms) {
  EXPECT_EQ(pm::Dynamic().toString(), "null");
  EXPECT_EQ(pm::Dynamic(true).toString(), "true");
  EXPECT_EQ(pm::Dynamic(-3).toString(), "-3");
  EXPECT_EQ(pm::Dynamic(2.0).toString(), "2");
  EXPECT_EQ(pm::Dynamic(0.25).toString(), "0.25");
  EXPECT_EQ(pm::Dynamic::array({1, "a", pm::Dynamic(), 1.5}).toString(), "[1,a,null,1.5]");
  auto o = pm::Dynamic::object();
  EXPECT_EQ(o.toString(), "{}");
  o.asObject()->set("x", 1);
  o.asObject()->set("y", "b");
  o.asObject()->set("x", 3);  // keeps its place
  EXPECT_EQ(o.toString(), "{ x : 3, y : b }");
  EXPECT_EQ(pm::enumToDynamic(Mode::Shuffle).toString(), "Shuffle");
  EXPECT_EQ(pm::Dynamic(pm::EnumValue{"e", "Win", 2, {pm::Dynamic::array({0, 1})}}).toString(), "Win([0,1])");
  EXPECT_EQ(pm::Dynamic(uint32_t{0xFFFF0000}).asInt(), -65536);
  EXPECT_EQ(pm::Dynamic(int64_t{5000000000}).toString(), "5000000000");
}

TEST(Enum, NamesAndOrder) {
  EXPECT_EQ(pm::enumName(Mode::Swap), "Swap");
  EXPECT_EQ(pm::enumFromName<Mode>("Shuffle"), Mode::Shuffle);
  EXPECT_EQ(pm::enumFromName<Mode>("shuffle"), std::nullopt);
  EXPECT_EQ(pm::enumCount<Mode>(), 3u);
  EXPECT_EQ(pm::enumIndex(Mode::Swap), 2);
  EXPECT_EQ(pm::enumFromIndex<Mode>(3), std::nullopt);
  EXPECT_EQ(pm::enumValues<Mode>()[1], Mode::Shuffle);
  EXPECT_EQ(pm::enumFromDynamic<Mode>(pm::enumToDynamic(Mode::Elimination)), Mode::Elimination);
  EXPECT_EQ(pm::enumFromDynamic<Mode>(pm::Dynamic("Swap")), std::nullopt);
}

TEST(Utf8, CountsAndCutsCodePoints) {
  const std::string s = "aé日本🙂";  // 1 + 2 + 3 + 3 + 4 bytes
  EXPECT_EQ(s.size(), 13u);
  EXPECT_EQ(pm::utf8Length(s), 5u);
  EXPECT_EQ(pm::utf8Substr(s, 1, 2), "é日");
  EXPECT_EQ(pm::utf8Substr(s, 3), "本🙂");
  EXPECT_EQ(pm::utf8Substr(s, 9, 2), "");
  EXPECT_EQ(pm::utf8CodeAt(s, 4), 0x1F642);
  EXPECT_EQ(pm::utf8CodeAt(s, 5), -1);
  EXPECT_EQ(pm::utf8Encode(pm::utf8Decode(s)), s);
  // Malformed and truncated sequences decode without reading past the end.
  EXPECT_EQ(pm::utf8Length("\xE6\x97"), 2u);
  EXPECT_EQ(pm::utf8Decode("\xFF" "a"), (std::u32string{0xFFFD, U'a'}));
}

// A character's marks, joined code points and a flag's pair stay with it; every other code point,
// every malformed byte, a space and a control start a character of their own.
TEST(Utf8, CharacterStartsKeepWhatJoinsACharacterWithIt) {
  struct CharacterCase {
    const char* text;
    std::vector<size_t> starts;
  };
  const CharacterCase cases[] = {
      {"", {0}},
      {"ab", {0, 1, 2}},
      {"日本", {0, 3, 6}},
      {"e\xCC\x81x", {0, 3, 4}},                        // e + combining acute, x
      {"\xCC\x81" "a", {0, 2, 3}},                          // a mark with nothing before it stands alone
      {"\xE3\x81\x8B\xE3\x82\x99!", {0, 6, 7}},          // か + combining voicing mark
      {"\xE2\x9D\xA4\xEF\xB8\x8F!", {0, 6, 7}},          // ❤ + variation selector 16
      {"\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD.", {0, 8, 9}},  // 👋 + skin tone
      {"\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x94\xA7.", {0, 11, 12}},  // 👩 ZWJ 🔧
      {"\xF0\x9F\x87\xAF\xF0\x9F\x87\xB5\xF0\x9F\x87\xAB\xF0\x9F\x87\xB7", {0, 8, 16}},  // two flags
      {"\xE1\x84\x80\xE1\x85\xA1\xE1\x86\xA8" "a", {0, 9, 10}},  // Hangul jamo L V T
      {"a\xFF\xCC\x81" "b", {0, 1, 4, 5}},  // a malformed byte; the mark joins it
      {"\xE6\x97", {0, 1, 2}},             // a sequence cut short: a byte each
      {"a \xCC\x81" "b", {0, 1, 2, 4, 5}},   // a space stands alone: the accent after it too
      {"a\n\xCC\x81", {0, 1, 2, 4}},        // so does a line break
      {"a\xE2\x80\x8D\n" "b", {0, 4, 5, 6}},  // a joiner takes no line break with it
      {"a\xE2\x80\x8D" "b", {0, 5}},         // a joiner joins the letters beside it
  };
  for (const CharacterCase& c : cases) EXPECT_EQ(pm::utf8CharacterStarts(c.text), c.starts) << c.text;
}

}  // namespace

TEST(DynamicObject, ManyMembersKeepOrderLookupsAndRemovals) {
  // Past a few members the object looks names up through an index: it must agree with the order
  // kept in fields() through overwrites and removals.
  pm::DynamicObject o;
  for (int i = 0; i < 100; ++i) o.set("m" + std::to_string(i), i);
  o.set("m5", 500);  // overwrite keeps the place
  EXPECT_TRUE(o.remove("m0"));
  EXPECT_FALSE(o.remove("m0"));
  o.set("m0", -1);  // back at the end
  o.set("extra", 7);
  ASSERT_EQ(o.fields().size(), 101u);
  EXPECT_EQ(o.fields().front().first, "m1");
  EXPECT_EQ(o.fields()[4].first, "m5");
  EXPECT_EQ(o.fields()[99].first, "m0");
  EXPECT_EQ(o.get("m5").asInt(), 500);
  EXPECT_EQ(o.get("m0").asInt(), -1);
  EXPECT_EQ(o.get("m99").asInt(), 99);
  EXPECT_EQ(o.get("extra").asInt(), 7);
  EXPECT_FALSE(o.has("m100"));
  pm::DynamicObject copy = o;  // a copy answers the same
  EXPECT_EQ(copy.get("m42").asInt(), 42);
  while (o.fields().size() > 3) EXPECT_TRUE(o.remove(o.fields().front().first));
  EXPECT_EQ(o.get("extra").asInt(), 7);
  EXPECT_FALSE(o.has("m50"));
}
