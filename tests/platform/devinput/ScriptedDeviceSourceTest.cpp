// The scripted pads as the pad reader meets them: found by a scan of the scripted folder with the
// model's name and ids, 32 buttons and ten axes (the hat last), their changes read from the stream
// (only while open), the end of the stream when a pad is removed, and the counts a scripted run
// waits on.
#include <gtest/gtest.h>
#include <linux/input.h>

#include "platform/devinput/FakeDeviceSource.h"
#include "platform/devinput/PadProbe.h"
#include "platform/devinput/PadReader.h"
#include "platform/devinput/ScriptedDeviceSource.h"

using platform::PadProbe;
using platform::ScriptedDeviceSource;

TEST(ScriptedDeviceSource, PadsAreFoundReadAndUnplugged) {
  ScriptedDeviceSource src;
  src.button(5, 1, true);  // before `add`: connected as model 0, the press not queued (nothing open)
  src.add(2, 2);           // ps4
  src.add(2, 1);           // already there: stays a ps4
  src.add(64, 0);          // out of range
  src.axis(2, 0, 0.25);    // not open yet: only its current value
  EXPECT_EQ(*src.listDirectory(ScriptedDeviceSource::DIRECTORY),
            (std::vector<std::string>{"event2", "event5"}));
  EXPECT_FALSE(src.listDirectory("/dev/input"));

  PadProbe probe(src, ScriptedDeviceSource::DIRECTORY);
  auto pads = probe.scan();
  ASSERT_EQ(pads.size(), 2u);
  const auto& pad = pads[0];
  EXPECT_EQ(pad.path, std::string(ScriptedDeviceSource::DIRECTORY) + "/event2");
  EXPECT_EQ(pad.name, "Scripted pad 2 (ps4)");
  EXPECT_EQ(pad.vendor, 0x054c);
  EXPECT_EQ(pad.product, 0x09cc);
  EXPECT_EQ(pads[1].name, "Scripted pad 5 (xinput)");
  EXPECT_EQ(pad.buttonCount, 32);
  EXPECT_EQ(pad.axisCount, 10);
  EXPECT_EQ(pad.axisSlots[ABS_HAT0X], 8);
  EXPECT_EQ(pad.axisSlots[ABS_HAT0Y], 9);
  EXPECT_EQ(pad.axisRanges[ABS_X].value, 8191);  // the value set before it was opened
  // Open pads are not opened again.
  EXPECT_TRUE(probe.scan([](const std::string&) { return true; }).empty());

  devtest::RecordingSink sink;
  platform::PadReader reader(src, pad, sink);
  src.button(2, 3, true);
  src.button(2, 40, true);  // no such button
  src.axis(2, 1, -1);
  src.axis(2, 4, 1);
  src.hat(2, 1, -1);
  src.hat(2, 1, -1);       // unchanged: nothing written
  src.button(5, 0, true);  // another pad
  EXPECT_EQ(src.recordsWritten(pad.fd), 5u);
  EXPECT_FALSE(src.writerClosed(pad.fd));
  src.remove(2);
  EXPECT_TRUE(src.writerClosed(pad.fd));
  EXPECT_EQ(*src.listDirectory(ScriptedDeviceSource::DIRECTORY), std::vector<std::string>{"event5"});
  reader.run();  // reads to the end of the stream
  EXPECT_TRUE(reader.ended());
  EXPECT_EQ(reader.recordsHandled(), 5u);
  ASSERT_EQ(sink.entries.size(), 6u);  // five changes and the end
  EXPECT_TRUE(reader.buttonDown(3));
  EXPECT_EQ(reader.axisValue(1), -1.0f);
  EXPECT_EQ(reader.axisValue(4), 1.0f);
  EXPECT_EQ(reader.axisValue(8), 1.0f);
  EXPECT_EQ(reader.axisValue(9), -1.0f);
  EXPECT_EQ(sink.entries.back().kind, 'e');
  src.close(pad.fd);
  src.close(pads[1].fd);
  EXPECT_EQ(src.recordsWritten(pad.fd), 0u);  // forgotten
  src.reset();
  EXPECT_TRUE(src.listDirectory(ScriptedDeviceSource::DIRECTORY)->empty());
}
