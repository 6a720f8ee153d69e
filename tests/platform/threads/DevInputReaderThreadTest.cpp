/*
 * Runs a pad reader on its own thread against a fake device while the test's thread sends input
 * and polls for the effects, telling an end by hang-up, which is recorded, from an end by stop,
 * which is not.
 */
#include <gtest/gtest.h>
#include <linux/input.h>

#include <chrono>
#include <thread>

#include "platform/devinput/FakeDeviceSource.h"
#include "platform/devinput/PadProbe.h"
#include "platform/devinput/PadReader.h"

using devtest::FakeDeviceSource;

namespace {
bool waitFor(const std::function<bool()>& cond) {
  // At least 60 s of sleeps: a guard against a hang only.
  for (int i = 0; i < 12000 && !cond(); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
  // Asked once more, so a condition that came true during the last sleep still counts.
  return cond();
}
}  // namespace

TEST(PadReaderThread, ReadsOnItsThreadUntilHangUp) {
  FakeDeviceSource src;
  src.add("event0");
  auto pads = platform::PadProbe(src).scan();
  ASSERT_EQ(pads.size(), 1u);
  devtest::RecordingSink sink;
  platform::PadReader reader(src, pads[0], sink);
  reader.start();
  src.send("event0", EV_KEY, BTN_GAMEPAD, 1);
  src.send("event0", EV_ABS, ABS_X, 32767);
  ASSERT_TRUE(waitFor([&] { return sink.size() == 2; }));
  // The state arrays are read from this thread without a lock.
  EXPECT_TRUE(waitFor([&] { return reader.buttonDown(0) && reader.axisValue(0) == 1.0f; }));
  src.hangUp("event0");
  ASSERT_TRUE(waitFor([&] { return reader.ended(); }));
  reader.stop();
  // Read only after stop, once the reader has ended: the hang-up must be the last entry.
  EXPECT_EQ(sink.entries.back().kind, 'e');
  src.close(pads[0].fd);
}

TEST(PadReaderThread, StopEndsABlockedReaderWithoutEndEvent) {
  FakeDeviceSource src;
  src.add("event0");
  auto pads = platform::PadProbe(src).scan();
  ASSERT_EQ(pads.size(), 1u);
  devtest::RecordingSink sink;
  {
    platform::PadReader reader(src, pads[0], sink);
    reader.start();
    src.send("event0", EV_KEY, BTN_GAMEPAD, 1);
    ASSERT_TRUE(waitFor([&] { return sink.size() == 1; }));
    reader.stop();
    reader.stop();
  }
  // Still only the button press: neither the two stops nor the reader's destruction recorded an
  // end.
  EXPECT_EQ(sink.size(), 1u);
  src.close(pads[0].fd);
}
