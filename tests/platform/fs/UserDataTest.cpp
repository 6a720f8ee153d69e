/*
 * Checks that game paths under assets/options and assets/controllers lead to a folder of the
 * user's own: reads take the user's copy if there is one and the shipped copy otherwise, while
 * writes leave the shipped tree alone. The fixture builds both trees in a temporary folder, makes
 * one the working directory and points XDG_DATA_HOME at the other. Tests call FileSystem with
 * relative paths, then look at the real files directly. Environment and working directory belong
 * to the whole process, so TearDown restores both.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/Error.h"
#include "platform/fs/FileSystem.h"
#include "platform/fs/UserData.h"
#include "platform/storage/SharedObject.h"

using platform::FileSystem;
using platform::UserData;
namespace fs = std::filesystem;

namespace {

// A working directory with a shipped data tree, and XDG_DATA_HOME pointing at an empty folder:
//   work/assets/options/stats.txt ("7"), work/assets/controllers/{defaultbindings.xml, shipped.xml}
class UserDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at once apart; leftovers under the same name are
    // cleared first.
    base = fs::temp_directory_path() / ("glurb-userdata-" + std::to_string(::getpid()));
    fs::remove_all(base);
    fs::create_directories(base / "work/assets/options");
    fs::create_directories(base / "work/assets/controllers");
    fs::create_directories(base / "xdg");
    write(base / "work/assets/options/stats.txt", "7");
    write(base / "work/assets/controllers/defaultbindings.xml", "<data/>");
    write(base / "work/assets/controllers/shipped.xml", "<data/>");
    // Copied before the setenv below, which may invalidate the pointer from getenv. hadXdg tells
    // an unset variable from one set to nothing, so that TearDown can unset it again.
    const char* old = std::getenv("XDG_DATA_HOME");
    hadXdg = old != nullptr;
    if (old) savedXdg = old;
    ::setenv("XDG_DATA_HOME", (base / "xdg").c_str(), 1);
    savedCwd = FileSystem::currentDirectory();
    FileSystem::changeDirectory((base / "work").string());
  }
  void TearDown() override {
    // Leaves the temporary tree before it is deleted, or the process would stay in a directory
    // that no longer exists.
    FileSystem::changeDirectory(savedCwd);
    if (hadXdg) ::setenv("XDG_DATA_HOME", savedXdg.c_str(), 1);
    else ::unsetenv("XDG_DATA_HOME");
    UserData::setDirectory("");
    fs::remove_all(base);
  }
  // The stream is a temporary, so the text is flushed and closed when the statement ends. Parent
  // folders must exist already: a failed open is silent.
  static void write(const fs::path& p, const std::string& text) { std::ofstream(p, std::ios::binary) << text; }
  static std::string read(const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  fs::path base;
  std::string savedCwd, savedXdg;
  bool hadXdg = false;
};

}  // namespace

TEST_F(UserDataTest, DirectoryFollowsXdgDataHomeAndTheStore) {
  EXPECT_EQ(UserData::directory(), (base / "xdg/GlurbGame").string());
  EXPECT_EQ(platform::SharedObject::storeDirectory(), UserData::directory());  // beside the store
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  // A relative XDG_DATA_HOME is passed over for HOME: with HOME=/home/me the result is
  // /home/me/.local/share/GlurbGame. The change must show on the next call, so the first answer
  // can't be cached.
  const char* home = std::getenv("HOME");
  EXPECT_EQ(UserData::directory(), std::string(home && home[0] ? home : ".") + "/.local/share/GlurbGame");
  // An explicit directory wins over the environment and is used as given, with no GlurbGame added.
  UserData::setDirectory("/somewhere/else");
  EXPECT_EQ(UserData::directory(), "/somewhere/else");
}

TEST_F(UserDataTest, WhichPathsAreTheUsers) {
  const std::string d = UserData::directory();
  // An empty second text marks a path that isn't the user's and must come back unchanged. Folder
  // names match whole, so assets/optionsx is not assets/options; a leading ./ is dropped, a
  // trailing slash kept.
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"assets/options/options.xml", d + "/options/options.xml"},
      {"assets/options/", d + "/options/"},
      {"assets/options", d + "/options"},
      {"./assets/controllers/custombindings.xml", d + "/controllers/custombindings.xml"},
      {"assets/controllers/My Pad.xml", d + "/controllers/My Pad.xml"},
      {"assets/optionsx/a.txt", ""},
      {"assets/Sound/hit.wav", ""},
      {"assets/options/../../etc/passwd", ""},
      {"/abs/assets/options/stats.txt", ""},
      {"options/stats.txt", ""},
      {"", ""},
  };
  for (const auto& [path, mapped] : cases) {
    EXPECT_EQ(UserData::isUserPath(path), !mapped.empty()) << path;
    EXPECT_EQ(UserData::userPath(path), mapped.empty() ? path : mapped) << path;
  }
}

TEST_F(UserDataTest, ReadsTheShippedCopyUntilTheUserWritesTheirs) {
  const fs::path user = base / "xdg/GlurbGame";
  EXPECT_TRUE(FileSystem::exists("assets/options/stats.txt"));
  EXPECT_EQ(FileSystem::readAllText("assets/options/stats.txt"), "7");  // shipped copy
  EXPECT_FALSE(FileSystem::exists("assets/options/options.xml"));
  EXPECT_THROW(FileSystem::readAllText("assets/options/options.xml"), pm::Error);

  // Writing creates the user's folders; the shipped file stays as it was.
  FileSystem::writeAllText("assets/options/stats.txt", "8");
  FileSystem::writeAllText("assets/options/options.xml", "<Options/>");
  FileSystem::createEmptyFile("assets/controllers/custombindings.xml");
  EXPECT_EQ(read(user / "options/stats.txt"), "8");
  EXPECT_EQ(read(user / "options/options.xml"), "<Options/>");
  EXPECT_TRUE(fs::exists(user / "controllers/custombindings.xml"));
  EXPECT_EQ(read(base / "work/assets/options/stats.txt"), "7");
  EXPECT_FALSE(fs::exists(base / "work/assets/options/options.xml"));
  EXPECT_EQ(FileSystem::readAllText("assets/options/stats.txt"), "8");
  EXPECT_EQ(FileSystem::readAllBytes("assets/options/options.xml").size(), 10u);
  EXPECT_TRUE(FileSystem::exists("assets/options/options.xml"));
  EXPECT_TRUE(FileSystem::isDirectory("assets/options"));

  // Listing: the user's files, then the shipped ones the user has none of.
  write(user / "controllers/shipped.xml", "<data><controller/></data>");
  auto names = FileSystem::listDirectory("assets/controllers/");
  ASSERT_EQ(names.size(), 3u);
  // shipped.xml is in both folders but listed once: two user files plus two shipped, less the
  // duplicate, makes three. Directory order isn't fixed, so the user's pair is sorted before
  // comparing.
  std::vector<std::string> userFirst(names.begin(), names.begin() + 2);
  std::sort(userFirst.begin(), userFirst.end());
  EXPECT_EQ(userFirst, (std::vector<std::string>{"custombindings.xml", "shipped.xml"}));
  EXPECT_EQ(names[2], "defaultbindings.xml");
  EXPECT_EQ(FileSystem::readAllText("assets/controllers/shipped.xml"), "<data><controller/></data>");

  // Other paths are untouched by the mapping.
  FileSystem::writeAllText("plain.txt", "x");
  EXPECT_TRUE(fs::exists(base / "work/plain.txt"));
}

TEST_F(UserDataTest, ListingNeedsOneOfTheFolders) {
  // No user folder yet: the shipped listing alone.
  EXPECT_EQ(FileSystem::listDirectory("assets/options").size(), 1u);
  fs::remove_all(base / "work/assets/controllers");
  try {
    FileSystem::listDirectory("assets/controllers/");
    ADD_FAILURE() << "listing without either folder";
  } catch (const pm::Error& e) {
    EXPECT_STREQ(e.what(), "Invalid directory");
  }
  // A user's folder alone is enough (an installed game without a shipped folder).
  FileSystem::writeAllText("assets/controllers/custombindings.xml", "<data/>");
  EXPECT_EQ(FileSystem::listDirectory("assets/controllers/"), (std::vector<std::string>{"custombindings.xml"}));
  // A user folder that cannot be made (a file in its place) is a write error, not a crash.
  fs::remove_all(base / "xdg/GlurbGame");
  // With a regular file named GlurbGame, no options folder can be created under it.
  write(base / "xdg/GlurbGame", "not a folder");
  EXPECT_THROW(FileSystem::writeAllText("assets/options/stats.txt", "9"), pm::Error);
}
