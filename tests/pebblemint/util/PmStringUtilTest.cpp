/*
 * Feeds the text helpers fixed input and compares the exact result: debug strings, times, money,
 * byte counts, class names, hosts and number lists. Tests with a case table print the failing
 * input. Debug strings depend on more than their arguments: getDebugString gives its pairs back to
 * a shared pool and rounds by the debugger's precision, a global that one test changes and
 * restores.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/math/PmPoint.h"
#include "pebblemint/system/frontEnds/DebuggerFrontEnd.h"
#include "pebblemint/util/LabelValuePair.h"
#include "pebblemint/util/PmStringUtil.h"

TEST(PmStringUtil, DebugStringRoundsAndPoolsPairs) {
  LabelValuePair* x = LabelValuePair::weak("x", 1.0);
  LabelValuePair* y = LabelValuePair::weak("y", -2.5);
  // Read after both pairs are taken, since taking one may shorten the pool. The call below then
  // gives back exactly two.
  int before = LabelValuePair::_pool().get_length();
  EXPECT_EQ(PmStringUtil::getDebugString({x, y}), "(x: 1 | y: -2.5)");
  EXPECT_EQ(LabelValuePair::_pool().get_length(), before + 2);
  // Returned pairs are wiped, so the pool keeps no old values alive. Reading x and y here works
  // only because the pool still holds them.
  EXPECT_TRUE(x->label.empty());
  EXPECT_TRUE(x->value.isNull());
  EXPECT_TRUE(y->value.isNull());
  EXPECT_EQ(PmStringUtil::getDebugString({LabelValuePair::weak("x", 3), LabelValuePair::weak("y", 4.56789)}),
            "(x: 3 | y: 4.568)");
  EXPECT_EQ(PmStringUtil::getDebugString({LabelValuePair::weak("n", 7)}), "(n: 7)");
  // Blanks at the end of a value are trimmed.
  EXPECT_EQ(PmStringUtil::getDebugString({LabelValuePair::weak("s", "end  ")}), "(s: end)");
  EXPECT_EQ(PmStringUtil::getDebugString({LabelValuePair::weak("b", true), LabelValuePair::weak("z", nullptr)}),
            "(b: true | z: null)");
  EXPECT_EQ(PmStringUtil::getDebugString({}), "()");
}

TEST(PmStringUtil, DebugStringFollowsThePrecision) {
  int old = PmG::debugger->precision;
  PmG::debugger->precision = 1;
  // The last digit is rounded, not cut: 1.26 becomes 1.3 with one decimal.
  EXPECT_EQ(PmStringUtil::getDebugString({LabelValuePair::weak("v", 1.26)}), "(v: 1.3)");
  PmG::debugger->precision = old;
}

TEST(PmStringUtil, FormatTicksAndTime) {
  EXPECT_EQ(PmStringUtil::formatTicks(0, 1500), "1.5s");
  // The difference counts without its sign, so the ticks may come in either order.
  EXPECT_EQ(PmStringUtil::formatTicks(2000, 0), "2s");
  // Minutes do not roll over into hours: 3725.5 seconds are 62 × 60 + 5.5, shown as 62:05.50.
  // Hundredths are cut, not rounded, so 59.999 gives 0:59.99 and never a 60 in the seconds place.
  struct Case {
    double s;
    bool ms;
    const char* text;
  } cases[] = {{65, false, "1:05"}, {600, false, "10:00"}, {3725.5, true, "62:05.50"},
               {9.07, true, "0:09.07"}, {59.999, true, "0:59.99"}};
  for (auto& c : cases) EXPECT_EQ(PmStringUtil::formatTime(c.s, c.ms), c.text) << c.s;
}

TEST(PmStringUtil, FormatArrayAndMap) {
  std::vector<pm::Dynamic> list{1, "a", nullptr};
  EXPECT_EQ(PmStringUtil::formatArray(&list), "1, a, null");
  std::vector<pm::Dynamic> empty;
  EXPECT_EQ(PmStringUtil::formatArray(&empty), "");
  // A null list gives the same empty text as an empty one, while a null element above is written
  // out as null.
  EXPECT_EQ(PmStringUtil::formatArray(nullptr), "");
  std::map<std::string, int> m{{"a", 1}, {"b", 2}};
  // Only the keys are listed; the values are ignored.
  EXPECT_EQ(PmStringUtil::formatStringMap(m), "a, b");
  EXPECT_EQ(PmStringUtil::formatStringMap(std::map<std::string, int>{}), "");
}

TEST(PmStringUtil, FormatMoney) {
  // Digits past the second decimal are cut, so 1.999 gives 1.99. The last flag swaps the roles of
  // comma and period. Without decimals -0.25 loses its fraction but keeps its sign, giving -0.
  struct Case {
    double amount;
    bool decimals, english;
    const char* text;
  } cases[] = {
      {1234567.891, true, true, "1,234,567.89"}, {1234567.891, true, false, "1.234.567,89"},
      {1000000, true, true, "1,000,000.00"},     {1005, true, true, "1,005.00"},
      {0, true, true, "0.00"},                   {0.5, true, true, "0.50"},
      {1.999, true, true, "1.99"},               {-1234.5, true, true, "-1,234.50"},
      {100, false, true, "100"},                 {-0.25, false, true, "-0"},
  };
  for (auto& c : cases) EXPECT_EQ(PmStringUtil::formatMoney(c.amount, c.decimals, c.english), c.text) << c.amount;
}

TEST(PmStringUtil, FormatBytes) {
  // The unit is picked before rounding: 1023.999 is below 1024, so it stays in bytes although it
  // prints as 1024. PB is the largest unit, so 2^70 is shown as 2^70 / 2^50 = 1048576 of them.
  struct Case {
    double count;
    const char* text;
  } cases[] = {{500, "500Bytes"}, {1023.999, "1024Bytes"}, {1024, "1kB"},
               {1536, "1.5kB"},   {1048576, "1MB"},         {std::pow(2.0, 70), "1048576PB"}};
  for (auto& c : cases) EXPECT_EQ(PmStringUtil::formatBytes(c.count), c.text) << c.count;
}

TEST(PmStringUtil, SmallStringOperations) {
  EXPECT_EQ(PmStringUtil::filterDigits("a1b2-3"), "123");
  EXPECT_TRUE(PmStringUtil::contains("hello", "ell"));
  EXPECT_FALSE(PmStringUtil::contains("hello", "x"));
  EXPECT_EQ(PmStringUtil::remove("a-b-c", "-"), "abc");
  EXPECT_EQ(PmStringUtil::insert("abc", 1, "X"), "aXbc");
  // A position past the end appends.
  EXPECT_EQ(PmStringUtil::insert("abc", 5, "X"), "abcX");
  EXPECT_TRUE(PmStringUtil::isNullOrEmpty(std::nullopt));
  EXPECT_TRUE(PmStringUtil::isNullOrEmpty(std::string()));
  EXPECT_FALSE(PmStringUtil::isNullOrEmpty(std::string("a")));
  std::vector<std::string> names{"beta", "Alpha", "al", "Gamma"};
  EXPECT_EQ(&PmStringUtil::sortAlphabetically(names), &names);
  // Case is ignored, so Alpha comes before beta. As a prefix of alpha, al comes first.
  EXPECT_EQ(names, (std::vector<std::string>{"al", "Alpha", "beta", "Gamma"}));
}

TEST(PmStringUtil, HtmlFormat) {
  EXPECT_EQ(PmStringUtil::htmlFormat("hi"), "<font size='12' color='#FFFFFF'>hi</font>");
  // The tags nest in a fixed order with bold innermost and underline outermost. An absent colour
  // falls back to white.
  EXPECT_EQ(PmStringUtil::htmlFormat("hi", 8, std::nullopt, true, true, true),
            "<u><i><b><font size='8' color='#FFFFFF'>hi</font></b></i></u>");
}

TEST(PmStringUtil, ClassNames) {
  pm::Ref<PmSprite> s = pm::make<PmSprite>();
  EXPECT_EQ(PmStringUtil::getClassName(s.get()), "pebblemint.PmSprite");
  EXPECT_EQ(PmStringUtil::getClassName(s.get(), true), "PmSprite");
  EXPECT_EQ(PmStringUtil::getClassName(&PmSprite::staticClass()), PmStringUtil::getClassName(s.get()));
  EXPECT_EQ(PmStringUtil::getClassName(static_cast<pm::Object*>(nullptr)), std::nullopt);
  // Two null objects count as having the same name.
  EXPECT_TRUE(PmStringUtil::sameClassName(static_cast<pm::Object*>(nullptr), nullptr));
  // This name differs from the sprite's only in its package. By default just the part after the
  // last dot is compared; false compares the whole name.
  static const pm::ClassInfo other("other.pkg.PmSprite", nullptr, nullptr, nullptr, {});
  EXPECT_TRUE(PmStringUtil::sameClassName(&PmSprite::staticClass(), &other));
  EXPECT_FALSE(PmStringUtil::sameClassName(&PmSprite::staticClass(), &other, false));
  s->destroy();
}

TEST(PmStringUtil, HostAndDomain) {
  // User, port and path are cut off and the letters lowered.
  EXPECT_EQ(PmStringUtil::getHost("http://USER@www.Example.COM:8080/path"), "www.example.com");
  // The brackets stay, and the colons between them must not be taken for the start of a port.
  EXPECT_EQ(PmStringUtil::getHost("https://[::1]:80/"), "[::1]");
  EXPECT_EQ(PmStringUtil::getHost("ab"), "");
  EXPECT_EQ(PmStringUtil::getHost("http://my%20host.org"), "my host.org");
  // The domain is the last two parts of the host. Numeric addresses and hosts of a single part
  // have none and give an empty text.
  EXPECT_EQ(PmStringUtil::getDomain("http://a.b.example.com/x"), "example.com");
  EXPECT_EQ(PmStringUtil::getDomain("http://localhost:80"), "");
  EXPECT_EQ(PmStringUtil::getDomain("http://127.0.0.1"), "");
  EXPECT_EQ(PmStringUtil::getDomain("http://[::1]"), "");
  EXPECT_EQ(PmStringUtil::getDomain("http://single"), "");
}

TEST(PmStringUtil, ParseArrays) {
  // An unreadable entry becomes 0 instead of being dropped, so later entries keep their index. The
  // prefix 0x is read as hexadecimal, giving 31.
  EXPECT_EQ(PmStringUtil::toIntArray(std::string("1, 2,x,0x1F")), (std::vector<int32_t>{1, 2, 0, 31}));
  // Empty text gives no list at all, not a list without entries.
  EXPECT_EQ(PmStringUtil::toIntArray(std::string("")), std::nullopt);
  EXPECT_EQ(PmStringUtil::toIntArray(std::nullopt), std::nullopt);
  EXPECT_EQ(PmStringUtil::toIntArray(std::string("7")), (std::vector<int32_t>{7}));
  auto f = PmStringUtil::toFloatArray(std::string("1.5, -2e1,x"));
  ASSERT_TRUE(f);
  EXPECT_EQ((*f)[0], 1.5);
  EXPECT_EQ((*f)[1], -20);
  // For floats an unreadable entry is NaN, which equals nothing, hence isnan.
  EXPECT_TRUE(std::isnan((*f)[2]));
}

TEST(PmStringUtil, ArrayToCSV) {
  EXPECT_EQ(PmStringUtil::arrayToCSV({0, 1, 2, 3, 4, 5}, 3), "0, 1, 2\n3, 4, 5");
  // An incomplete last row is dropped: four values at width 3 make one row and the 3 is lost.
  EXPECT_EQ(PmStringUtil::arrayToCSV({0, 1, 2, 3}, 3), "0, 1, 2");
  // Inverting swaps 0 and 1 only; the 2 passes through.
  EXPECT_EQ(PmStringUtil::arrayToCSV({0, 1, 2}, 3, true), "1, 0, 2");
  EXPECT_EQ(PmStringUtil::arrayToCSV({0, 1}, 3), "");
  // Width 0 gives empty text instead of dividing by zero.
  EXPECT_EQ(PmStringUtil::arrayToCSV({0, 1}, 0), "");
}
