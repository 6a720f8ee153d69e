#include "platform/app/Lib.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>

#include "core/Error.h"
#include "core/Numbers.h"
#include "core/TraceTap.h"
#include "platform/app/InputScript.h"
#include "platform/app/Joysticks.h"
#include "platform/app/KeyMap.h"
#include "platform/app/Lockstep.h"
#include "platform/app/SdlWindow.h"
#include "platform/devinput/ScriptedDeviceSource.h"
#include "platform/display/GLRenderer.h"
#include "platform/display/OpenGLView.h"
#include "platform/gl/GLContext.h"
#include "platform/sound/SoundMixer.h"
#include "platform/storage/SharedObject.h"
#include "platform/system/Allocator.h"
#include "platform/system/System.h"

namespace platform {

namespace {

// How many frames a program in lockstep may run ahead of the other (a twelfth of a second at the
// pace of the online runs).
constexpr int kLockstepLead = 10;

class Application : public StageHost {
 public:
  RunOptions options;
  std::string company, fileName, packageId, version;
  pm::Ref<Stage> stage;
  pm::Ref<Sprite> current;
  pm::Ref<BitmapData> frame;
  std::unique_ptr<SdlWindow> window;
  std::optional<InputScript> script;
  std::unique_ptr<Joysticks> joysticks;
  // Work for the end of every run (atRunEnd), and whether this run's has begun.
  std::vector<std::function<void()>> runEndWork;
  bool runEnding = false;
  // Headless, with --lockstep: keeps step with another program.
  std::unique_ptr<Lockstep> lockstep;
  bool created = false;
  bool closed = false;
  // Frames are drawn by GL (GLRenderer) rather than the rasteriser.
  bool glDraw = false;
  int frameNumber = 0;
  // The script's own time: frames held by a `wait` do not count.
  int scriptFrame = 0;
  // When the current `wait` began (0: none).
  double waitStartMs = 0;
  // Screenshots the script asked for in this frame.
  std::vector<std::string> scriptShots;
  // The script's `until`s: the lines traced (from any thread) after the one the last `until` took,
  // kept only when the script has an `until`; how many `until`s of the script's next frame are met.
  struct TraceLines {
    std::mutex mutex;
    std::vector<std::string> lines;
  };
  std::shared_ptr<TraceLines> traced;
  size_t untilsMet = 0;
  // The script's armed `jump` (its frame, 0 when none, and its text).
  int jumpTo = 0;
  std::string jumpText;
  double startMs = 0;

  void hostResize(int& width, int& height) override {
    if (window) window->resize(width, height);
  }
  void hostSetFullscreen(bool on, int& width, int& height) override {
    if (window) window->setFullscreen(on, width, height);
  }

  // Chooses how the window's frames are drawn, by what is cheap here, and says which and why on
  // standard error. By default GL draws where a graphics processor runs it; where the driver draws
  // on the processor itself (Mesa's llvmpipe), the rasteriser draws and the window shows its
  // picture with no GL pass: such a GL spends more of the processor than the rasteriser for the
  // same frames. `--draw`/GLURB_DRAW force either.
  void chooseWindowDrawing(DrawMode draw, const std::string& forcedBy) {
    std::string why;
    if (draw == DrawMode::SOFTWARE) {
      why = forcedBy;
    } else if (!GLContext::available()) {
      why = "no GL context: " + GLContext::failure();
    } else {
      const std::string renderer = GLContext::renderer();
      if (draw == DrawMode::AUTO && GLContext::isSoftwareRenderer(renderer)) {
        window->releaseGLContext();
        why = "GL here is " + renderer + ", which draws on the processor; --draw gl forces it";
      } else {
        glDraw = true;
        why = draw == DrawMode::GL ? forcedBy + ", on " + renderer : "GL here is " + renderer;
      }
    }
    if (glDraw) std::fprintf(stderr, "drawing: GL (%s)\n", why.c_str());
    else std::fprintf(stderr, "drawing: software rasteriser, shown through the %s (%s)\n", window->prepareSoftware().c_str(), why.c_str());
  }

  // Runs a callback of the loop; an escaping error ends the process like the entry's.
  template <class F>
  void guarded(F&& f) {
    try {
      f();
    } catch (const std::exception& e) {
      failed(e.what());
    }
  }

  // The run's end work, once per run.
  void endRun() {
    if (runEnding) return;
    runEnding = true;
    for (const auto& work : std::vector<std::function<void()>>(runEndWork)) guarded(work);
  }

  // "Error : <message>", then the run's end work (unless it is what failed: the threads it stops
  // must not run on into the exit), then the process ends with -1.
  [[noreturn]] void failed(const std::string& message) {
    std::printf("Error : %s\n", message.c_str());
    std::fflush(stdout);
    endRun();
    std::exit(-1);
  }

  void requestQuit() {
    if (stage && stage->onQuit) {
      auto handler = stage->onQuit;
      guarded([&] { handler(); });
    } else {
      closed = true;
    }
  }

  void deliverKey(bool down, SDL_Scancode sc, SDL_Keycode sym, uint16_t mod) {
    KeyInfo k = KeyMap::translate(sc, sym);
    KeyboardEvent e(down ? KeyboardEvent::KEY_DOWN : KeyboardEvent::KEY_UP, k.keyCode, k.charCode);
    e.shiftKey = mod & KMOD_SHIFT;
    e.ctrlKey = mod & KMOD_CTRL;
    e.altKey = mod & KMOD_ALT;
    guarded([&] { stage->dispatchEvent(e); });
  }

  // Window pixels to stage pixels: the frame sits where the stage's alignment puts it.
  Point toStage(double wx, double wy) {
    int ow = 0, oh = 0, ox = 0, oy = 0;
    if (window) window->outputSize(ow, oh);
    if (ow > 0 && oh > 0) stage->frameOrigin(ow, oh, ox, oy);
    return Point(wx - ox, wy - oy);
  }

  void deliverMouse(const char* type, double wx, double wy, int delta = 0) {
    Point p = toStage(wx, wy);
    guarded([&] { stage->deliverMouse(type, p.x, p.y, delta); });
  }

  // The stage takes the size the window's drawing area really has (measured again; SDL's events
  // report the size SDL asked for, and a window system's late grant may come with no SDL event, only
  // the window system's own). `always`: measured and delivered whatever it is; otherwise measured
  // only when an event or a size request may have changed it, and delivered when it did.
  void followWindowSize(bool always = true) {
    const bool changed = always ? window->updateSize() : window->followSize();
    if (!changed && !always) return;
    int w = 0, h = 0;
    window->outputSize(w, h);
    stage->windowResized(w, h);
    guarded([&] { stage->deliverPendingResize(); });
  }

  void pollWindowEvents() {
    SDL_Event ev;
    while (!closed && SDL_PollEvent(&ev)) {
      window->noteEvent(ev);
      switch (ev.type) {
        case SDL_QUIT: requestQuit(); break;
        case SDL_SYSWMEVENT: break;  // the window system's own, for the window's size (noteEvent)
        case SDL_KEYDOWN:
          if (!ev.key.repeat) deliverKey(true, ev.key.keysym.scancode, ev.key.keysym.sym, ev.key.keysym.mod);
          break;
        case SDL_KEYUP: deliverKey(false, ev.key.keysym.scancode, ev.key.keysym.sym, ev.key.keysym.mod); break;
        case SDL_MOUSEMOTION:
          deliverMouse(MouseEvent::MOUSE_MOVE, ev.motion.x, ev.motion.y);
          break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
          bool down = ev.type == SDL_MOUSEBUTTONDOWN;
          const char* type = nullptr;
          if (ev.button.button == SDL_BUTTON_LEFT) type = down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP;
          if (ev.button.button == SDL_BUTTON_MIDDLE)
            type = down ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_UP;
          if (ev.button.button == SDL_BUTTON_RIGHT)
            type = down ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::RIGHT_MOUSE_UP;
          if (type) deliverMouse(type, ev.button.x, ev.button.y);
          else stage->setPointer(toStage(ev.button.x, ev.button.y).x, toStage(ev.button.x, ev.button.y).y);
          break;
        }
        case SDL_MOUSEWHEEL: {
          int delta = ev.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -ev.wheel.y : ev.wheel.y;
          guarded([&] { stage->deliverMouse(MouseEvent::MOUSE_WHEEL, stage->pointerX(), stage->pointerY(), delta); });
          break;
        }
        case SDL_WINDOWEVENT:
          switch (ev.window.event) {
            case SDL_WINDOWEVENT_SIZE_CHANGED:
            case SDL_WINDOWEVENT_RESIZED: followWindowSize(); break;
            case SDL_WINDOWEVENT_FOCUS_GAINED: {
              FocusEvent e(FocusEvent::FOCUS_IN);
              guarded([&] { stage->dispatchEvent(e); });
              break;
            }
            case SDL_WINDOWEVENT_FOCUS_LOST: {
              FocusEvent e(FocusEvent::FOCUS_OUT);
              guarded([&] { stage->dispatchEvent(e); });
              break;
            }
            case SDL_WINDOWEVENT_LEAVE: guarded([&] { stage->deliverMouseLeave(); }); break;
            default: break;
          }
          break;
        default:
          if (joysticks) guarded([&] { joysticks->handleSdlEvent(*stage, ev); });
          break;
      }
    }
    if (!closed) followWindowSize(false);
  }

  void playJoystick(const InputCommand& c) {
    using Joy = InputCommand::Joy;
    if (!joysticks) joysticks = std::make_unique<Joysticks>();
    Joysticks& j = *joysticks;
    // The game's own pad reader gets the same pads as input event devices.
    ScriptedDeviceSource& pads = ScriptedDeviceSource::instance();
    switch (c.joy) {
      case Joy::Add: pads.add(c.device, c.id); break;
      case Joy::Remove: pads.remove(c.device); break;
      case Joy::Down:
      case Joy::Up: pads.button(c.device, c.id, c.joy == Joy::Down); break;
      case Joy::Axis: pads.axis(c.device, c.id, c.x); break;
      case Joy::Hat: pads.hat(c.device, int(c.x), int(c.y)); break;
      case Joy::Ball: break;
    }
    guarded([&] {
      switch (c.joy) {
        case Joy::Add: j.add(*stage, c.device, c.id); break;
        case Joy::Remove: j.remove(*stage, c.device); break;
        case Joy::Down:
        case Joy::Up: j.button(*stage, c.device, c.id, c.joy == Joy::Down); break;
        case Joy::Axis: j.axis(*stage, c.device, c.id, c.x); break;
        case Joy::Hat: j.hat(*stage, c.device, int(c.x), int(c.y)); break;
        case Joy::Ball: j.ball(*stage, c.device, c.x, c.y); break;
      }
    });
  }

  // Whether an `until` of the script's next frame still waits for its trace line (the frame runs,
  // the script does not go on). A met `until` takes its line and every line before it.
  bool scriptHeldByUntil() {
    if (!traced) return false;
    size_t index = 0;
    for (const InputCommand& c : script->commandsAt(scriptFrame + 1)) {
      if (c.kind != InputCommand::Kind::Until || index++ < untilsMet) continue;
      if (!takeTraceLine(c.path)) return true;
      ++untilsMet;
    }
    return false;
  }
  // Whether a line containing `text` has been traced since the last line taken; if so, takes it
  // and every line before it.
  bool takeTraceLine(const std::string& text) {
    std::lock_guard<std::mutex> lock(traced->mutex);
    auto& lines = traced->lines;
    auto it = std::find_if(lines.begin(), lines.end(),
                           [&](const std::string& line) { return line.find(text) != std::string::npos; });
    if (it == lines.end()) return false;
    lines.erase(lines.begin(), it + 1);
    return true;
  }

  // Moves the script to its armed jump's frame once the jump's line has been traced (before the
  // next frame's waits and commands).
  void takeJump() {
    if (!jumpTo || !takeTraceLine(jumpText)) return;
    scriptFrame = jumpTo - 1;
    jumpTo = 0;
    untilsMet = 0;
  }

  void playScript() {
    if (!script || scriptHeldByUntil()) return;
    const auto commands = script->commandsAt(scriptFrame + 1);
    ++scriptFrame;
    untilsMet = 0;
    if (jumpTo && scriptFrame >= jumpTo) jumpTo = 0;
    for (const InputCommand& c : commands) {
      if (closed) return;
      switch (c.kind) {
        case InputCommand::Kind::Wait:
        case InputCommand::Kind::Until: break;
        case InputCommand::Kind::Jump:
          jumpTo = c.to;
          jumpText = c.path;
          break;
        case InputCommand::Kind::Signal: {
          std::FILE* f = std::fopen(c.path.c_str(), "w");
          if (f) std::fclose(f);
          else std::fprintf(stderr, "cannot create the signal file %s\n", c.path.c_str());
          break;
        }
        case InputCommand::Kind::Screenshot: scriptShots.push_back(c.path); break;
        case InputCommand::Kind::KeyDown: deliverKey(true, c.scancode, SDLK_UNKNOWN, 0); break;
        case InputCommand::Kind::KeyUp: deliverKey(false, c.scancode, SDLK_UNKNOWN, 0); break;
        case InputCommand::Kind::Quit: requestQuit(); break;
        case InputCommand::Kind::MouseMove: deliverMouse(MouseEvent::MOUSE_MOVE, c.x, c.y); break;
        case InputCommand::Kind::MouseDown:
        case InputCommand::Kind::MouseUp: {
          bool down = c.kind == InputCommand::Kind::MouseDown;
          const char* type = c.button == InputCommand::Button::Left     ? (down ? MouseEvent::MOUSE_DOWN : MouseEvent::MOUSE_UP)
                             : c.button == InputCommand::Button::Middle ? (down ? MouseEvent::MIDDLE_MOUSE_DOWN : MouseEvent::MIDDLE_MOUSE_UP)
                                                                        : (down ? MouseEvent::RIGHT_MOUSE_DOWN : MouseEvent::RIGHT_MOUSE_UP);
          guarded([&] { stage->deliverMouse(type, stage->pointerX(), stage->pointerY()); });
          break;
        }
        case InputCommand::Kind::MouseWheel:
          guarded([&] { stage->deliverMouse(MouseEvent::MOUSE_WHEEL, stage->pointerX(), stage->pointerY(), c.wheel); });
          break;
        case InputCommand::Kind::Joystick: playJoystick(c); break;
      }
    }
  }

  void renderFrame() {
    int w = stage->stageWidth(), h = stage->stageHeight();
    if (glDraw) {
      guarded([&] { GLRenderer::instance().renderStage(*stage, w, h); });
      if (window) {
        int ow = 0, oh = 0, ox = 0, oy = 0;
        window->outputSize(ow, oh);
        stage->frameOrigin(ow, oh, ox, oy);
        guarded([&] { window->presentGL(nullptr, ox, oy, stage->color); });
      }
      return;
    }
    if (!frame || frame->width() != w || frame->height() != h) frame = BitmapData::create(w, h, false, 0xFFFFFFFF);
    // GL views on the stage (post-processing) draw in child order between the software-drawn parts.
    // A window on its own GL context shows the composed frame buffer as it is (no read-back).
    const bool glWindow = window && window->usesGL();
    bool composed = false;
    guarded([&] { composed = OpenGLView::renderStage(*stage, *frame, !glWindow); });
    if (window) {
      int ow = 0, oh = 0, ox = 0, oy = 0;
      window->outputSize(ow, oh);
      stage->frameOrigin(ow, oh, ox, oy);
      if (window->usesGL()) guarded([&] { window->presentGL(composed && glWindow ? nullptr : frame.get(), ox, oy, stage->color); });
      else window->present(*frame, ox, oy, stage->color);
    }
  }

  void takeScreenshots() {
    for (const std::string& path : scriptShots)
      guarded([&] {
        if (window) window->readBack()->savePng(path);
        else frame->savePng(path);
      });
    scriptShots.clear();
    for (const Screenshot& s : options.screenshots) {
      if (s.frame != frameNumber) continue;
      guarded([&] {
        if (window) {
          window->readBack()->savePng(s.path);
        } else if (glDraw) {
          const int w = stage->stageWidth(), h = stage->stageHeight();
          if (!frame || frame->width() != w || frame->height() != h) frame = BitmapData::create(w, h, false, 0xFFFFFFFF);
          GLRenderer::instance().readBack(frame->pixels(), w, h);
          frame->markModified();
          frame->savePng(s.path);
        } else {
          frame->savePng(s.path);
        }
      });
    }
  }

  // Whether a `wait` of the script's next frame still waits for its file. The program then runs no
  // frame (its threads run on); once the file is there it waits 50 ms more, so that what the other
  // program sent before creating the file has arrived. A wait gives up after two minutes.
  bool holdForScript() {
    if (!script) return false;
    if (waitStartMs == 0) takeJump();
    for (const InputCommand& c : script->commandsAt(scriptFrame + 1)) {
      if (c.kind != InputCommand::Kind::Wait || std::filesystem::exists(c.path)) continue;
      const double now = System::monotonicMillis();
      if (waitStartMs == 0) {
        waitStartMs = now;
        if (lockstep) lockstep->setHeld(true);
      }
      if (now - waitStartMs < 120000) return true;
      std::fprintf(stderr, "gave up waiting for %s\n", c.path.c_str());
      break;
    }
    if (waitStartMs != 0) {
      waitStartMs = 0;
      System::sleep(0.05);
      if (lockstep) lockstep->setHeld(false);
    }
    return false;
  }

  void run() {
    double period = 1000.0 / 60.0;
    double next = System::monotonicMillis();
    while (!closed) {
      if (holdForScript()) {
        System::sleep(0.01);
        next = System::monotonicMillis();
        continue;
      }
      if (lockstep && !lockstep->mayRun()) {
        System::sleep(0.001);
        next = System::monotonicMillis();
        continue;
      }
      ++frameNumber;
      if (window) pollWindowEvents();
      if (!closed) playScript();
      if (!closed) guarded([&] { stage->deliverPendingResize(); });
      if (closed) break;
      Event enter(Event::ENTER_FRAME);
      guarded([&] { stage->dispatchEvent(enter); });
      // Sounds started in this step begin together; finished sounds announce SOUND_COMPLETE.
      if (!closed) guarded([] { SoundMixer::instance().frame(); });
      renderFrame();
      takeScreenshots();
      if (lockstep) lockstep->ran();
      if (options.frames > 0 && frameNumber >= options.frames) break;
      if (!window && options.pace > 0 && !closed) {
        next += 1000.0 / options.pace;
        double now = System::monotonicMillis();
        if (next > now) System::sleep((next - now) / 1000.0);
      }
      if (window && !closed) {
        double rate = stage->frameRate > 0 && std::isfinite(stage->frameRate) ? stage->frameRate : 60.0;
        period = 1000.0 / std::clamp(rate, 1.0, 1000.0);
        next += period;
        double now = System::monotonicMillis();
        if (next > now) System::sleep((next - now) / 1000.0);
        else if (now - next > 5 * period) next = now;  // far behind: do not rush to catch up
      }
    }
    for (const Screenshot& s : options.screenshots)
      if (s.frame > frameNumber)
        std::fprintf(stderr, "screenshot at frame %d not written: the run ended at frame %d\n", s.frame, frameNumber);
    if (script && scriptHeldByUntil())
      for (const InputCommand& c : script->commandsAt(scriptFrame + 1))
        if (c.kind == InputCommand::Kind::Until)
          std::fprintf(stderr, "the run ended at frame %d with the script waiting for the trace line \"%s\"\n",
                       frameNumber, c.path.c_str());
  }
};

Application& app() {
  static Application* a = new Application();  // lives to the end of the process
  return *a;
}

}  // namespace

void Lib::configure(const RunOptions& options) {
  Allocator::configure();
  app().options = options;
  if (options.seed) System::seedRandom(uint64_t(*options.seed));
}
const RunOptions& Lib::options() { return app().options; }

void Lib::setPackage(const std::string& company, const std::string& fileName, const std::string& packageId,
                     const std::string& version) {
  app().company = company;
  app().fileName = fileName;
  // The shared-object store lives under the package's file name.
  if (!fileName.empty()) SharedObject::setPackageFileName(fileName);
  app().packageId = packageId;
  app().version = version;
}
const std::string& Lib::company() { return app().company; }
const std::string& Lib::fileName() { return app().fileName; }
const std::string& Lib::packageId() { return app().packageId; }
const std::string& Lib::version() { return app().version; }

void Lib::create(std::function<void()> ready, int width, int height, double frameRate, uint32_t bgColor, uint32_t flags,
                 const std::string& title, void*) {
  Application& a = app();
  if (a.created) throw pm::Error("The application already exists");
  a.created = true;
  a.closed = false;
  a.runEnding = false;
  a.frameNumber = 0;
  a.scriptFrame = 0;
  a.scriptShots.clear();
  a.startMs = System::monotonicMillis();
  if (!a.options.lockstepMine.empty())
    a.lockstep = std::make_unique<Lockstep>(a.options.lockstepMine, a.options.lockstepTheirs, kLockstepLead);
  if (!a.options.inputFile.empty()) {
    a.script = InputScript::load(a.options.inputFile);
    a.untilsMet = 0;
    a.jumpTo = 0;
    a.traced.reset();
    for (const InputCommand& c : a.script->commands())
      if (c.kind == InputCommand::Kind::Until || c.kind == InputCommand::Kind::Jump) a.traced = std::make_shared<Application::TraceLines>();
    if (a.traced)
      pm::setTraceTap([lines = a.traced](const std::string& text) {
        std::lock_guard<std::mutex> lock(lines->mutex);
        lines->lines.push_back(text);
      });
    // A scripted run's pads are the script's alone (a pad plugged into the machine would change it).
    ScriptedDeviceSource::instance().enable();
  }
  if (width <= 0 || height <= 0) width = 960, height = 540;
  bool ownDevice = false;
  DrawMode draw = a.options.draw;
  std::string forcedBy = draw == DrawMode::GL ? "--draw gl" : "--draw software";
  if (draw == DrawMode::AUTO) {
    const char* env = std::getenv("GLURB_DRAW");
    const std::string wanted = env ? env : "";
    if (wanted == "gl") draw = DrawMode::GL;
    else if (wanted == "software") draw = DrawMode::SOFTWARE;
    else if (!wanted.empty()) std::fprintf(stderr, "GLURB_DRAW=%s ignored (expected gl or software)\n", wanted.c_str());
    forcedBy = "GLURB_DRAW=" + wanted;
  }
  a.glDraw = false;
  if (!a.options.headless) {
    a.window = std::make_unique<SdlWindow>();
    a.window->open(title, width, height, flags & FULLSCREEN, draw != DrawMode::SOFTWARE);
    a.window->outputSize(width, height);
    // Without a sound device the mixer stays on its fixed clock (silent, one step per frame).
    ownDevice = !SoundMixer::instance().deviceOpen() && SoundMixer::instance().openDevice();
    // Joysticks report through SDL's events; without its joystick subsystem the game still runs.
    a.joysticks = std::make_unique<Joysticks>();
    if (!a.joysticks->openSdl()) a.joysticks.reset();
    a.chooseWindowDrawing(draw, forcedBy);
  } else if (draw == DrawMode::GL) {
    // Headless: the off-screen context.
    a.glDraw = GLContext::available();
    if (!a.glDraw) std::fprintf(stderr, "drawing with the software rasteriser: %s\n", GLContext::failure().c_str());
  }
  a.stage = pm::make<Stage>(width, height, bgColor);
  a.stage->frameRate = frameRate;
  a.stage->setHost(&a);
  if (flags & FULLSCREEN) a.stage->setDisplayState(StageDisplayState::FULL_SCREEN);
  a.current = pm::make<Sprite>();
  a.current->name = "root";
  a.stage->addChild(*a.current);
  a.guarded([&] { ready(); });
  a.stage->deliverPendingResize();
  a.run();
  a.endRun();
  a.lockstep.reset();  // the other programs run on without this one
  if (a.traced) pm::setTraceTap(nullptr);
  a.joysticks.reset();
  if (a.window) a.window->close();
  if (ownDevice) SoundMixer::instance().closeDevice();
}

Sprite& Lib::current() {
  if (!app().current) throw pm::Error("The application has no stage yet");
  return *app().current;
}

Stage* Lib::stage() { return app().stage.get(); }

int32_t Lib::getTimer() {
  const Application& a = app();
  if (a.options.headless) return pm::roundInt(a.frameNumber * 1000.0 / 60.0);
  return pm::toInt32(std::floor(System::monotonicMillis() - a.startMs));
}

int Lib::frameNumber() { return app().frameNumber; }
void Lib::screenshotAt(int frame, const std::string& path) { app().options.screenshots.push_back(Screenshot{frame, path}); }
void Lib::close() { app().closed = true; }
bool Lib::closed() { return app().closed; }
void Lib::getURL(const std::string&, const std::string&) {}
std::string Lib::rendererName() { return app().window ? app().window->rendererName() : ""; }
bool Lib::largestWindow(int& width, int& height) {
  return app().window && app().window->largestArea(width, height);
}

void Lib::atRunEnd(std::function<void()> work) { app().runEndWork.push_back(std::move(work)); }

void Lib::reset() {
  Application& a = app();
  if (a.window) a.window->close();
  a.window.reset();
  if (a.stage) a.stage->setHost(nullptr);
  a.stage = nullptr;
  a.current = nullptr;
  a.frame = nullptr;
  a.script.reset();
  if (a.traced) pm::setTraceTap(nullptr);
  a.traced.reset();
  a.untilsMet = 0;
  a.jumpTo = 0;
  a.joysticks.reset();
  a.lockstep.reset();
  a.created = false;
  a.closed = false;
  a.glDraw = false;
  a.frameNumber = 0;
  a.scriptFrame = 0;
  a.scriptShots.clear();
  a.options = RunOptions();
}

}  // namespace platform
