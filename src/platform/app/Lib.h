#pragma once
// Lib: the application's start-up, event loop and clock.
//
//   Lib::setPackage("Zandrel", "GlurbGame", "...", "0.0.1");
//   Lib::create(ready, 960, 540, 60.0, 0xFFFFFF, Lib::HARDWARE, "GlurbGame");
//
// create() opens the window and its stage (or, headless, only the stage), calls `ready` once, then
// runs the event loop until Lib::close() (or the frame limit of the run options) and returns.
// One loop iteration: deliver pending events (keys, mouse, focus, resize, close request; scripted
// input in order), dispatch ENTER_FRAME on the stage, render the stage and show it, write the
// screenshots asked for this frame, wait for the next frame time at stage.frameRate (windowed; a
// headless run never waits). An exception escaping a callback prints "Error : <message>", does the
// run's end work (atRunEnd) and ends the process with -1.
#include <cstdint>
#include <functional>
#include <string>

#include "platform/app/RunOptions.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

namespace platform {

// Loader information of the root: accepted and ignored.
class LoaderInfo {
 public:
  static LoaderInfo* create(std::nullptr_t) { return nullptr; }
};

class Lib {
 public:
  // Window flags of create(). Only HARDWARE is used: windowed, bordered, not resizable, no vsync,
  // no antialiasing, no depth or stencil buffer; the renderer may be a software one.
  static constexpr uint32_t FULLSCREEN = 0x001, BORDERLESS = 0x002, RESIZABLE = 0x004, HARDWARE = 0x008,
                            VSYNC = 0x010, HW_AA = 0x020, HW_AA_HIRES = 0x040, ALLOW_SHADERS = 0x080,
                            REQUIRE_SHADERS = 0x100, DEPTH_BUFFER = 0x200, STENCIL_BUFFER = 0x400;

  // Set before create() by the program's entry (command-line options).
  static void configure(const RunOptions& options);
  static const RunOptions& options();

  static void setPackage(const std::string& company, const std::string& fileName, const std::string& packageId,
                         const std::string& version);
  static const std::string& company();
  static const std::string& fileName();
  static const std::string& packageId();
  static const std::string& version();

  static void create(std::function<void()> ready, int width, int height, double frameRate, uint32_t bgColor,
                     uint32_t flags, const std::string& title, void* icon = nullptr);
  // The root container, on the stage (valid once create() has made the stage).
  static Sprite& current();
  static Stage* stage();

  // Whole milliseconds since the start, monotonic. Headless: frame × 1000 / 60, rounded (every
  // frame is exactly one 1/60 s step).
  static int32_t getTimer();
  // The number of the frame being run (1 for the first; 0 before the loop starts).
  static int frameNumber();
  // Saves the picture of frame `frame` (numbered as frameNumber() numbers them) to `path`, a PNG, as
  // a --screenshot option would: a program photographs a state when it has reached it.
  static void screenshotAt(int frame, const std::string& path);
  // Ends the event loop after the current phase; create() returns.
  static void close();
  static bool closed();
  // Opening pages in a browser is not offered: does nothing.
  static void getURL(const std::string& url, const std::string& target = "_blank");
  // What the window uses to draw ("software", a GPU driver's name; "" headless).
  static std::string rendererName();
  // The largest drawing area a window can have on the screen the program's window is on (the
  // screen's usable area less a window manager's frame around the window); false headless, or
  // when the screen does not tell.
  static bool largestWindow(int& width, int& height);

  // Adds work to do whenever the loop of create() ends (by a quit, close() or the frame limit),
  // before create() returns, or before the process ends on an error escaping a callback, while the
  // program's objects still live: objects that live for the whole process stop their threads
  // there, so that none runs on into the program's exit. Once per run; kept across reset().
  static void atRunEnd(std::function<void()> work);

  // Drops the stage and every setting (tests run several applications in one process).
  static void reset();
};

}  // namespace platform
