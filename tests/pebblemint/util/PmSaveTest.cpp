/*
 * Runs save slots against a temporary store directory. A slot must be bound to a name before its
 * data can be used; flush then writes the data, and close or a new bind ends the binding. Outcomes
 * are reported both by the return value and, when a callback is given and the slot is bound,
 * through that callback.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "pebblemint/util/PmSave.h"
#include "platform/storage/SharedObject.h"

namespace fs = std::filesystem;
using platform::SharedObject;

namespace {
class PmSaveTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test runs at the same time out of each other's folder.
    dir = fs::temp_directory_path() / ("glurb-pmsave-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    SharedObject::setStoreDirectory((dir / "GlurbGame").string());
    // Drops stores kept in memory, which would otherwise carry over from an earlier test.
    SharedObject::resetForTests();
  }
  void TearDown() override {
    SharedObject::setStoreDirectory("");
    SharedObject::resetForTests();
    fs::remove_all(dir);
  }
  fs::path dir;
};
}  // namespace

TEST_F(PmSaveTest, NewSlotIsUnbound) {
  auto s = pm::make<PmSave>();
  EXPECT_EQ(s->data, nullptr);
  EXPECT_FALSE(s->checkBinding());
  bool called = false;
  EXPECT_FALSE(s->flush(0, [&](bool) { called = true; }));
  // An unbound slot fails by its return value alone.
  EXPECT_FALSE(called);
  EXPECT_FALSE(s->erase());
}

TEST_F(PmSaveTest, BindReadWriteFlush) {
  auto s = pm::make<PmSave>();
  ASSERT_TRUE(s->bind("pebblemint"));
  EXPECT_EQ(s->name, std::optional<std::string>("pebblemint"));
  EXPECT_TRUE(s->data->get("volume").isNull());
  s->data->set("volume", 0.5);
  s->data->set("mute", true);
  std::vector<bool> outcomes;
  EXPECT_TRUE(s->flush(0, [&](bool ok) { outcomes.push_back(ok); }));
  EXPECT_EQ(outcomes, (std::vector<bool>{true}));
  // Forces the next bind to read the file instead of finding the data in memory.
  SharedObject::resetForTests();
  auto again = pm::make<PmSave>();
  ASSERT_TRUE(again->bind("pebblemint"));
  EXPECT_EQ(again->data->get("volume").asFloat(), 0.5);
  EXPECT_TRUE(again->data->get("mute").asBool());
}

TEST_F(PmSaveTest, BadNameFailsQuietly) {
  auto s = pm::make<PmSave>();
  EXPECT_FALSE(s->bind("../escape"));
  EXPECT_FALSE(s->checkBinding());
  EXPECT_EQ(s->data, nullptr);
  EXPECT_EQ(s->name, std::nullopt);
}

TEST_F(PmSaveTest, FailedFlushReportsError) {
  // Directories cannot be created under /proc, so the write fails. Binding still succeeds, and the
  // error appears only at flush.
  SharedObject::setStoreDirectory("/proc/glurb-no-such-dir/x");
  auto s = pm::make<PmSave>();
  ASSERT_TRUE(s->bind("slot"));
  std::vector<bool> outcomes;
  EXPECT_FALSE(s->flush(0, [&](bool ok) { outcomes.push_back(ok); }));
  EXPECT_EQ(outcomes, (std::vector<bool>{false}));
}

TEST_F(PmSaveTest, CloseUnbinds) {
  auto s = pm::make<PmSave>();
  ASSERT_TRUE(s->bind("slot"));
  int calls = 0;
  // Closing flushes first, which is why the callback runs once.
  EXPECT_TRUE(s->close(0, [&](bool) { ++calls; }));
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(s->checkBinding());
  EXPECT_EQ(s->name, std::nullopt);
  EXPECT_EQ(s->data, nullptr);
  // A second close has nothing to flush and returns false, but the request stays recorded.
  EXPECT_FALSE(s->close());
  EXPECT_TRUE(s->_closeRequested);
}

TEST_F(PmSaveTest, EraseAndRebind) {
  auto s = pm::make<PmSave>();
  ASSERT_TRUE(s->bind("first"));
  s->data->set("a", 1);
  EXPECT_TRUE(s->erase());
  // Erasing empties the data but keeps the slot bound, so new values can be set at once.
  EXPECT_TRUE(s->data->fields().empty());
  s->data->set("b", 2);
  ASSERT_TRUE(s->bind("second"));
  EXPECT_EQ(s->name, std::optional<std::string>("second"));
  // The value set after the erase was never flushed, and binding to another name does not write
  // it.
  EXPECT_FALSE(fs::exists(dir / "GlurbGame" / "first.store"));
}
