// Stage attribute readers: numbers, integers, points and frame lists.
#include <gtest/gtest.h>

#include <cmath>

#include "StageTestSupport.h"
#include "game/glurbLevel/LevelUtil.h"

using coretest::TraceCapture;

TEST(LevelUtil, FrameLists) {
  struct Case {
    const char* text;
    std::vector<int32_t> frames;
    // How many trace lines the text must cause; 0 means it is read without complaint.
    int traces;
  };
  // A bad item yields a single frame 0 and one trace, and the items around it are still read:
  // "1,,2" gives 1, 0, 2. A dash wins over a star, so "2*3-5" runs from 2 to 5, and "1-3-5" uses
  // its first two numbers.
  const Case cases[] = {
      {"0-3", {0, 1, 2, 3}, 0},
      {"3-0", {3, 2, 1, 0}, 0},
      {"5-5", {5}, 0},
      {"9-14,13-9", {9, 10, 11, 12, 13, 14, 13, 12, 11, 10, 9}, 0},
      {"2*3", {2, 2, 2}, 0},
      {"2*0", {}, 0},
      {"1,2*3,0", {1, 2, 2, 2, 0}, 0},
      {"0, 1, 2", {0, 1, 2}, 0},
      {"a", {0}, 1},
      {"a-3", {0}, 1},
      {"1,,2", {1, 0, 2}, 1},
      {"-1", {0}, 1},
      {"2*3-5", {2, 3, 4, 5}, 0},
      {"1-3-5", {1, 2, 3}, 0},
      {"0x10", {16}, 0},
      {"16px", {16}, 0},
      // Ranges and repetitions too long for any animation are refused.
      {"0-2000000000", {0}, 1},
      {"1*2000000000", {0}, 1},
  };
  for (const auto& c : cases) {
    TraceCapture t;
    EXPECT_EQ(LevelUtil::parseFrames(c.text), c.frames) << c.text;
    EXPECT_EQ(static_cast<int>(t.lines().size()), c.traces) << c.text;
  }
  TraceCapture t;
  LevelUtil::parseFrames("a");
  LevelUtil::parseFrames("a-3");
  // Only a bad range quotes its text in the trace.
  EXPECT_EQ(t.lines(), (std::vector<std::string>{"Invalid frame format", "Invalid frame format: a-3"}));
}

TEST(LevelUtil, Numbers) {
  EXPECT_EQ(LevelUtil::tryParseInt("0x1F"), 31);
  EXPECT_EQ(LevelUtil::tryParseInt(" -7"), -7);
  EXPECT_EQ(LevelUtil::tryParseInt("abc"), 0);
  EXPECT_EQ(LevelUtil::tryParseInt("2.9"), 2);
  EXPECT_EQ(LevelUtil::tryParseInt("0x"), 0);
  EXPECT_EQ(LevelUtil::tryParseInt("4294967297"), 1);  // the low 32 bits
  EXPECT_EQ(LevelUtil::tryParseFloat("1e2"), 100);
  EXPECT_EQ(LevelUtil::tryParseFloat(""), 0);
  // This reader turns NaN into 0, while parseFloatOrNaN keeps NaN so that callers can tell
  // unreadable text from a real 0.
  EXPECT_EQ(LevelUtil::tryParseFloat("nan"), 0);
  EXPECT_EQ(LevelUtil::tryParseFloat("12.5px"), 12.5);
  EXPECT_EQ(LevelUtil::tryParseFloat(".6"), 0.6);
  EXPECT_TRUE(std::isnan(LevelUtil::parseFloatOrNaN("fast")));
  EXPECT_EQ(LevelUtil::parseFloatOrNaN("-100"), -100);
  EXPECT_TRUE(std::isnan(LevelUtil::parseActionDecimal("inf")));
  EXPECT_EQ(LevelUtil::parseActionDecimal(" .3s"), 0.3);
  EXPECT_EQ(LevelUtil::parseActionDecimal("2e1"), 20);
  // An exponent without digits is left off, and the 2 before it still counts.
  EXPECT_EQ(LevelUtil::parseActionDecimal("2e"), 2);
}

TEST(LevelUtil, PointsDefaultToZero) {
  auto e = platform::Xml::parse("<point y=\"4.5\"/>")->firstElement();
  PmPoint* p = LevelUtil::getPoint(*e);
  EXPECT_EQ(p->x, 0);
  EXPECT_EQ(p->y, 4.5);
  // The caller owns the point and hands it back with put() when done.
  p->put();
}
