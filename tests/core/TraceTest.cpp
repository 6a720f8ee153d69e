/*
 * Checks the text of trace lines, the replaceable trace function and the separate tap, and how
 * runEntry turns an uncaught pm::Error into output and an exit code.
 */
#include <gtest/gtest.h>

#include "core/Error.h"
#include "core/Trace.h"
#include "core/TraceTap.h"

namespace {

TEST(Trace, LinesCarryFileAndLineAndCanBeRedirected) {
  std::vector<std::string> lines;
  auto old = pm::setTraceFunction([&](const pm::Dynamic& v, const pm::PosInfos* p) {
    lines.push_back(pm::formatTrace(v, p));
  });
  PM_TRACE("Unknown event ID: " + std::to_string(7));
  // Has to stay directly below PM_TRACE, since the expected line number is counted back from here.
  int line = __LINE__ - 1;
  pm::PosInfos pos{"Level.cpp", 12, {1, "x"}};
  pm::trace(2.5, &pos);
  // The function captures the local lines by reference, so it is replaced before an ASSERT can
  // leave the test early.
  pm::setTraceFunction(old);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0], "TraceTest.cpp:" + std::to_string(line) + ": Unknown event ID: 7");
  // Extra values in the position follow the traced one, joined by commas: 2.5, then 1 and x.
  EXPECT_EQ(lines[1], "Level.cpp:12: 2.5,1,x");
}

// The tap sees every traced value's text, also while the trace function swallows it.
TEST(Trace, TheTapSeesEveryValueWhateverTheFunction) {
  std::vector<std::string> tapped;
  pm::setTraceTap([&](const std::string& text) { tapped.push_back(text); });
  auto old = pm::setTraceFunction([](const pm::Dynamic&, const pm::PosInfos*) {});
  PM_TRACE("Starting Multiplayer Game");
  pm::trace(3);
  pm::setTraceFunction(old);
  pm::setTraceTap(nullptr);
  // Silences the next trace, which must not reach tapped now that the tap is gone.
  pm::setTraceFunction([](const pm::Dynamic&, const pm::PosInfos*) {});
  pm::trace("after the tap was removed");
  pm::setTraceFunction(old);
  EXPECT_EQ(tapped, (std::vector<std::string>{"Starting Multiplayer Game", "3"}));
}

TEST(Error, EntryPrintsTheMessageAndGivesMinusOne) {
  testing::internal::CaptureStdout();
  // The return type is spelled out because a lambda that only throws would deduce void.
  int rc = pm::runEntry([]() -> int { throw pm::Error("no level xml node in level: x"); });
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "Error : no level xml node in level: x\n");
  EXPECT_EQ(rc, -1);
  // Without an error the function's own result passes through.
  EXPECT_EQ(pm::runEntry([] { return 3; }), 3);
}

}  // namespace
