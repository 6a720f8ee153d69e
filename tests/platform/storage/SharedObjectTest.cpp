/*
 * Exercises named records kept as .store files: reading, flushing, rejecting bad content and
 * names, and choosing the directory. The fixture points the process-wide store at a per-process
 * temporary directory and forgets loaded records around each test. Because getLocal returns the
 * same object for a repeated name, tests that need a real disk read either reset first or use a
 * name not yet loaded.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "core/Error.h"
#include "platform/storage/SharedObject.h"

using platform::SharedObject;
namespace fs = std::filesystem;

namespace {
class SharedObjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("glurb-store-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    SharedObject::setStoreDirectory((dir / "GlurbGame").string());
    SharedObject::resetForTests();
  }
  void TearDown() override {
    SharedObject::setStoreDirectory("");
    SharedObject::resetForTests();
    fs::remove_all(dir);
  }
  // Puts raw bytes where getLocal will look, bypassing flush. Call it before the first getLocal of
  // that name, or the record already in memory is returned instead.
  void writeFile(const std::string& name, const std::string& bytes) {
    fs::create_directories(dir / "GlurbGame");
    std::ofstream(dir / "GlurbGame" / (name + ".store"), std::ios::binary) << bytes;
  }
  fs::path dir;
};
}  // namespace

TEST_F(SharedObjectTest, MissingFileIsEmptyRecordAndSameObject) {
  auto so = SharedObject::getLocal("pebblemint");
  ASSERT_TRUE(so);
  EXPECT_TRUE(so->data().get("volume").isNull());
  EXPECT_TRUE(so->data().get("mute").isNull());
  EXPECT_EQ(SharedObject::getLocal("pebblemint").get(), so.get());
  EXPECT_EQ(&so->data(), &SharedObject::getLocal("pebblemint")->data());
  EXPECT_FALSE(fs::exists(dir));  // reading never creates anything
}

TEST_F(SharedObjectTest, FlushAndReadBack) {
  auto so = SharedObject::getLocal("pebblemint");
  // This double is the neighbour just above 0.3 and needs 17 significant digits; written with
  // fewer it would read back as 0.3 and fail the exact comparison below.
  so->data().set("volume", 0.30000000000000004);
  so->data().set("mute", true);
  so->data().set("count", 7);
  // Tab, newline and backslash have meaning in the store's own lines, so they must be escaped to
  // survive.
  so->data().set("title", std::string("a\tb\nc\\d \xE4\xB8\xAD"));
  so->data().set("nothing", nullptr);
  so->data().set("list", pm::Dynamic::array({1, 2}));  // not kept
  EXPECT_EQ(so->flush(), SharedObject::FLUSHED);
  EXPECT_TRUE(fs::exists(dir / "GlurbGame" / "pebblemint.store"));
  for (auto& e : fs::directory_iterator(dir / "GlurbGame"))
    EXPECT_EQ(e.path().filename(), "pebblemint.store");  // no temporary left behind

  // Forces the next getLocal to read the file. Holding so keeps the old object alive, so its
  // address cannot be reused and the pointer comparison is meaningful.
  SharedObject::resetForTests();
  auto back = SharedObject::getLocal("pebblemint");
  EXPECT_NE(back.get(), so.get());
  EXPECT_EQ(back->data().get("volume").asFloat(), 0.30000000000000004);
  EXPECT_TRUE(back->data().get("mute").isBool());
  EXPECT_TRUE(back->data().get("mute").asBool());
  EXPECT_TRUE(back->data().get("count").isInt());
  EXPECT_EQ(back->data().get("count").asInt(), 7);
  EXPECT_EQ(back->data().get("title").asString(), "a\tb\nc\\d \xE4\xB8\xAD");
  // A missing field also reads as null, so only has() shows that the null was stored.
  EXPECT_TRUE(back->data().has("nothing"));
  EXPECT_FALSE(back->data().has("list"));

  back->clear();
  EXPECT_TRUE(back->data().fields().empty());
  EXPECT_FALSE(fs::exists(dir / "GlurbGame" / "pebblemint.store"));
}

TEST_F(SharedObjectTest, CorruptFilesReadAsEmpty) {
  const char* corrupt[] = {
      "",
      "garbage",
      "glurb-store 1\nvolume\tf\n",
      "glurb-store 1\nvolume\tf\tabc\n",
      "glurb-store 1\nmute\tb\tyes\n",
      "glurb-store 1\ncount\ti\t99999999999\n",
      "glurb-store 1\nx\tq\t1\n",
      "glurb-store 1\nx\ts\tbad\\escape\n",
      "\x00\x01\x02\xff",
  };
  int i = 0;
  for (const char* bytes : corrupt) {
    std::string name = "s" + std::to_string(i++);
    writeFile(name, bytes);
    auto so = SharedObject::getLocal(name);
    ASSERT_TRUE(so) << bytes;
    EXPECT_TRUE(so->data().fields().empty()) << bytes;
  }
}

TEST_F(SharedObjectTest, NamesAreConfined) {
  for (const char* bad : {"", "../x", "a/b", "/etc/passwd", ".hidden", "..", "a b", "a\\b"}) {
    EXPECT_THROW(SharedObject::getLocal(bad), pm::Error) << bad;
  }
  EXPECT_NO_THROW(SharedObject::getLocal("debugger_settings-1.0"));
}

TEST_F(SharedObjectTest, DirectoryFollowsXdgDataHome) {
  SharedObject::setStoreDirectory("");
  const char* old = std::getenv("XDG_DATA_HOME");
  // Copied because setenv may invalidate the pointer getenv returned.
  std::string saved = old ? old : "";
  ::setenv("XDG_DATA_HOME", "/tmp/xdg-test", 1);
  EXPECT_EQ(SharedObject::storeDirectory(), "/tmp/xdg-test/GlurbGame");
  ::setenv("XDG_DATA_HOME", "relative/ignored", 1);
  // A relative XDG_DATA_HOME is ignored in favour of the default under the home directory.
  EXPECT_NE(SharedObject::storeDirectory().find("/.local/share/GlurbGame"), std::string::npos);
  if (old) ::setenv("XDG_DATA_HOME", saved.c_str(), 1);
  else ::unsetenv("XDG_DATA_HOME");
}
