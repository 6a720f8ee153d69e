#include "platform/app/SdlWindow.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstring>

#include "core/Error.h"
#include "platform/display/RasterWorkers.h"
#include "platform/gl/GLBlitter.h"
#include "platform/system/System.h"

namespace platform {

SdlWindow::~SdlWindow() { close(); }

namespace {

// How long a size change waits for a window manager to grant it before its frame goes out anyway.
constexpr int kGrantWaitMs = 250;

// True when the video system runs on a driver that shows nothing ("offscreen", "dummy") which the
// user did not ask for by name in SDL_VIDEODRIVER: with no window system, SDL falls back to one of
// them, and the game would run for ever with no window.
bool fellBackToInvisibleDriver() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (!driver) return true;
  const std::string name = driver;
  if (name != "offscreen" && name != "dummy") return false;
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  return !(wanted && std::strstr(wanted, name.c_str()));
}

}  // namespace

void SdlWindow::open(const std::string& title, int width, int height, bool fullscreen, bool openGL) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw pm::Error(std::string("no display found; use --headless to run without a window (") + SDL_GetError() +
                    ")");
  if (fellBackToInvisibleDriver()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw pm::Error("no display found; use --headless to run without a window");
  }
  title_ = title;
  // The window surface is the window system's own pixel buffer, not a GPU texture drawn by SDL's
  // renderer (which, on a GL that draws on the processor, costs as much again as the frame).
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  Uint32 flags = SDL_WINDOW_SHOWN | (openGL ? SDL_WINDOW_OPENGL : 0);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  // A video driver without GL (SDL's "dummy") refuses a GL window: a plain one draws by software.
  if (!window_ && openGL)
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags & ~Uint32(SDL_WINDOW_OPENGL));
  if (!window_) throw pm::Error(std::string("Cannot open the window: ") + SDL_GetError());
  x11_ = X11Window(window_);
  if (x11_.valid()) X11Window::listen();
  surfaceFailed_ = false;
  fullscreen_ = false;
  outW_ = outH_ = 0;
  updateSize();
  if (!Mouse::visible()) SDL_ShowCursor(SDL_DISABLE);
  // Keys arrive as key events only; no text-input composition.
  SDL_StopTextInput();
  // GL views and post-processing run on this window's own context (made when first needed).
  GLContext::setWindowHost(this);
  if (fullscreen) {
    int w = 0, h = 0;
    setFullscreen(true, w, h);
  }
}

bool SdlWindow::makeRenderer(std::string& why) {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) why = SDL_GetError();
  // SDL's GL renderer may have made the window again (with SDL_WINDOW_OPENGL): a new X window.
  x11_ = X11Window(window_);
  measureDue_ = true;
  return renderer_ != nullptr;
}

void SdlWindow::dropRenderer() {
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
  texW_ = texH_ = 0;
  lastFrame_ = nullptr;
}

// The window made again with more flags, at the same place, size and full-screen state.
bool SdlWindow::reopen(Uint32 extraFlags, std::string& why) {
  int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = 0, h = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  SDL_GetWindowSize(window_, &w, &h);
  const Uint32 keep = SDL_GetWindowFlags(window_) & (SDL_WINDOW_FULLSCREEN_DESKTOP | SDL_WINDOW_FULLSCREEN);
  SDL_Window* again = SDL_CreateWindow(title_.c_str(), x, y, w, h, SDL_WINDOW_SHOWN | keep | extraFlags);
  if (!again) {
    why = SDL_GetError();
    return false;
  }
  SDL_DestroyWindow(window_);
  window_ = again;
  x11_ = X11Window(window_);
  measureDue_ = true;
  if (fullscreen_ && x11_.managed()) {
    x11_.requestFullscreen(true);
  } else if (fullscreen_) {
    SDL_Rect b;
    if (SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &b) == 0) x11_.place(b.x, b.y, b.w, b.h);
  }
  surfaceFailed_ = false;
  if (!Mouse::visible()) SDL_ShowCursor(SDL_DISABLE);
  return true;
}

std::vector<SdlWindow::GLAttempt> SdlWindow::defaultGLAttempts() {
  return {{"OpenGL ES 2.0", SDL_GL_CONTEXT_PROFILE_ES, 2, 0}, {"OpenGL 2.1", SDL_GL_CONTEXT_PROFILE_COMPATIBILITY, 2, 1}};
}

bool SdlWindow::createGLContext(std::string& why, bool& desktop) {
  if (glContext_) return true;
  if (!window_) {
    why = "the window is closed";
    return false;
  }
  // SDL's renderer may hold a GL context of its own on this window: the window's GL is ours now.
  const bool hadRenderer = renderer_ != nullptr;
  dropRenderer();
  std::string errors;
  for (const GLAttempt& a : glAttempts) {
    SDL_GL_ResetAttributes();
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, a.profile);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, a.major);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, a.minor);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
    std::string reason;
    if (!(SDL_GetWindowFlags(window_) & SDL_WINDOW_OPENGL) && !reopen(SDL_WINDOW_OPENGL, reason)) {
      errors += std::string(errors.empty() ? "" : "; ") + a.name + ": " + reason;
      continue;
    }
    glContext_ = SDL_GL_CreateContext(window_);
    if (glContext_ && SDL_GL_MakeCurrent(window_, glContext_) == 0) {
      // The GL library stays loaded to the end of the process, as the off-screen context does:
      // closing the last GL window would unload the driver and leave its last few blocks with no
      // module to name, looking leaked to leak checkers.
      static const bool held = SDL_GL_LoadLibrary(nullptr) == 0;
      (void)held;
      desktop = a.profile != SDL_GL_CONTEXT_PROFILE_ES;
      SDL_GL_SetSwapInterval(0);  // the loop keeps the frame rate
      updateSize();
      return true;
    }
    errors += std::string(errors.empty() ? "" : "; ") + a.name + ": " + SDL_GetError();
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    glContext_ = nullptr;
  }
  SDL_GL_ResetAttributes();
  why = "the window offers no GL context (" + errors + ")";
  std::string again;
  if (hadRenderer && !makeRenderer(again)) why += "; the renderer could not be made again: " + again;
  return false;
}

void SdlWindow::makeGLCurrent() {
  if (glContext_ && SDL_GL_GetCurrentContext() != glContext_) SDL_GL_MakeCurrent(window_, glContext_);
}

void SdlWindow::releaseGLContext() {
  if (!glContext_) return;
  GLContext::windowContextReleased();  // the GL objects go with the context
  SDL_GL_MakeCurrent(window_, nullptr);
  SDL_GL_DeleteContext(glContext_);
  glContext_ = nullptr;
  updateSize();
}

void SdlWindow::drawFrameGL() {
  GLContext::require();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);  // the window itself, not the frame buffer standing for it
  const int ow = outW_, oh = outH_;
  glViewport(0, 0, ow, oh);
  glClearColor(float((background_ >> 16) & 0xFF) / 255.0f, float((background_ >> 8) & 0xFF) / 255.0f,
               float(background_ & 0xFF) / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  // GL counts rows from the bottom: the frame's top-left corner at (x, y) from the top.
  GLBlitter::instance().drawTexture(GLContext::windowTexture(), placeX_, oh - placeY_ - glFrameH_, glFrameW_,
                                    glFrameH_);
  glBindFramebuffer(GL_FRAMEBUFFER, GLContext::windowFramebuffer());
}

void SdlWindow::presentGL(const BitmapData* frame, int x, int y, uint32_t background) {
  if (!glContext_) return;
  GLContext::require();
  if (frame) {
    // A frame drawn without views: into the frame buffer that stands for the window.
    const int w = frame->width(), h = frame->height();
    GLContext::setWindowSize(w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, GLContext::windowFramebuffer());
    GLBlitter& blit = GLBlitter::instance();
    blit.upload(frame->pixels(), w, h, 0, h);
    blit.drawPicture(w, h, false, 0, h);
  }
  glFrameW_ = GLContext::windowWidth();
  glFrameH_ = GLContext::windowHeight();
  placeX_ = x, placeY_ = y;
  background_ = background & 0xFFFFFF;
  const HeldForSizeChange held(*this);
  if (pending_ != Pending::NONE) {
    // A window about to shrink shows the new frame in its corner first (the rest of the window as
    // it was: it is cut away next).
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(window_, &w, &h);
    if (outW_ <= w && outH_ <= h) {
      const int newW = outW_, newH = outH_;
      outW_ = w, outH_ = h;
      glEnable(GL_SCISSOR_TEST);
      glScissor(0, h - newH, newW, newH);
      drawFrameGL();
      glDisable(GL_SCISSOR_TEST);
      SDL_GL_SwapWindow(window_);
      outW_ = newW, outH_ = newH;
    }
    applyPendingSize();
  }
  drawFrameGL();
  SDL_GL_SwapWindow(window_);
}

void SdlWindow::close() {
  GLContext::setWindowHost(nullptr);
  if (glContext_) {
    GLContext::windowContextEnded();  // the GL objects go with the context
    SDL_GL_DeleteContext(glContext_);
    glContext_ = nullptr;
  }
  dropRenderer();
  heldForChange_.release();
  if (window_) SDL_DestroyWindow(window_);
  window_ = nullptr;
  x11_ = X11Window();
  outW_ = outH_ = 0;
  pending_ = Pending::NONE;
  // The video system stays up to the end of the process: stopping it unloads the window system's
  // libraries, which keep allocations of their own to the end anyway.
}

std::string SdlWindow::rendererName() const {
  if (glContext_) return GLContext::renderer();
  if (!renderer_) return window_ ? "window surface" : "";
  SDL_RendererInfo info;
  if (SDL_GetRendererInfo(renderer_, &info) != 0) return "";
  return info.name;
}

std::string SdlWindow::prepareSoftware() {
  if (!window_) return "";
  if (!useRenderer()) {
    if (SDL_GetWindowSurface(window_)) return "window surface";
    surfaceFailed_ = true;
    useRenderer();
  }
  return "SDL renderer " + rendererName();
}

// The renderer shows software frames when asked to or when the driver has no window surface.
bool SdlWindow::useRenderer() {
  if (presenter != Presenter::RENDERER && !surfaceFailed_) return false;
  if (renderer_) return true;
  std::string why;
  if (!makeRenderer(why)) throw pm::Error("Cannot create a renderer: " + why);
  return true;
}

void SdlWindow::upload(const BitmapData& frame) {
  if (!texture_ || texW_ != frame.width() || texH_ != frame.height()) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, frame.width(),
                                 frame.height());
    if (!texture_) throw pm::Error(std::string("Cannot create the frame texture: ") + SDL_GetError());
    texW_ = frame.width();
    texH_ = frame.height();
    lastFrame_ = nullptr;
  }
  // Upload only a frame whose pixels changed.
  if (lastFrame_ != &frame || lastMod_ != frame.modificationCount()) {
    void* pixels = nullptr;
    int pitch = 0;
    if (SDL_LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
      for (int y = 0; y < texH_; ++y)
        std::memcpy(static_cast<uint8_t*>(pixels) + size_t(y) * pitch, frame.pixels() + size_t(y) * texW_,
                    size_t(texW_) * 4);
      SDL_UnlockTexture(texture_);
    }
    lastFrame_ = &frame;
    lastMod_ = frame.modificationCount();
  }
}

void SdlWindow::drawFrame() {
  SDL_SetRenderDrawColor(renderer_, Uint8(background_ >> 16), Uint8(background_ >> 8), Uint8(background_), 255);
  SDL_RenderClear(renderer_);
  SDL_Rect dst{placeX_, placeY_, texW_, texH_};
  if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
}

// The frame and the background around it go into the window's pixel buffer, over the part of it
// that the drawing area really covers (SDL sizes the buffer by the size it asked for).
void SdlWindow::presentSurface(const BitmapData& frame) {
  SDL_Surface* s = SDL_GetWindowSurface(window_);
  if (!s) {
    surfaceFailed_ = true;
    useRenderer();
    upload(frame);
    drawFrame();
    SDL_RenderPresent(renderer_);
    return;
  }
  const SDL_Rect area{0, 0, std::min(s->w, outW_), std::min(s->h, outH_)};
  if (area.w <= 0 || area.h <= 0) return;
  const Uint32 background =
      SDL_MapRGB(s->format, Uint8(background_ >> 16), Uint8(background_ >> 8), Uint8(background_));
  const SDL_Rect placed{placeX_, placeY_, frame.width(), frame.height()};
  SDL_Rect in{};
  if (!SDL_IntersectRect(&placed, &area, &in)) {
    SDL_FillRect(s, &area, background);
  } else {
    const SDL_Rect around[] = {{0, 0, area.w, in.y},
                               {0, in.y + in.h, area.w, area.h - in.y - in.h},
                               {0, in.y, in.x, in.h},
                               {in.x + in.w, in.y, area.w - in.x - in.w, in.h}};
    for (const SDL_Rect& r : around)
      if (r.w > 0 && r.h > 0) SDL_FillRect(s, &r, background);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    const uint32_t* from = frame.pixels() + size_t(in.y - placeY_) * frame.width() + (in.x - placeX_);
    uint8_t* to = static_cast<uint8_t*>(s->pixels) + size_t(in.y) * s->pitch + size_t(in.x) * s->format->BytesPerPixel;
    const Uint32 format = s->format->format;
    if (format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888) {
      // The window's pixels hold the frame's as they are (the unused byte of RGB888 is ignored): rows
      // copied by the drawing threads, a band each, rather than converted pixel by pixel.
      const size_t rowBytes = size_t(in.w) * 4, fromPitch = size_t(frame.width()), toPitch = size_t(s->pitch);
      const int rows = in.h, bands = std::max(1, std::min(RasterWorkers::threads(), rows / 64));
      RasterWorkers::instance().run(bands, [&](int b) {
        for (int y = int(int64_t(rows) * b / bands), end = int(int64_t(rows) * (b + 1) / bands); y < end; ++y)
          std::memcpy(to + size_t(y) * toPitch, from + size_t(y) * fromPitch, rowBytes);
      });
    } else {
      SDL_ConvertPixels(in.w, in.h, SDL_PIXELFORMAT_ARGB8888, from, frame.width() * 4, format, to, s->pitch);
    }
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  }
  SDL_UpdateWindowSurfaceRects(window_, &area, 1);
}

void SdlWindow::present(const BitmapData& frame, int x, int y, uint32_t background) {
  if (!window_ || frame.width() == 0 || frame.height() == 0) return;
  if (glContext_) return presentGL(&frame, x, y, background);
  placeX_ = x, placeY_ = y;
  background_ = background & 0xFFFFFF;
  const HeldForSizeChange held(*this);
  if (pending_ != Pending::NONE && !useRenderer()) {
    // A window about to shrink shows the new frame in its corner first: the part the window keeps
    // then holds the new picture from the moment it has the new size.
    int w = 0, h = 0;
    SDL_GetWindowSize(window_, &w, &h);
    if (outW_ <= w && outH_ <= h) presentSurface(frame);
  }
  applyPendingSize();
  if (!useRenderer()) return presentSurface(frame);
  upload(frame);
  drawFrame();
  SDL_RenderPresent(renderer_);
}

void SdlWindow::measure(int& width, int& height) {
  width = height = 0;
  if (!window_) return;
  ++measures_;
  if (x11_.size(width, height)) return;
  if (glContext_) return SDL_GL_GetDrawableSize(window_, &width, &height);
  if (renderer_ && SDL_GetRendererOutputSize(renderer_, &width, &height) == 0) return;
  SDL_GetWindowSize(window_, &width, &height);
}

bool SdlWindow::updateSize() {
  // A size asked for and not yet passed on is the size the window will have at the next present.
  if (pending_ != Pending::NONE) return false;
  int w = 0, h = 0;
  measureDue_ = false;
  measure(w, h);
  if (w <= 0 || h <= 0 || (w == outW_ && h == outH_)) return false;
  outW_ = w, outH_ = h;
  return true;
}

void SdlWindow::noteEvent(const SDL_Event& event) {
  if (event.type == SDL_SYSWMEVENT) {
    if (event.syswm.msg && x11_.mayHaveResized(*event.syswm.msg)) measureDue_ = true;
    return;
  }
  if (event.type != SDL_WINDOWEVENT) return;
  switch (event.window.event) {
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_RESIZED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
    case SDL_WINDOWEVENT_MINIMIZED:
    case SDL_WINDOWEVENT_MAXIMIZED:
    case SDL_WINDOWEVENT_RESTORED: measureDue_ = true; break;
    default: break;
  }
}

bool SdlWindow::followSize() {
  // Off X a measure asks SDL only, at no cost: taken every time, as SDL's figure is the measure.
  if ((!measureDue_ && x11_.valid()) || pending_ != Pending::NONE) return false;
  return updateSize();
}

void SdlWindow::outputSize(int& width, int& height) const {
  width = window_ ? outW_ : 0;
  height = window_ ? outH_ : 0;
}

pm::Ref<BitmapData> SdlWindow::readBack() {
  const int w = outW_, h = outH_;
  if (!window_ || w <= 0 || h <= 0) throw pm::Error("Cannot read the window's pixels");
  auto bd = BitmapData::create(w, h, false, 0xFF000000u | background_);
  if (glContext_) {
    // Redraw the last frame into the back buffer and read it before anything else touches it.
    drawFrameGL();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLBlitter::instance().readBack(bd->pixels(), w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, GLContext::windowFramebuffer());
  } else if (renderer_) {
    int rw = 0, rh = 0;
    if (SDL_GetRendererOutputSize(renderer_, &rw, &rh) != 0 || rw <= 0 || rh <= 0)
      throw pm::Error("Cannot read the window's pixels");
    drawFrame();
    const SDL_Rect part{0, 0, std::min(w, rw), std::min(h, rh)};
    if (SDL_RenderReadPixels(renderer_, &part, SDL_PIXELFORMAT_ARGB8888, bd->pixels(), w * 4) != 0)
      throw pm::Error(std::string("Cannot read the window's pixels: ") + SDL_GetError());
  } else {
    // What the window's pixel buffer holds: the last frame presented.
    SDL_Surface* s = SDL_GetWindowSurface(window_);
    if (!s) throw pm::Error(std::string("Cannot read the window's pixels: ") + SDL_GetError());
    const int cw = std::min(w, s->w), ch = std::min(h, s->h);
    if (SDL_MUSTLOCK(s)) SDL_LockSurface(s);
    SDL_ConvertPixels(cw, ch, s->format->format, s->pixels, s->pitch, SDL_PIXELFORMAT_ARGB8888, bd->pixels(), w * 4);
    if (SDL_MUSTLOCK(s)) SDL_UnlockSurface(s);
  }
  for (int i = 0; i < w * h; ++i) bd->pixels()[i] |= 0xFF000000u;
  bd->markModified();
  return bd;
}

void SdlWindow::resize(int& width, int& height) {
  if (!window_) return;
  if (pending_ == Pending::LEAVE_FULLSCREEN) {  // the windowed size full screen is about to go back to
    windowedW_ = outW_ = width, windowedH_ = outH_ = height;
    return;
  }
  if (pending_ == Pending::ENTER_FULLSCREEN) {  // the size to return to
    windowedW_ = width, windowedH_ = height;
    width = outW_, height = outH_;
    return;
  }
  // In full screen the size is the one to return to.
  if (fullscreen_) {
    windowedW_ = width, windowedH_ = height;
    width = outW_, height = outH_;
    return;
  }
  if (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) {
    windowedW_ = width, windowedH_ = height;
    SDL_SetWindowSize(window_, width, height);
    updateSize();
  } else if (x11_.valid()) {
    // Asked for when the frame drawn at the new size is shown (applyPendingSize): the window never
    // shows an older picture at the new size, nor waits a frame for it after the grant.
    pending_ = Pending::RESIZE;
    pendingW_ = width, pendingH_ = height;
    outW_ = width, outH_ = height;
  } else {
    requestSize(width, height);
    updateSize();
  }
  width = outW_, height = outH_;
}

void SdlWindow::requestSize(int width, int height) {
  int x = 0, y = 0;
  SDL_GetWindowPosition(window_, &x, &y);
  if (keepOnScreen(x, y, width, height)) SDL_SetWindowPosition(window_, x, y);
  SDL_SetWindowSize(window_, width, height);
}

bool SdlWindow::keepOnScreen(int& x, int& y, int width, int height) const {
  SDL_Rect b;
  if (!window_ || SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &b) != 0) return false;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  const int wantX = x, wantY = y;
  x = fitSpan(x, width, left, right, b.x, b.w);
  y = fitSpan(y, height, top, bottom, b.y, b.h);
  return x != wantX || y != wantY;
}

bool SdlWindow::largestArea(int& width, int& height) const {
  SDL_Rect b;
  if (!window_ || SDL_GetDisplayUsableBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &b) != 0)
    return false;
  int top = 0, left = 0, bottom = 0, right = 0;
  if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = bottom = right = 0;
  width = b.w - left - right, height = b.h - top - bottom;
  return width > 0 && height > 0;
}

int SdlWindow::fitSpan(int at, int size, int before, int after, int start, int length) {
  // The far edge first, then the near one: a window larger than the screen keeps its near edge on it.
  at = std::min(at, start + length - after - size);
  return std::max(at, start + before);
}

void SdlWindow::setFullscreen(bool on, int& width, int& height) {
  if (!window_) return;
  if (on) {
    if (pending_ == Pending::ENTER_FULLSCREEN) return (void)(width = outW_, height = outH_);
    if (pending_ == Pending::LEAVE_FULLSCREEN) {  // back on before the leave was passed on
      pending_ = Pending::NONE;
      fullscreen_ = true;
      width = outW_ = fullRect_.w, height = outH_ = fullRect_.h;
      return;
    }
    // The place and size to return to: a size asked for and not yet passed on counts as the window's.
    SDL_GetWindowPosition(window_, &windowedX_, &windowedY_);
    if (SDL_GetWindowBordersSize(window_, &windowedTop_, &windowedLeft_, nullptr, nullptr) != 0)
      windowedTop_ = windowedLeft_ = 0;
    if (pending_ == Pending::RESIZE) keepOnScreen(windowedX_, windowedY_, pendingW_, pendingH_);
    pending_ = Pending::NONE;
    windowedW_ = outW_, windowedH_ = outH_;
    if (x11_.valid() && SDL_GetDisplayBounds(std::max(SDL_GetWindowDisplayIndex(window_), 0), &fullRect_) == 0) {
      // Passed on when the frame drawn at the display's size is shown (applyPendingSize). Without a
      // window manager nobody acts on the request: the program then covers the display itself.
      pending_ = Pending::ENTER_FULLSCREEN;
      fullscreen_ = true;
      width = outW_ = fullRect_.w, height = outH_ = fullRect_.h;
      return;
    }
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
  } else if (pending_ == Pending::ENTER_FULLSCREEN || pending_ == Pending::LEAVE_FULLSCREEN) {
    // Full screen off before its switch on was passed on (or again): the window stays as it is.
    if (pending_ == Pending::ENTER_FULLSCREEN) pending_ = Pending::NONE, fullscreen_ = false;
    width = outW_ = windowedW_, height = outH_ = windowedH_;
    return;
  } else if (fullscreen_ && windowedW_ > 0 && windowedH_ > 0) {
    // Back to the size before, passed on when the frame drawn at it is shown (applyPendingSize), so
    // the window never shows an older picture at that size.
    fullscreen_ = false;
    pending_ = Pending::LEAVE_FULLSCREEN;
    fullRect_.w = outW_, fullRect_.h = outH_;
    width = outW_ = windowedW_, height = outH_ = windowedH_;
    return;
  } else {
    // Back to the size the window had before.
    SDL_SetWindowFullscreen(window_, 0);
    if (windowedW_ > 0 && windowedH_ > 0) SDL_SetWindowSize(window_, windowedW_, windowedH_);
    fullscreen_ = false;
  }
  updateSize();
  width = outW_, height = outH_;
}

void SdlWindow::holdForSizeChange() {
  if (pending_ == Pending::NONE || heldForChange_ || x11_.managed()) return;
  heldForChange_ = x11_.hold();
}

bool SdlWindow::awaitGrant() {
  if (heldForChange_) {  // no manager: granted at once, the server held since before the request
    int w = 0, h = 0;
    return x11_.size(w, h) && w == outW_ && h == outH_;
  }
  // A frame of a GL that draws on the processor is not held: drawn after the grant (its buffer takes
  // the new size then), on a loaded machine it takes hundreds of milliseconds, every other program
  // on the screen waiting meanwhile. The manager's grant may then show a moment before the frame.
  if (glContext_ && GLContext::isSoftwareRenderer(GLContext::renderer()))
    return x11_.awaitSize(outW_, outH_, kGrantWaitMs);
  return x11_.awaitSize(outW_, outH_, kGrantWaitMs, &heldForChange_);
}

void SdlWindow::applyPendingSize() {
  const Pending p = pending_;
  if (p == Pending::NONE || !window_) return;
  pending_ = Pending::NONE;
  // The server is held from before the request only where no manager runs (holdForSizeChange).
  const bool managed = !heldForChange_.held();
  if (p == Pending::RESIZE) {
    // Asked of the X server directly (SDL's own request waits for a manager's grant in steps of
    // 10 ms), moved in first where the new size would reach past the display.
    int x = 0, y = 0, top = 0, left = 0, bottom = 0, right = 0;
    SDL_GetWindowPosition(window_, &x, &y);
    const bool move = keepOnScreen(x, y, pendingW_, pendingH_);
    if (SDL_GetWindowBordersSize(window_, &top, &left, &bottom, &right) != 0) top = left = 0;
    x11_.request(move, x - left, y - top, pendingW_, pendingH_);
  } else if (p == Pending::ENTER_FULLSCREEN) {
    x11_.requestFullscreen(true);
    if (!managed) x11_.place(fullRect_.x, fullRect_.y, fullRect_.w, fullRect_.h);
  } else {
    x11_.requestFullscreen(false, windowedW_, windowedH_);
    // Back where it was, its frame (which a manager takes away in full screen) around it again.
    x11_.request(true, windowedX_ - windowedLeft_, windowedY_ - windowedTop_, windowedW_, windowedH_);
  }
  // SDL learns the new size from the server's configure event, read as the grant is awaited.
  if (awaitGrant()) SDL_PumpEvents();
  measureDue_ = true;  // measured by the next followSize (the frame is shown at the size asked for)
}

}  // namespace platform
