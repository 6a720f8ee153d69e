#pragma once
// XServer: a virtual X server (Xvfb) of the test's own on a display number no one else uses,
// optionally with a window manager (openbox) running on it; both are stopped when the object goes
// (and die with the process that started them). Tests of real windows run against it: the window
// system's answers (a full-screen switch granted by a manager, or by nobody) are the real ones.
//
//   XServer x(640, 360, XServer::Manager::OPENBOX);
//   if (!x.running()) GTEST_SKIP() << x.why();
//   setenv("DISPLAY", x.display().c_str(), 1);
//   ... x.pixel(5, 5) ...  // what the screen shows there now
#include <sys/types.h>

#include <cstdint>
#include <string>
#include <vector>

namespace testsupport {

class XServer {
 public:
  enum class Manager { NONE, OPENBOX };

  // Starts the server with one screen of width × height (24 bits) and, when asked, the manager;
  // returns once the manager manages the screen. Check running().
  XServer(int width, int height, Manager manager);
  // Connects to a server that runs already (":N"; empty: $DISPLAY) and stops nothing when it goes.
  explicit XServer(const std::string& display);
  ~XServer();
  XServer(const XServer&) = delete;
  XServer& operator=(const XServer&) = delete;

  bool running() const { return connection_ != nullptr; }
  // Why it is not running (a program missing, the server failing).
  const std::string& why() const { return why_; }
  // ":N", for DISPLAY.
  const std::string& display() const { return display_; }
  int width() const { return width_; }
  int height() const { return height_; }
  // The screen's colour at (x, y) as 0xRRGGBB.
  uint32_t pixel(int x, int y) const;
  // The size of the top-level window titled `title` (0 × 0 when there is none).
  void windowSize(const std::string& title, int& width, int& height) const;
  // Sizes the top-level window titled `title` from this connection, as a window manager would
  // (the server grants it at once where no manager runs); false when there is no such window.
  bool resizeWindow(const std::string& title, int width, int height) const;

  // Where the window titled `title` is: its drawing area on the screen (`area`) and the whole
  // top-level window holding it (`outer`: a manager's frame around it, or the window itself);
  // false when there is no such window.
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
  };
  bool windowPlace(const std::string& title, Rect& area, Rect& outer) const;
  // The screen's pixels (0xRRGGBB) in a rectangle (clipped to the screen; empty when nothing is left).
  std::vector<uint32_t> pixels(const Rect& r) const;
  // Holds every other client of the server while `hold` is on (the screen and the windows cannot
  // change between the test's requests); off lets them go on.
  void holdServer(bool hold) const;
  // Whether the server answers a request from another client (a connection of its own, made at the
  // first call: a new connection is not set up while another client holds the server) within
  // `timeoutMs`: false while some other client holds it. Never blocks longer.
  bool answers(int timeoutMs) const;
  // Another client beside the others for `seconds`, or until the file `stopFile` exists (a
  // connection of its own): fills a 64 × 64 window of its own at the screen's corner and waits for
  // the server's answer, about every millisecond. The longest of those waits, how many took longer
  // than `overMs`, and how many there were.
  struct Waits {
    double longestMs = 0;
    int over = 0, rounds = 0;
  };
  Waits drawAndWait(double seconds, double overMs, const std::string& stopFile = "") const;

 private:
  int width_, height_;
  pid_t server_ = -1, manager_ = -1;
  std::string display_, why_;
  void* connection_ = nullptr;  // the test's own connection (Display*)
  mutable void* asking_ = nullptr;  // the connection `answers` asks on (xcb_connection_t*)

  void stop();
  unsigned long findWindow(const std::string& title) const;  // 0: none (a Window)
};

}  // namespace testsupport
