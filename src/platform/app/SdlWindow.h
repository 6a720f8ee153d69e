#pragma once
// The game window: an SDL window and renderer showing the stage's frame through one streaming
// texture (re-uploaded only when the frame changed), plus the event pump.
#include <SDL.h>

#include <string>

#include "platform/display/BitmapData.h"

namespace platform {

class SdlWindow {
 public:
  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow();

  // Opens a bordered, not resizable window. Raises a pm::Error when SDL cannot.
  void open(const std::string& title, int width, int height, bool fullscreen);
  void close();
  bool isOpen() const { return window_ != nullptr; }

  // Shows the frame (stretched to the window's output when the sizes differ).
  void present(const BitmapData& frame);
  // Shows the frame unscaled with its top-left corner at (x, y) of the window's output, the rest
  // of the window in `background` (24-bit rgb).
  void present(const BitmapData& frame, int x, int y, uint32_t background);
  // The size of the window's drawing area in pixels (0 × 0 when closed).
  void outputSize(int& width, int& height) const;
  // Reads back what the window shows (the last presented frame), as an opaque bitmap.
  pm::Ref<BitmapData> readBack();

  void resize(int width, int height);
  // Switches full screen (the desktop's size) on or off; width/height get the client size.
  void setFullscreen(bool on, int& width, int& height);
  void clientSize(int& width, int& height) const;
  SDL_Window* window() const { return window_; }
  std::string rendererName() const;

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texW_ = 0, texH_ = 0;
  const BitmapData* lastFrame_ = nullptr;
  uint64_t lastMod_ = ~uint64_t(0);
  int windowedW_ = 0, windowedH_ = 0;  // the size to return to when leaving full screen
  // Where the last frame went: stretched over the window, or unscaled at (placeX_, placeY_).
  bool placed_ = false;
  int placeX_ = 0, placeY_ = 0;
  uint32_t background_ = 0xFFFFFF;

  void upload(const BitmapData& frame);
  void drawFrame();
};

}  // namespace platform
