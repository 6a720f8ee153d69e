// A window stepping through sizes on an X server of the test's own (1920 × 1080), with a window
// manager and without one, drawn by software and by GL, as the options screen steps it: the stage
// is resized in a frame's enter-frame and its listeners follow at once. After every frame the
// screen itself is read (not the program's own picture): whenever the window there has the size
// the last frame was drawn at, the window must show that frame whole (its fill everywhere, its
// four corner markers in the window's corners: no corner of an older, larger picture, no unpainted
// or background-coloured part), and the window, its frame included, must stand on the screen.
// Full screen is switched on and off between the steps (leaving it shrinks the window).
//
// What the screen shows between a manager's late grant of a size and the next frame is the window
// system's: while the window there has another size than the last frame, or reaches past the
// manager's frame around it (the manager sizes the two apart), nothing is judged (the server is
// held while the window's place and pixels are read, so both are of one moment). Each
// step must be seen whole at its size within a generous bound of frames. Without a manager the
// server grants a size the moment it gets the request, so the screen is also read right after each
// step is asked for, before its frame is shown: the window must still have the last frame's size
// and show it whole (a window given the new size before its frame is drawn shows an older picture's
// corner or an unpainted part there). Judged by what the screen holds, not by how long anything took.
//
// Between the frames a process of its own (`ScreenWatcher`, another client of the server, as a
// compositor or a screen reader would be) reads the screen every half millisecond at most, holding
// the server for each read: the window's size and nine points of its picture (its corners' markers,
// its edges' middles, its centre). Whatever size the window has at that moment, those must be the
// frame drawn at that size. Without a manager no read may ever find otherwise (the program holds
// the server itself from a size request until the frame drawn at the new size is out). Under a
// manager a read can fall between the manager's grant and the program's hold, and the manager sizes
// its frame and the window apart (a read of a window reaching past its frame is set aside): those
// reads are counted and printed, not judged.
//
// Each case runs in a process of its own, on an X server of its own (as FullscreenTest).
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ChildEnd.h"
#include "XServer.h"
#include "XServerCase.h"
#include "platform/app/Lib.h"
#include "platform/app/RunOptions.h"
#include "platform/display/Sprite.h"
#include "platform/display/Stage.h"

using namespace platform;
using testsupport::XServer;

namespace {

constexpr uint32_t kFill = 0x2A5C3E, kStageColor = 0xFF00FF;
constexpr uint32_t kCorners[4] = {0xE02020, 0x20C040, 0xF0D020, 0x30A0F0};
constexpr int kMarker = 8, kScreenW = 1920, kScreenH = 1080;
// Frames a step may take to show whole at its size (a manager on a loaded machine grants late).
constexpr int kStepFrames = 1200;
// Faults after which a run stops (enough to see what is wrong).
constexpr size_t kMostFaults = 5;

struct Case {
  const char* name;
  XServer::Manager manager;
  DrawMode draw;
};

// A step: a size for the window, or full screen on (-1) or off (-2).
struct Step {
  int width, height;
};
constexpr int kFullOn = -1, kFullOff = -2;

std::string sizeText(int w, int h) { return std::to_string(w) + "x" + std::to_string(h); }

// What the window's pixel (x, y) must be for a frame of w × h.
uint32_t expected(int x, int y, int w, int h) {
  const bool right = x >= w - kMarker, bottom = y >= h - kMarker;
  if ((x < kMarker || right) && (y < kMarker || bottom)) return kCorners[(right ? 1 : 0) + (bottom ? 2 : 0)];
  return kFill;
}

pm::Ref<Shape> rect(uint32_t color, double w, double h) {
  auto s = pm::make<Shape>();
  s->graphics.beginFill(color);
  s->graphics.drawRect(0, 0, w, h);
  return s;
}

// Whether a window's drawing area reaches past the manager's frame around it (`outer`): the manager
// sizes the two apart, and for that moment the frame cuts the window.
bool reachesPastFrame(const XServer::Rect& area, const XServer::Rect& outer) {
  return area.x + area.width > outer.x + outer.width || area.y + area.height > outer.y + outer.height;
}

// A process of its own that reads the screen of `x` between start() and finish() (see above).
class ScreenWatcher {
 public:
  struct Result {
    long reads = 0;    // reads that found the window
    long wrong = 0;    // of them, those whose picture was not the frame of the window's size
    long framing = 0;  // reads not judged: the window reaching past a manager's frame
    std::vector<std::string> firstWrong;  // what the first few showed
  };

  explicit ScreenWatcher(const XServer& x) {
    int control[2], result[2];
    if (pipe(control) != 0 || pipe(result) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(control[1]);
      close(result[0]);
      watch(x.display(), control[0], result[1]);
    }
    close(control[0]);
    close(result[1]);
    control_ = control[1], result_ = result[0];
  }
  ~ScreenWatcher() { finish(); }
  ScreenWatcher(const ScreenWatcher&) = delete;
  ScreenWatcher& operator=(const ScreenWatcher&) = delete;

  bool running() const { return pid_ > 0; }
  void start() {
    if (control_ >= 0 && !started_) started_ = write(control_, "g", 1) == 1;
  }
  // Stops the reads and gives what they found.
  Result finish() {
    if (pid_ <= 0) return result;
    close(control_);  // the end of the reads
    std::string text;
    char buf[4096];
    for (ssize_t n; (n = read(result_, buf, sizeof buf)) > 0;) text.append(buf, size_t(n));
    close(result_);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
    size_t at = 0;
    for (size_t end; (end = text.find('\n', at)) != std::string::npos; at = end + 1) {
      const std::string line = text.substr(at, end - at);
      if (line.rfind("reads ", 0) == 0) std::sscanf(line.c_str(), "reads %ld wrong %ld framing %ld", &result.reads, &result.wrong, &result.framing);
      else result.firstWrong.push_back(line);
    }
    return result;
  }
  Result result;

 private:
  pid_t pid_ = -1;
  int control_ = -1, result_ = -1;
  bool started_ = false;

  [[noreturn]] static void watch(const std::string& display, int control, int out) {
    XServer x(display);
    long reads = 0, wrong = 0, framing = 0;
    std::string report;
    char c = 0;
    // Waits for the start (or the end: the control pipe closed).
    if (!x.running() || read(control, &c, 1) != 1) _exit(0);
    const auto bound = std::chrono::steady_clock::now() + std::chrono::minutes(10);
    // A read every half millisecond at most: as fast as a compositor could ever look, and leaving the
    // server to the others between the reads (a reader holding it back to back starves the manager).
    pollfd p{control, POLLIN, 0};
    while (poll(&p, 1, 0) == 0 && std::chrono::steady_clock::now() < bound) {
      usleep(500);
      XServer::Rect area, outer;
      x.holdServer(true);
      const bool found = x.windowPlace("window steps", area, outer);
      std::vector<std::pair<XServer::Rect, uint32_t>> points;
      if (found && area.width > 0 && area.height > 0) {
        const int w = area.width, h = area.height;
        const int at[9][2] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}, {w / 2, 0},
                              {w / 2, h - 1}, {0, h / 2}, {w - 1, h / 2}, {w / 2, h / 2}};
        for (const auto& a : at) {
          const XServer::Rect r{area.x + a[0], area.y + a[1], 1, 1};
          if (r.x < 0 || r.y < 0 || r.x >= kScreenW || r.y >= kScreenH) continue;
          const std::vector<uint32_t> px = x.pixels(r);
          if (px.size() == 1) points.push_back({XServer::Rect{a[0], a[1], w, h}, px[0]});
        }
      }
      x.holdServer(false);
      if (!found) continue;
      // A manager sizes its frame and the window apart: a window reaching past its frame (cut by it)
      // is in the middle of the manager's change, and what shows is the manager's.
      if (reachesPastFrame(area, outer)) {
        ++framing;
        continue;
      }
      ++reads;
      for (const auto& [pt, seen] : points) {
        if (seen == expected(pt.x, pt.y, pt.width, pt.height)) continue;
        if (wrong++ < 5) {
          char buf[160];
          std::snprintf(buf, sizeof buf, "a window of %dx%d showed %06X at %d,%d\n", pt.width, pt.height,
                        unsigned(seen), pt.x, pt.y);
          report += buf;
        }
        break;
      }
    }
    report += "reads " + std::to_string(reads) + " wrong " + std::to_string(wrong) + " framing " + std::to_string(framing) + "\n";
    for (size_t done = 0; done < report.size();) {
      const ssize_t n = write(out, report.data() + done, report.size() - done);
      if (n <= 0) break;
      done += size_t(n);
    }
    _exit(0);
  }
};

struct Run {
  std::vector<std::string> faults;
  int judged = 0;       // frames judged
  int stepsDone = 0;    // steps seen whole at their size
  std::string stuck;    // where it stopped, when it did not finish
  ScreenWatcher::Result watched;  // the reads between the frames
};

// Reads the screen for the frame last drawn at w × h: "" when it is not judged (the window has
// another size there now) or "ok", else what is wrong.
std::string judge(const XServer& x, int w, int h, bool& atSize, XServer::Rect* place = nullptr) {
  atSize = false;
  XServer::Rect area, outer;
  x.holdServer(true);
  const bool found = x.windowPlace("window steps", area, outer);
  std::vector<uint32_t> px;
  if (found && area.width == w && area.height == h) px = x.pixels(area);
  x.holdServer(false);
  if (found && place) *place = area;
  if (!found) return "no window";
  if (area.width != w || area.height != h) return "";
  // A window reaching past its manager's frame: the manager is between sizing the one and the other.
  if (reachesPastFrame(area, outer)) return "";
  atSize = true;
  std::string fault;
  if (area.x < 0 || area.y < 0 || area.x + w > kScreenW || area.y + h > kScreenH)
    fault += "drawing area at " + std::to_string(area.x) + "," + std::to_string(area.y) + " off the screen; ";
  if (outer.x < 0 || outer.y < 0 || outer.x + outer.width > kScreenW || outer.y + outer.height > kScreenH)
    fault += "window with its frame at " + std::to_string(outer.x) + "," + std::to_string(outer.y) + " (" +
             sizeText(outer.width, outer.height) + ") off the screen; ";
  // The visible part of the window (all of it when it is on the screen).
  const int x0 = std::max(area.x, 0), y0 = std::max(area.y, 0);
  const int vw = std::min(area.x + w, kScreenW) - x0, vh = std::min(area.y + h, kScreenH) - y0;
  if (vw <= 0 || vh <= 0 || px.size() != size_t(vw) * size_t(vh)) return fault + "nothing of the window shown";
  int wrong = 0, firstX = -1, firstY = -1;
  uint32_t seen = 0;
  for (int yy = 0; yy < vh; ++yy)
    for (int xx = 0; xx < vw; ++xx) {
      const int fx = x0 - area.x + xx, fy = y0 - area.y + yy;
      const uint32_t p = px[size_t(yy) * size_t(vw) + size_t(xx)];
      if (p == expected(fx, fy, w, h)) continue;
      if (wrong++ == 0) firstX = fx, firstY = fy, seen = p;
    }
  if (wrong) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d pixels not the frame's (the first at %d,%d: %06X)", wrong, firstX, firstY,
                  unsigned(seen));
    fault += buf;
  }
  return fault.empty() ? "ok" : fault;
}

Run stepThrough(const XServer& x, XServer::Manager manager, DrawMode draw, const std::vector<Step>& steps) {
  RunOptions o;
  o.draw = draw;
  o.frames = int(steps.size() + 2) * kStepFrames;  // a bound only
  Lib::reset();
  Lib::configure(o);
  Run run;
  // Made before the program starts threads of its own (the process is forked).
  ScreenWatcher watcher(x);
  Lib::create(
      [&] {
        Stage* s = Lib::stage();
        s->align = StageAlign::TOP_LEFT;  // as the game's
        pm::Ref<Shape> fill = rect(0xFF000000 | kFill, 1, 1);
        s->addChild(*fill);
        pm::Ref<Shape> corners[4];
        for (int i = 0; i < 4; ++i) {
          corners[i] = rect(0xFF000000 | kCorners[i], kMarker, kMarker);
          s->addChild(*corners[i]);
        }
        auto place = [s, fill, corners](Event&) {
          const double w = s->stageWidth(), h = s->stageHeight();
          fill->scaleX = w, fill->scaleY = h;
          corners[1]->x = corners[3]->x = w - kMarker;
          corners[2]->y = corners[3]->y = h - kMarker;
        };
        s->addEventListener(Event::RESIZE, place);
        Event first(Event::RESIZE);
        place(first);
        // The run's progress, kept by the listener (it outlives this function).
        struct Progress {
          size_t next = 0;          // the next step to take
          int waited = 0;           // frames since the current step was asked for
          bool stepping = false;    // a step was asked for and not yet seen whole at its size
          int targetW = 0, targetH = 0;
          int drawnW = 0, drawnH = 0;            // the size the last frame was drawn at
          int windowedW = 960, windowedH = 540;  // the size full screen goes back to
          int seenW = 0, seenH = 0;              // the window's size at the last frame's read
        };
        auto p = std::make_shared<Progress>();
        s->addEventListener(Event::ENTER_FRAME, [&x, &run, &steps, &watcher, s, p, manager](Event&) {
          auto& [next, waited, stepping, targetW, targetH, drawnW, drawnH, windowedW, windowedH, seenW, seenH] = *p;
          const bool noManager = manager == XServer::Manager::NONE;
          if (drawnW > 0) {
            bool atSize = false;
            XServer::Rect place{};
            std::string verdict = judge(x, drawnW, drawnH, atSize, &place);
            // Under a manager the frame goes out the moment the manager grants the size, while it
            // may still be busy with its own frame: a size is judged from its second frame on.
            if (!noManager && (place.width != seenW || place.height != seenH)) verdict.clear();
            seenW = place.width, seenH = place.height;
            if (!verdict.empty()) ++run.judged;
            if (!verdict.empty() && verdict != "ok") {
              run.faults.push_back((next ? "after step " + std::to_string(next) + " " : "at the start ") + "(" +
                                   sizeText(drawnW, drawnH) + "): " + verdict);
              if (run.faults.size() >= kMostFaults) return Lib::close();
            }
            if (stepping && verdict == "ok" && drawnW == targetW && drawnH == targetH) {
              stepping = false;
              ++run.stepsDone;
            }
          }
          if (stepping && ++waited > kStepFrames) {
            run.stuck = "step " + std::to_string(next) + " to " + sizeText(targetW, targetH) + " never shown whole; the stage is " +
                        sizeText(s->stageWidth(), s->stageHeight());
            return Lib::close();
          }
          if (!stepping && drawnW > 0) {
            if (next == steps.size()) {
              run.watched = watcher.finish();
              return Lib::close();
            }
            watcher.start();  // the first frame is shown whole
            const Step st = steps[next++];
            waited = 0;
            stepping = true;
            if (st.width == kFullOn) {
              s->setDisplayState(StageDisplayState::FULL_SCREEN);
              targetW = kScreenW, targetH = kScreenH;
            } else if (st.width == kFullOff) {
              s->setDisplayState(StageDisplayState::NORMAL);
              targetW = windowedW, targetH = windowedH;
            } else {
              s->resize(st.width, st.height);
              targetW = windowedW = st.width, targetH = windowedH = st.height;
            }
            // As the game does: its listeners follow within the step, so this frame has the new size.
            s->deliverPendingResize();
            // Without a manager the server grants a size at once: until this step's frame is shown
            // the screen must still show the last frame whole at its size, never a picture of
            // another size in a window of the new one (an old corner, an unpainted part).
            if (noManager) {
              bool atSize = false;
              XServer::Rect place{};
            std::string verdict = judge(x, drawnW, drawnH, atSize, &place);
            // Under a manager the frame goes out the moment the manager grants the size, while it
            // may still be busy with its own frame: a size is judged from its second frame on.
            if (!noManager && (place.width != seenW || place.height != seenH)) verdict.clear();
            seenW = place.width, seenH = place.height;
              if (verdict != "ok")
                run.faults.push_back("step " + std::to_string(next) + " (" + sizeText(targetW, targetH) +
                                     ") asked for: the window no longer shows the frame of " +
                                     sizeText(drawnW, drawnH) + " whole before the new one is shown: " +
                                     (verdict.empty() ? "it has another size" : verdict));
            }
          }
          drawnW = s->stageWidth(), drawnH = s->stageHeight();
        });
      },
      960, 540, 60, kStageColor, Lib::HARDWARE, "window steps");
  Lib::reset();
  if (watcher.running()) run.watched = watcher.finish();
  return run;
}

void runCase(const Case& c) {
  // Up to the largest window the options offer and down again, a jump from the smallest to the
  // largest, full screen on and off (back to the size before).
  const std::vector<Step> steps = {{1280, 720}, {1600, 900}, {1280, 720}, {960, 540}, {640, 360}, {320, 180},
                                   {1600, 900}, {kFullOn, 0}, {kFullOff, 0}, {960, 540}, {kFullOn, 0}, {kFullOff, 0}};
  Run run;
  {
    XServer x(kScreenW, kScreenH, c.manager);
    testsupport::useServerOrEnd(x, c.name);
    run = stepThrough(x, c.manager, c.draw, steps);
  }
  std::printf("%s: %d frames judged, %d of %zu steps seen whole; between the frames %ld reads of the screen, %ld "
              "not the frame of the window's size (and %ld in a manager's frame of another size)\n",
              c.name, run.judged, run.stepsDone, steps.size(), run.watched.reads, run.watched.wrong,
              run.watched.framing);
  for (const std::string& w : run.watched.firstWrong) std::printf("  %s\n", w.c_str());
  EXPECT_GT(run.watched.reads, 0) << c.name << ": the screen was not read between the frames";
  if (c.manager == XServer::Manager::NONE) {
    EXPECT_EQ(run.watched.wrong, 0) << c.name << ": between the frames the window showed a picture not of its size";
  }
  EXPECT_TRUE(run.stuck.empty()) << c.name << ": " << run.stuck;
  EXPECT_EQ(run.stepsDone, int(steps.size())) << c.name;
  for (const std::string& f : run.faults) ADD_FAILURE() << c.name << ": " << f;
  // The parent shows the child's standard error.
  for (const std::string& f : run.faults) std::fprintf(stderr, "%s: %s\n", c.name, f.c_str());
  if (!run.stuck.empty()) std::fprintf(stderr, "%s: %s\n", c.name, run.stuck.c_str());
  testsupport::endChild();
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

class WindowSteps : public ::testing::TestWithParam<Case> {};

}  // namespace

TEST_P(WindowSteps, EveryStepShowsItsOwnFrameWholeOnTheScreen) {
  const Case c = GetParam();
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(runCase(c), ::testing::ExitedWithCode(0), "");
}

INSTANTIATE_TEST_SUITE_P(WindowSystems, WindowSteps,
                         ::testing::Values(Case{"NoManagerSoftware", XServer::Manager::NONE, DrawMode::SOFTWARE},
                                           Case{"NoManagerGL", XServer::Manager::NONE, DrawMode::GL},
                                           Case{"ManagerSoftware", XServer::Manager::OPENBOX, DrawMode::SOFTWARE},
                                           Case{"ManagerGL", XServer::Manager::OPENBOX, DrawMode::GL}),
                         [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });
