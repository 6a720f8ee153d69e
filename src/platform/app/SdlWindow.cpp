#include "platform/app/SdlWindow.h"

#include <cstring>

#include "core/Error.h"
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

void SdlWindow::open(const std::string& title, int width, int height, bool fullscreen) {
  if (!SDL_WasInit(SDL_INIT_VIDEO) && SDL_InitSubSystem(SDL_INIT_VIDEO) != 0)
    throw pm::Error(std::string("no display found; use --headless to run without a window (") + SDL_GetError() +
                    ")");
  if (fellBackToInvisibleDriver()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    throw pm::Error("no display found; use --headless to run without a window");
  }
  Uint32 flags = SDL_WINDOW_SHOWN | (fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) throw pm::Error(std::string("Cannot open the window: ") + SDL_GetError());
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
  if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  if (!renderer_) {
    std::string err = SDL_GetError();
    close();
    throw pm::Error("Cannot create a renderer: " + err);
  }
  if (!Mouse::visible()) SDL_ShowCursor(SDL_DISABLE);
  // Keys arrive as key events only; no text-input composition.
  SDL_StopTextInput();
}

void SdlWindow::close() {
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
  if (renderer_) SDL_GetRendererOutputSize(renderer_, &width, &height);
}

pm::Ref<BitmapData> SdlWindow::readBack() {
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
