#include "platform/app/SdlWindow.h"

#include <GLES2/gl2.h>

#include <cstring>

#include "core/Error.h"
#include "platform/gl/GLBlitter.h"
#include "platform/system/System.h"

namespace platform {

SdlWindow::~SdlWindow() { close(); }

namespace {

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
  Uint32 flags = SDL_WINDOW_SHOWN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) | (openGL ? SDL_WINDOW_OPENGL : 0);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  // A video driver without GL (SDL's "dummy") refuses a GL window: a plain one draws by software.
  if (!window_ && openGL)
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               flags & ~Uint32(SDL_WINDOW_OPENGL));
  if (!window_) throw pm::Error(std::string("Cannot open the window: ") + SDL_GetError());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  std::string why;
  if (!makeRenderer(why)) {
    close();
    throw pm::Error("Cannot create a renderer: " + why);
  }
  if (!Mouse::visible()) SDL_ShowCursor(SDL_DISABLE);
  // Keys arrive as key events only; no text-input composition.
  SDL_StopTextInput();
  // GL views and post-processing run on this window's own context (made when first needed).
  GLContext::setWindowHost(this);
}

bool SdlWindow::makeRenderer(std::string& why) {
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) why = SDL_GetError();
  return renderer_ != nullptr;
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
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  texture_ = nullptr;
  renderer_ = nullptr;
  texW_ = texH_ = 0;
  lastFrame_ = nullptr;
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
      return true;
    }
    errors += std::string(errors.empty() ? "" : "; ") + a.name + ": " + SDL_GetError();
    if (glContext_) SDL_GL_DeleteContext(glContext_);
    glContext_ = nullptr;
  }
  SDL_GL_ResetAttributes();
  why = "the window offers no GL context (" + errors + ")";
  std::string again;
  if (!makeRenderer(again)) why += "; the renderer could not be made again: " + again;
  return false;
}

void SdlWindow::makeGLCurrent() {
  if (glContext_ && SDL_GL_GetCurrentContext() != glContext_) SDL_GL_MakeCurrent(window_, glContext_);
}

void SdlWindow::drawFrameGL() {
  GLContext::require();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);  // the window itself, not the frame buffer standing for it
  int ow = 0, oh = 0;
  outputSize(ow, oh);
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
  placed_ = true;
  placeX_ = x, placeY_ = y;
  background_ = background & 0xFFFFFF;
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
  if (texture_) SDL_DestroyTexture(texture_);
  if (renderer_) SDL_DestroyRenderer(renderer_);
  if (window_) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  texW_ = texH_ = 0;
  lastFrame_ = nullptr;
  // The video system stays up to the end of the process: stopping it unloads the window system's
  // libraries, which keep allocations of their own to the end anyway.
}

std::string SdlWindow::rendererName() const {
  if (glContext_) return GLContext::renderer();
  SDL_RendererInfo info;
  if (!renderer_ || SDL_GetRendererInfo(renderer_, &info) != 0) return "";
  return info.name;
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
  if (placed_) {
    SDL_SetRenderDrawColor(renderer_, Uint8(background_ >> 16), Uint8(background_ >> 8), Uint8(background_), 255);
    SDL_RenderClear(renderer_);
    SDL_Rect dst{placeX_, placeY_, texW_, texH_};
    if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
  } else {
    SDL_SetRenderDrawColor(renderer_, 255, 255, 255, 255);
    SDL_RenderClear(renderer_);
    if (texture_) SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  }
}

void SdlWindow::present(const BitmapData& frame) {
  if (!renderer_ || frame.width() == 0 || frame.height() == 0) return;
  upload(frame);
  placed_ = false;
  drawFrame();
  SDL_RenderPresent(renderer_);
}

void SdlWindow::present(const BitmapData& frame, int x, int y, uint32_t background) {
  if (!renderer_ || frame.width() == 0 || frame.height() == 0) return;
  upload(frame);
  placed_ = true;
  placeX_ = x, placeY_ = y;
  background_ = background & 0xFFFFFF;
  drawFrame();
  SDL_RenderPresent(renderer_);
}

void SdlWindow::outputSize(int& width, int& height) const {
  width = height = 0;
  if (glContext_) return SDL_GL_GetDrawableSize(window_, &width, &height);
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &width, &height);
}

pm::Ref<BitmapData> SdlWindow::readBack() {
  if (glContext_) {
    int w = 0, h = 0;
    outputSize(w, h);
    if (w <= 0 || h <= 0) throw pm::Error("Cannot read the window's pixels");
    auto bd = BitmapData::create(w, h, false, 0xFF000000);
    // Redraw the last frame into the back buffer and read it before anything else touches it.
    drawFrameGL();
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    GLBlitter::instance().readBack(bd->pixels(), w, h);
    glBindFramebuffer(GL_FRAMEBUFFER, GLContext::windowFramebuffer());
    bd->markModified();
    return bd;
  }
  int w = 0, h = 0;
  if (!renderer_ || SDL_GetRendererOutputSize(renderer_, &w, &h) != 0 || w <= 0 || h <= 0)
    throw pm::Error("Cannot read the window's pixels");
  auto bd = BitmapData::create(w, h, false, 0xFF000000);
  // Redraw the last frame into the back buffer and read it before anything else touches it.
  drawFrame();
  if (SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, bd->pixels(), w * 4) != 0)
    throw pm::Error(std::string("Cannot read the window's pixels: ") + SDL_GetError());
  for (int i = 0; i < w * h; ++i) bd->pixels()[i] |= 0xFF000000u;
  bd->markModified();
  return bd;
}

void SdlWindow::resize(int width, int height) {
  if (window_) SDL_SetWindowSize(window_, width, height);
}

void SdlWindow::setFullscreen(bool on, int& width, int& height) {
  if (!window_) return;
  if (on) {
    clientSize(windowedW_, windowedH_);
    SDL_SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP);
    clientSize(width, height);
  } else {
    // Back to the size the window had before (the window system may confirm it later).
    SDL_SetWindowFullscreen(window_, 0);
    if (windowedW_ > 0 && windowedH_ > 0) {
      SDL_SetWindowSize(window_, windowedW_, windowedH_);
      width = windowedW_, height = windowedH_;
    } else {
      clientSize(width, height);
    }
  }
}

void SdlWindow::clientSize(int& width, int& height) const {
  if (!window_) return;
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);
  if (w > 0 && h > 0) width = w, height = h;
}

}  // namespace platform
