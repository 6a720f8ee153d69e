// Lifetime statistics: the achievement table, the knock-out log and its achievement checks, and the
// lifetime counter file (read leniently, written whole after every decided match).
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "TestDirs.h"
#include "game/GlurbTestSupport.h"
#include "game/LifetimeStats.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserData.h"

namespace {

// Roster names the achievement checks look for, at the harness roster's indices 0 to 4.
std::string namedRoster() {
  std::string xml = glurbharness::rosterXml();
  auto rename = [&](const std::string& from, const std::string& to) {
    xml.replace(xml.find("name=\"" + from + "\""), from.size() + 7, "name=\"" + to + "\"");
  };
  rename("Punch", "Stone");
  rename("King", "Beetle");
  rename("Snow", "Kick");
  rename("Wing", "Teleport");
  rename("Hover", "Rainbow");
  return xml;
}

class Statistics : public GlurbTest {
 protected:
  std::string dir;
  LifetimeStats* stats = nullptr;
  void SetUp() override {
    GlurbTest::SetUp();
    CharacterDataMap::setInstance(CharacterDataMap::fromXml(namedRoster()));
    dir = std::string(GLURB_BINARY_DIR) + "/stats_test_" + std::to_string(::getpid());
    std::filesystem::remove_all(dir);
    platform::UserData::setDirectory(dir);
    LifetimeStats::instance = nullptr;
    stats = LifetimeStats::get_Instance();
  }
  void TearDown() override {
    LifetimeStats::instance = nullptr;
    platform::UserData::setDirectory("");
    std::filesystem::remove_all(dir);
    GlurbTest::TearDown();
  }
  void writeCounter(const std::string& text) {
    std::filesystem::create_directories(dir + "/options");
    platform::FileSystem::writeAllText(dir + "/options/stats.txt", text);
  }
};

}  // namespace

TEST_F(Statistics, AchievementTableMarksKnownIdsOnce) {
  EXPECT_EQ(stats->achievements.size(), 27u);
  EXPECT_FALSE(stats->hasAchievement("1_2"));
  stats->achievementPop("1_2");
  stats->achievementPop("1_2");
  EXPECT_TRUE(stats->hasAchievement("1_2"));
  stats->achievementPop("1_1");
  stats->achievementPop("1_29");
  EXPECT_EQ(stats->achievements.size(), 27u);
}

TEST_F(Statistics, CounterFileIsReadLenientlyAndRewrittenWhole) {
  struct Case {
    const char* text;
    int32_t value;
  } cases[] = {{"42", 42}, {"  7\n", 7}, {"twelve", 0}, {"12abc", 0}, {"", 0}};
  for (const auto& c : cases) {
    writeCounter(c.text);
    LifetimeStats::instance = nullptr;
    EXPECT_EQ(LifetimeStats::get_Instance()->yourNamePoints, c.value) << c.text;
  }
  // Missing file: 0; the first decided match creates it.
  std::filesystem::remove_all(dir);
  LifetimeStats::instance = nullptr;
  stats = LifetimeStats::get_Instance();
  EXPECT_EQ(stats->yourNamePoints, 0);
  stats->endMatch();
  EXPECT_EQ(platform::FileSystem::readAllText(dir + "/options/stats.txt"), "0");
}

TEST_F(Statistics, StoneKnockOutsRaiseTheCounterAndReport1_26) {
  writeCounter("4999");
  LifetimeStats::instance = nullptr;
  stats = LifetimeStats::get_Instance();
  auto stone = stepGlurb(0, {0});
  auto other = stepGlurb(1, {2});
  stats->newMatch();
  stats->logKO(3, stone.get(), other.get());
  stats->logKO(90000.5, stone.get(), other.get());  // not logged
  stats->logKO(4, other.get(), stone.get());
  stats->endMatch();
  EXPECT_EQ(stats->yourNamePoints, 5000);
  EXPECT_TRUE(stats->hasAchievement("1_26"));
  EXPECT_EQ(platform::FileSystem::readAllText(dir + "/options/stats.txt"), "5000");
  // A failed write keeps the counter and ends nothing.
  std::filesystem::remove_all(dir);
  platform::FileSystem::writeAllText(dir, "a file where the folder should be");
  stats->endMatch();
  EXPECT_EQ(stats->yourNamePoints, 5001);
  std::filesystem::remove(dir);
}

TEST_F(Statistics, KnockOutChecks) {
  auto beetle = stepGlurb(0, {1});
  auto kick = stepGlurb(1, {2});
  auto kick2 = stepGlurb(2, {2});
  auto teleport = stepGlurb(3, {3});
  auto rainbow = stepGlurb(4, {4});
  stats->newMatch();
  // Beetle: three own knock-outs inside one second, on the third.
  stats->logKO(10.0, beetle.get(), kick.get());
  stats->logKO(10.5, beetle.get(), kick.get());
  EXPECT_FALSE(stats->hasAchievement("1_9"));
  stats->logKO(10.9, beetle.get(), kick.get());
  EXPECT_TRUE(stats->hasAchievement("1_9"));
  // Two Kicks knocking each other out in the same step.
  stats->logKO(20, kick.get(), kick2.get());
  EXPECT_FALSE(stats->hasAchievement("1_6"));
  stats->logKO(20, kick2.get(), kick.get());
  EXPECT_TRUE(stats->hasAchievement("1_6"));
  // Teleport on a Rainbow that waits for its cooldown.
  rainbow->cooldownTimer = 1.0;
  stats->logKO(30, teleport.get(), rainbow.get());
  EXPECT_FALSE(stats->hasAchievement("1_8"));
  rainbow->cooldownTimer = 2.0;
  stats->logKO(31, teleport.get(), rainbow.get());
  EXPECT_TRUE(stats->hasAchievement("1_8"));
  EXPECT_EQ(stats->KOtimestamps.size(), 7u);
  stats->newMatch();
  EXPECT_TRUE(stats->KOids.empty());
}
