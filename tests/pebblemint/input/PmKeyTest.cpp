/*
 * Checks the key code table and the two conversions over it, from name to code and from code to
 * name. The table, the two maps and the functions must agree, so a key added in one place has to
 * appear in the others and the counts here must follow.
 */
#include <gtest/gtest.h>

#include <set>

#include "pebblemint/input/keyboard/PmKey.h"

TEST(PmKey, NamedKeysAndMaps) {
  const auto& keys = PmKey::namedKeys();
  ASSERT_EQ(keys.size(), 93u);
  std::set<int32_t> codes;
  for (const auto& [name, code] : keys) codes.insert(code);
  // As many distinct codes as names means no two names share a code, which the round trip from
  // code to name and back depends on. The maps hold one entry more, 94 against 93, because ANY is
  // in them but is not a named key.
  EXPECT_EQ(codes.size(), 93u);
  EXPECT_EQ(PmKey::fromStringMap().size(), 94u);
  EXPECT_EQ(PmKey::toStringMap().size(), 94u);
  EXPECT_EQ(PmKey::fromStringMap().count("NONE"), 0u);
  EXPECT_EQ(PmKey::fromStringMap().at("ANY"), -2);
  // The runs and a few of the others.
  EXPECT_EQ(PmKey::A, 65);
  EXPECT_EQ(PmKey::Z, 90);
  EXPECT_EQ(PmKey::ZERO, 48);
  EXPECT_EQ(PmKey::NINE, 57);
  EXPECT_EQ(PmKey::F1, 112);
  EXPECT_EQ(PmKey::F12, 123);
  EXPECT_EQ(PmKey::NUMPADZERO, 96);
  EXPECT_EQ(PmKey::NUMPADNINE, 105);
  EXPECT_EQ(PmKey::PRINTSCREEN, 301);
  EXPECT_EQ(PmKey::HOME, 36);
  EXPECT_EQ(PmKey::END, 35);
  EXPECT_EQ(PmKey::NUMPADMULTIPLY, 106);
  EXPECT_EQ(keys.front().first, "A");
  EXPECT_EQ(keys.back().first, "NUMPADMULTIPLY");
}

TEST(PmKey, FromString) {
  struct Case {
    const char* name;
    int32_t code;
  } cases[] = {{"a", 65},         {"Escape", 27}, {"numpadzero", 96}, {"any", -2},  {"NONE", -1},
               {"", -1},          {"F13", -1},    {"space", 32},      {"Space", 32}, {"SPACE", 32},
               {"PrintScreen", 301}, {"slash", 191}, {"A ", -1}};
  // Case does not matter, but the rest of the text must match exactly: "A " with its trailing
  // space gives -1. Unknown and empty names give -1 too, the same answer as "NONE", which has no
  // map entry.
  for (const auto& c : cases) EXPECT_EQ(PmKey::fromString(c.name), c.code) << c.name;
}

TEST(PmKey, ToString) {
  EXPECT_EQ(PmKey::toString(65), "A");
  EXPECT_EQ(PmKey::toString(-2), "ANY");
  EXPECT_EQ(PmKey::toString(301), "PRINTSCREEN");
  EXPECT_EQ(PmKey::toString(-1), std::nullopt);
  EXPECT_EQ(PmKey::toString(0), std::nullopt);
}

TEST(PmKey, RoundTripOfEveryCode) {
  for (const auto& [name, code] : PmKey::namedKeys()) {
    auto text = PmKey::toString(code);
    ASSERT_TRUE(text.has_value()) << code;
    EXPECT_EQ(*text, name);
    EXPECT_EQ(PmKey::fromString(*text), code) << name;
  }
  EXPECT_EQ(PmKey::fromString(*PmKey::toString(PmKey::ANY)), PmKey::ANY);
}
