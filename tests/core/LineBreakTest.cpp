// Where wrapped text may break without a space: between Chinese and Japanese characters, by the
// rules on punctuation and small kana; never inside a Latin or Cyrillic word.
#include <gtest/gtest.h>

#include "core/LineBreak.h"

TEST(LineBreak, BreaksBetweenCjkCharactersByTheUsualRules) {
  struct Case {
    char32_t before, after;
    bool mayBreak;
  };
  const Case cases[] = {
      {U'日', U'本', true},   {U'グ', U'ラ', true},   {U'A', U'日', true},    {U'日', U'A', true},
      {U'A', U'B', false},    {U'ж', U'и', false},    {U'日', U'。', false},  {U'日', U'、', false},
      {U'日', U'）', false},  {U'日', U'」', false},  {U'日', U'ッ', false},  {U'日', U'ー', false},
      {U'日', U'！', false},  {U'日', U'，', false},  {U'「', U'日', false},  {U'（', U'日', false},
      {U'『', U'日', false},  {U'。', U'日', true},   {U'」', U'日', true},   {U'日', U'「', true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pm::mayBreakBetween(c.before, c.after), c.mayBreak)
        << std::hex << static_cast<uint32_t>(c.before) << " " << static_cast<uint32_t>(c.after);
}

TEST(LineBreak, ALastLineOfOneCharacterIsLonely) {
  EXPECT_TRUE(pm::lonelyLastLine(U"た"));
  EXPECT_TRUE(pm::lonelyLastLine(U"い？"));
  EXPECT_TRUE(pm::lonelyLastLine(U"た。"));
  EXPECT_FALSE(pm::lonelyLastLine(U"いい？"));
  EXPECT_FALSE(pm::lonelyLastLine(U"A"));
  EXPECT_FALSE(pm::lonelyLastLine(U"。"));
  EXPECT_FALSE(pm::lonelyLastLine(U""));
  EXPECT_TRUE(pm::mayGiveUpLast(U"してもい"));
  EXPECT_FALSE(pm::mayGiveUpLast(U"ヒー"));
  EXPECT_FALSE(pm::mayGiveUpLast(U"一二"));  // it would keep one
  EXPECT_FALSE(pm::mayGiveUpLast(U"A"));
}
