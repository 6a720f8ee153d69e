/*
 * Tests how pads are found among input devices and how their event streams become button and axis
 * reports, using made-up devices. A scan opens the candidates, keeps those that qualify and
 * returns descriptions with slot tables, which PadReader then uses to number its reports. The
 * descriptor in a description is open and belongs to the test, which closes it through the source.
 * Scans depend on the fake clock and on device modification times, so tests set both by hand.
 */
#include <gtest/gtest.h>
#include <linux/input.h>

#include "platform/devinput/FakeDeviceSource.h"
#include "platform/devinput/LinuxDeviceSource.h"
#include "platform/devinput/PadProbe.h"
#include "platform/devinput/PadReader.h"

using devtest::FakeDeviceSource;
using platform::PadProbe;

TEST(PadProbe, EventNames) {
  struct Case {
    const char* name;
    bool ok;
  };
  const Case cases[] = {{"event0", true},     {"event12", true},  {"event12x", false}, {"mouse0", false},
                        {"by-id", false},     {"event", false},   {"event3.bak", false}, {"js0", false},
                        {"event-1", true},    {" event1", false}, {"event 1", true}};
  // sscanf's %d accepts a sign and skips leading blanks: "event-1" and "event 1" count as it says.
  for (const auto& c : cases) EXPECT_EQ(PadProbe::isEventName(c.name), c.ok) << c.name;
}

// The value is (v - min) / (max - min) * 2 - 1: 128 of 0 to 255 gives 0.0039, so the middle of a
// byte range is not exactly zero, and 510 gives 2 * 2 - 1 = 3. For the full 32-bit range, max -
// min wraps to -1, but v - min is 0 at the minimum and the result is still -1.
TEST(PadProbe, NormaliseInSinglePrecision) {
  EXPECT_FLOAT_EQ(PadProbe::normalise(128, 0, 255), 128.0f / 255.0f * 2.0f - 1.0f);
  EXPECT_NEAR(PadProbe::normalise(128, 0, 255), 0.0039, 1e-4);
  EXPECT_EQ(PadProbe::normalise(0, 0, 255), -1.0f);
  EXPECT_EQ(PadProbe::normalise(255, 0, 255), 1.0f);
  EXPECT_EQ(PadProbe::normalise(-32768, -32768, 32767), -1.0f);
  EXPECT_EQ(PadProbe::normalise(510, 0, 255), 3.0f);  // outside the range: not clamped
  // Differences wrap as 32-bit integers instead of overflowing.
  EXPECT_EQ(PadProbe::normalise(INT32_MIN, INT32_MIN, INT32_MAX), -1.0f);
}

// Slots are handed out in ascending code order, and unusable codes take none. Z has an empty range
// and RY a failing query, so RX follows Y directly as slot 2 and HAT0X gets 3. Button tables are
// indexed by code minus 256, which puts 0x2c0 at index 448, in slot 3.
TEST(PadProbe, ScanFindsPadsAndSlots) {
  FakeDeviceSource src;
  auto& pad = src.add("event3");
  pad.axes[ABS_RX] = {0, 0, 255};
  pad.axes[ABS_HAT0X] = {0, -1, 1};
  pad.axes[ABS_Z] = {0, 5, 5};  // min == max: not an axis
  pad.absFails = {ABS_RY};
  pad.axes[ABS_RY] = {0, 0, 255};
  pad.keys.insert(KEY_A);      // below 256: never a button
  pad.keys.insert(0x2c0);      // 704: a button (BTN_TRIGGER_HAPPY1)
  src.add("event4").keys = {KEY_A, KEY_B};  // a keyboard
  src.extraNames = {"mouse0", "by-id", "event12x"};
  PadProbe probe(src, "/dev/input");
  auto pads = probe.scan();
  ASSERT_EQ(pads.size(), 1u);
  auto& p = pads[0];
  EXPECT_EQ(p.path, "/dev/input/event3");
  EXPECT_EQ(p.name, "Test Pad");
  EXPECT_EQ(p.vendor, 0x45e);
  EXPECT_EQ(p.product, 0x28e);
  EXPECT_EQ(p.axisCount, 4);  // X, Y, RX, HAT0X in code order
  EXPECT_EQ(p.axisSlots[ABS_X], 0);
  EXPECT_EQ(p.axisSlots[ABS_Y], 1);
  EXPECT_EQ(p.axisSlots[ABS_Z], -1);
  EXPECT_EQ(p.axisSlots[ABS_RX], 2);
  EXPECT_EQ(p.axisSlots[ABS_RY], -1);
  EXPECT_EQ(p.axisSlots[ABS_HAT0X], 3);
  EXPECT_EQ(p.buttonCount, 4);  // GAMEPAD 0x130, EAST 0x131, START 0x13b, 0x2c0
  EXPECT_EQ(p.buttonSlots[BTN_GAMEPAD - 256], 0);
  EXPECT_EQ(p.buttonSlots[BTN_EAST - 256], 1);
  EXPECT_EQ(p.buttonSlots[BTN_START - 256], 2);
  EXPECT_EQ(p.buttonSlots[0x2c0 - 256], 3);
  // The pad's descriptor is the one left open, since reading continues on it; the caller has to
  // close it.
  EXPECT_EQ(src.openFds.size(), 1u);  // the keyboard was closed again
  EXPECT_EQ(probe.lastScanTime(), 1000);
  src.close(p.fd);
}

// A pad needs key events, absolute axes, a Y axis and one of the accepted buttons. The failing
// rows each take away one of these, so a dropped condition shows up by name. BTN_LEFT and BTN_0 do
// not count, although BTN_1 does.
TEST(PadProbe, GamepadTestTable) {
  struct Case {
    const char* what;
    std::set<int> ev;
    std::set<int> keys;
    bool hasY;
    bool pad;
  };
  const Case cases[] = {
      {"gamepad button", {EV_KEY, EV_ABS}, {BTN_GAMEPAD}, true, true},
      {"trigger (joystick)", {EV_KEY, EV_ABS}, {BTN_TRIGGER}, true, true},
      {"button 1", {EV_KEY, EV_ABS}, {BTN_1}, true, true},
      {"no EV_ABS", {EV_KEY}, {BTN_GAMEPAD}, true, false},
      {"no EV_KEY", {EV_ABS}, {BTN_GAMEPAD}, true, false},
      {"no Y axis", {EV_KEY, EV_ABS}, {BTN_GAMEPAD}, false, false},
      {"no pad button", {EV_KEY, EV_ABS}, {BTN_LEFT, BTN_0}, true, false},
  };
  for (const auto& c : cases) {
    FakeDeviceSource src;
    auto& d = src.add("event0");
    d.evTypes = c.ev;
    d.keys = c.keys;
    if (!c.hasY) d.axes.erase(ABS_Y);
    PadProbe probe(src);
    auto pads = probe.scan();
    EXPECT_EQ(pads.size(), c.pad ? 1u : 0u) << c.what;
    for (auto& p : pads) src.close(p.fd);
    EXPECT_TRUE(src.openFds.empty()) << c.what;
  }
}

TEST(PadProbe, NamesIdsAndFailures) {
  FakeDeviceSource src;
  src.add("event1").nameResult = -1;                  // no name: the path
  src.add("event2").name = std::string(200, 'n');     // cut to 127
  src.add("event3").idFails = true;                   // ids 0
  src.add("event4").openFails = true;                 // skipped
  src.add("event5").bitsFail = true;                  // closed and skipped
  PadProbe probe(src, "/dev/input");
  auto pads = probe.scan();
  ASSERT_EQ(pads.size(), 3u);
  // Looking pads up by path keeps the checks independent of scan order. The pointers stay valid
  // because pads is not changed afterwards.
  std::map<std::string, platform::PadDescription*> by;
  for (auto& p : pads) by[p.path] = &p;
  EXPECT_EQ(by["/dev/input/event1"]->name, "/dev/input/event1");
  EXPECT_EQ(by["/dev/input/event2"]->name, std::string(127, 'n'));
  EXPECT_EQ(by["/dev/input/event3"]->vendor, 0);
  EXPECT_EQ(by["/dev/input/event3"]->product, 0);
  for (auto& p : pads) src.close(p.fd);
  EXPECT_TRUE(src.openFds.empty());
}

// The scans start at 1000, 1003, 1010 and 1010. The change at 1001 comes after the first scan, but
// the second skips the open pad and still records its own start, so at the third 1001 counts as
// old. The last change, at 1010, equals the previous start and is examined: times are whole
// seconds, and a strict comparison would lose a change made within that second.
TEST(PadProbe, RescanSkipsOpenAndUnchangedDevices) {
  FakeDeviceSource src;
  src.add("event0").mtime = 500;
  PadProbe probe(src);
  auto first = probe.scan();
  ASSERT_EQ(first.size(), 1u);
  src.clock = 1003;
  // Already open: skipped even though it changed.
  src.devices["event0"].mtime = 1001;
  EXPECT_TRUE(probe.scan([&](const std::string& p) { return p == first[0].path; }).empty());
  // Closed, but unchanged since the previous scan began: skipped.
  src.close(first[0].fd);
  src.clock = 1010;
  EXPECT_TRUE(probe.scan([](const std::string&) { return false; }).empty());
  // Changed at or after the previous scan's start: examined again.
  src.devices["event0"].mtime = 1010;
  auto again = probe.scan();
  EXPECT_EQ(again.size(), 1u);
  for (auto& p : again) src.close(p.fd);
}

// The scan time is recorded even when the folder cannot be listed.
TEST(PadProbe, MissingDirectoryFindsNothingAndRecordsTime) {
  FakeDeviceSource src;
  src.dirMissing = true;
  PadProbe probe(src);
  EXPECT_TRUE(probe.scan().empty());
  EXPECT_EQ(probe.lastScanTime(), 1000);
  // The real source on a folder that does not exist.
  PadProbe real(platform::LinuxDeviceSource::instance(), "/nonexistent/input");
  EXPECT_TRUE(real.scan().empty());
  EXPECT_GT(real.lastScanTime(), 0);
}

// All events are queued and the pipe is hung up before run(), which therefore works through them
// and returns on the test's own thread. Of the eleven records, six are reported: three for the
// first button, two for RX and one for BTN_EAST. The end of the stream makes the seventh entry.
TEST(PadReader, FedFromAPipe) {
  FakeDeviceSource src;
  auto& d = src.add("event0");
  d.axes[ABS_RX] = {0, 0, 255};
  PadProbe probe(src);
  auto pads = probe.scan();
  ASSERT_EQ(pads.size(), 1u);
  devtest::RecordingSink sink;
  platform::PadReader reader(src, pads[0], sink);
  // 5 s and 250000 microseconds are reported as the time 5.25.
  src.send("event0", EV_KEY, BTN_GAMEPAD, 1, 5, 250000);
  src.send("event0", EV_SYN, SYN_REPORT, 0);
  src.send("event0", EV_KEY, BTN_GAMEPAD, 2);   // repeat: another press
  src.send("event0", EV_KEY, BTN_GAMEPAD, 0);
  src.send("event0", EV_KEY, KEY_A, 1);         // not a button
  src.send("event0", EV_KEY, BTN_WEST, 1);      // no slot
  src.send("event0", EV_ABS, ABS_RX, 128);
  src.send("event0", EV_ABS, ABS_RX, 255);
  src.send("event0", EV_ABS, ABS_Z, 7);         // no slot
  src.send("event0", EV_REL, REL_X, 3);         // ignored
  src.send("event0", EV_KEY, BTN_EAST, 1);
  src.hangUp("event0");
  reader.run();
  ASSERT_EQ(sink.entries.size(), 7u);
  auto& e = sink.entries;
  EXPECT_EQ(e[0].kind, 'b');
  EXPECT_EQ(e[0].index, 0);
  EXPECT_EQ(e[0].value, 1.0f);
  EXPECT_DOUBLE_EQ(e[0].time, 5.25);
  EXPECT_EQ(e[1].value, 1.0f);
  EXPECT_EQ(e[2].value, 0.0f);
  EXPECT_EQ(e[3].kind, 'a');
  EXPECT_EQ(e[3].index, 2);
  EXPECT_NEAR(e[3].value, 0.0039f, 1e-4);
  EXPECT_EQ(e[3].previous, 0.0f);
  EXPECT_EQ(e[4].value, 1.0f);
  // Each axis report carries the value reported before it: RX goes from 0 to 0.0039 and then from
  // 0.0039 to 1.
  EXPECT_EQ(e[4].previous, e[3].value);
  EXPECT_EQ(e[5].kind, 'b');
  EXPECT_EQ(e[5].index, 1);
  EXPECT_EQ(e[6].kind, 'e');
  EXPECT_TRUE(reader.ended());
  EXPECT_FALSE(reader.buttonDown(0));
  EXPECT_TRUE(reader.buttonDown(1));
  EXPECT_EQ(reader.axisValue(2), 1.0f);
  // An index without an axis reads as 0.
  EXPECT_EQ(reader.axisValue(99), 0.0f);
  src.close(pads[0].fd);
}

// The writes of 10 and 14 bytes make up one 24-byte record, so one press is expected. The 5 bytes
// after it never become a record, and the end is still reported.
TEST(PadReader, PartialRecordsAreJoined) {
  FakeDeviceSource src;
  src.add("event0");
  auto pads = PadProbe(src).scan();
  ASSERT_EQ(pads.size(), 1u);
  devtest::RecordingSink sink;
  platform::PadReader reader(src, pads[0], sink);
  platform::InputEventRecord r;
  r.type = EV_KEY;
  r.code = BTN_GAMEPAD;
  r.value = 1;
  uint8_t b[24];
  r.encode(b);
  int w = src.devices["event0"].pipe[1];
  ASSERT_EQ(::write(w, b, 10), 10);
  ASSERT_EQ(::write(w, b + 10, 14), 14);
  ASSERT_EQ(::write(w, b, 5), 5);  // a cut record at the end is dropped
  src.hangUp("event0");
  reader.run();
  ASSERT_EQ(sink.entries.size(), 2u);
  EXPECT_EQ(sink.entries[0].kind, 'b');
  EXPECT_EQ(sink.entries[1].kind, 'e');
  src.close(pads[0].fd);
}
