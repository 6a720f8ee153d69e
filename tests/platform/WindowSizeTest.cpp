// The window measures its drawing area only when the size may have changed, on an X server of the
// test's own without a window manager: a window left alone is not measured frame after frame (under
// X each measure is a round trip to the server), SDL's own figure for a full-screen request nobody
// acts on is not taken for the window's, and a size the window system grants late (here set from
// another connection after SDL already reported it, so SDL sends no size event again: the server's
// configure and expose events are the news of it) still reaches the window as a new size.
//
// Runs in a process of its own (SDL's video system stays on the driver it started with); the
// bounds are frame counts, never times.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <chrono>
#include <thread>

#include "ChildEnd.h"
#include "XServer.h"
#include "platform/app/SdlWindow.h"
#include "platform/display/BitmapData.h"

using namespace platform;
using testsupport::XServer;

namespace {

constexpr int kAskedW = 320, kAskedH = 180, kDisplayW = 640, kDisplayH = 360;

// One frame of the program's loop for the window: its events, the size when it may have changed,
// the picture. True when the size changed.
bool frame(SdlWindow& window, const BitmapData& picture) {
  SDL_Event ev;
  while (SDL_PollEvent(&ev)) window.noteEvent(ev);
  const bool changed = window.followSize();
  window.present(picture, 0, 0, 0x000000);
  return changed;
}

void runCase() {
  XServer x(kDisplayW, kDisplayH, XServer::Manager::NONE);
  if (!x.running()) {
    if (x.why().find("not installed") == std::string::npos) ADD_FAILURE() << x.why();
    std::printf("skipped: %s\n", x.why().c_str());
    testsupport::endChild();
  }
  setenv("DISPLAY", x.display().c_str(), 1);
  setenv("SDL_VIDEODRIVER", "x11", 1);
  {
    SdlWindow window;
    window.open("measured", kAskedW, kAskedH, false);
    window.prepareSoftware();
    auto picture = BitmapData::create(kAskedW, kAskedH, false, 0xFF2040A0);
    for (int i = 0; i < 60; ++i) frame(window, *picture);
    // Left alone: a few measures for the events of its showing at most, not one a frame.
    const uint64_t settled = window.measures();
    for (int i = 0; i < 300; ++i) frame(window, *picture);
    EXPECT_LE(window.measures() - settled, 10u) << "measured " << window.measures() - settled << " times in 300 frames";
    int w = 0, h = 0;
    window.outputSize(w, h);
    EXPECT_EQ(w, kAskedW);
    EXPECT_EQ(h, kAskedH);

    // SDL takes the full-screen size as granted at once; nobody acts on it here.
    SDL_SetWindowFullscreen(window.window(), SDL_WINDOW_FULLSCREEN_DESKTOP);
    for (int i = 0; i < 30; ++i) frame(window, *picture);
    window.outputSize(w, h);
    EXPECT_EQ(w, kAskedW) << "SDL's figure taken for the window's";
    EXPECT_EQ(h, kAskedH);

    // Granted later, from elsewhere: the server's configure event is the only news of it.
    ASSERT_TRUE(x.resizeWindow("measured", kDisplayW, kDisplayH));
    bool followed = false;
    for (int i = 0; i < 3000 && !followed; ++i) {
      followed = frame(window, *picture);
      if (!followed) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    window.outputSize(w, h);
    EXPECT_TRUE(followed);
    EXPECT_EQ(w, kDisplayW);
    EXPECT_EQ(h, kDisplayH);
    window.close();
  }
  testsupport::endChild();
}

}  // namespace

TEST(WindowSize, MeasuredWhenTheWindowSystemMayHaveChangedIt) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runCase(), ::testing::ExitedWithCode(0), "");
}
