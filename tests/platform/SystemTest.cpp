/*
 * Checks the platform's system helpers against the real machine: the language taken from a locale
 * name, random numbers and clocks, and file and directory access. The file tests work in a
 * directory that their fixture makes and removes around each test, and expect failures to arrive
 * as pm::Error. The working-directory test runs on the process's own current directory and expects
 * to leave it unchanged.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "TestDirs.h"
#include "core/Error.h"
#include "platform/fs/FileSystem.h"
#include "platform/system/Capabilities.h"
#include "platform/system/System.h"

using namespace platform;

TEST(Capabilities, LanguageFromTheLocale) {
  // The encoding after the dot and the modifier after the @ are dropped and the underscore becomes
  // a hyphen; C and POSIX name no language and give en.
  const std::pair<const char*, const char*> cases[] = {
      {"pt_BR.UTF-8", "pt-BR"}, {"en_US.UTF-8", "en-US"}, {"zh_CN", "zh-CN"}, {"de_DE@euro", "de-DE"},
      {"fr", "fr"},             {"C", "en"},              {"POSIX", "en"},   {"C.UTF-8", "en"},
      {"", "en"}};
  for (auto& [locale, lang] : cases) EXPECT_EQ(Capabilities::languageOfLocale(locale), lang) << locale;
}

TEST(System, RandomAndClocks) {
  for (int i = 0; i < 1000; ++i) {
    double r = System::random();
    ASSERT_GE(r, 0.0);
    ASSERT_LT(r, 1.0);
  }
  // A seed repeats the numbers that follow it.
  System::seedRandom(4711);
  std::vector<double> first;
  for (int i = 0; i < 5; ++i) first.push_back(System::random());
  System::seedRandom(4711);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(System::random(), first[size_t(i)]) << i;
  System::seedRandom(4712);
  EXPECT_NE(System::random(), first[0]);
  // Equal readings are allowed, as both calls may fall within one tick.
  double a = System::monotonicMillis(), b = System::monotonicMillis();
  EXPECT_LE(a, b);
  // A clock counted from start-up would fall far short of this bound.
  EXPECT_GT(System::wallClockSeconds(), 1.6e9);
  EXPECT_GT(System::time(), 1600000000);
}

class FileSystemTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test programs running at the same time apart, and the space in the name
    // tests paths with spaces.
    dir = std::string(GLURB_BINARY_DIR) + "/fs test " + std::to_string(::getpid());
    ::mkdir(dir.c_str(), 0755);
  }
  void TearDown() override {
    // Only plain files are removed, and rmdir needs an empty directory, so a test must not leave
    // subfolders here.
    for (auto& n : FileSystem::listDirectory(dir)) ::unlink((dir + "/" + n).c_str());
    ::rmdir(dir.c_str());
  }
  std::string dir;
};

TEST_F(FileSystemTest, WriteReadListAndErrors) {
  std::string f = dir + "/Options File.xml";
  EXPECT_FALSE(FileSystem::exists(f));
  FileSystem::writeAllText(f, "a\r\nb");
  EXPECT_TRUE(FileSystem::exists(f));
  EXPECT_FALSE(FileSystem::isDirectory(f));
  EXPECT_TRUE(FileSystem::isDirectory(dir));
  EXPECT_EQ(FileSystem::readAllText(f), "a\r\nb");  // raw bytes, no line-end translation
  // Three bytes replace four, so a leftover tail would show, and the zero in the middle must not
  // end the data.
  FileSystem::writeAllBytes(f, {1, 0, 2});
  EXPECT_EQ(FileSystem::readAllBytes(f), (std::vector<uint8_t>{1, 0, 2}));  // truncated and replaced
  FileSystem::createEmptyFile(dir + "/empty.xml");
  EXPECT_EQ(FileSystem::readAllText(dir + "/empty.xml"), "");
  auto names = FileSystem::listDirectory(dir);
  // Directory order is not fixed, so the names are sorted before comparing.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Options File.xml", "empty.xml"}));  // no temporaries left
  // Written out instead of EXPECT_THROW because the message is checked too.
  try {
    FileSystem::listDirectory(dir + "/missing");
    ADD_FAILURE();
  } catch (const pm::Error& e) {
    EXPECT_STREQ(e.what(), "Invalid directory");
  }
  EXPECT_THROW(FileSystem::readAllText(dir + "/missing.txt"), pm::Error);
  EXPECT_THROW(FileSystem::writeAllText(dir + "/no folder/x.txt", "x"), pm::Error);  // the folder is not made
  // Still two entries: the failed write left nothing behind.
  EXPECT_EQ(FileSystem::listDirectory(dir).size(), 2u);
}

TEST(FileSystem, WorkingDirectoryHelpers) {
  std::string cwd = FileSystem::currentDirectory();
  EXPECT_FALSE(cwd.empty());
  // Depends on the test program's file name containing this text.
  EXPECT_NE(FileSystem::executablePath().find("test_platform"), std::string::npos);
  EXPECT_FALSE(FileSystem::useExecutableDirectoryUnless("."));  // present: stays
  EXPECT_EQ(FileSystem::currentDirectory(), cwd);
  EXPECT_THROW(FileSystem::changeDirectory("/no/such/dir"), pm::Error);
}
