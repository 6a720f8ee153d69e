#pragma once
// The game window: an SDL window and renderer showing the stage's frame through one streaming
// texture (re-uploaded only when the frame changed), plus the event pump.
//
// GL: the window is the GL context's host (GLContext::WindowHost). The first time the program needs
// GL (a GL view or a post-process pass is made), the window gives up its renderer and makes an SDL
// GL context of its own (the window is made again with SDL_WINDOW_OPENGL when it lacks it):
// OpenGL ES 2.0 where the system offers it, else desktop GL 2.1. From then on every frame is shown
// through that context (presentGL): the composed picture of the GL frame buffer that stands for
// the window, or the software picture uploaded into it. When neither context can be made, the
// renderer is made again and the window goes on as before.
#include <SDL.h>

#include <string>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/gl/GLContext.h"

namespace platform {

class SdlWindow : public GLContext::WindowHost {
 public:
  SdlWindow() = default;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;
  ~SdlWindow() override;

  // Opens a bordered, not resizable window. Raises a pm::Error when SDL cannot. `openGL` makes it
  // ready for its GL context from the start (frames drawn by GL).
  void open(const std::string& title, int width, int height, bool fullscreen, bool openGL = false);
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

  // GL (see above).
  bool createGLContext(std::string& why, bool& desktop) override;
  void makeGLCurrent() override;
  bool usesGL() const { return glContext_ != nullptr; }
  // Shows the GL window frame buffer (stage-sized) unscaled at (x, y) of the window's output, the
  // rest in `background`; `frame`, when given, is put into that frame buffer first (a frame drawn
  // without views).
  void presentGL(const BitmapData* frame, int x, int y, uint32_t background);

  // The attributes tried in turn for the window's GL context: OpenGL ES 2.0, then OpenGL 2.1.
  struct GLAttempt {
    const char* name;
    int profile;  // SDL_GL_CONTEXT_PROFILE_ES or _COMPATIBILITY
    int major, minor;
  };
  static std::vector<GLAttempt> defaultGLAttempts();
  std::vector<GLAttempt> glAttempts = defaultGLAttempts();

 private:
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_GLContext glContext_ = nullptr;
  std::string title_;
  int glFrameW_ = 0, glFrameH_ = 0;  // the size of the GL window frame buffer last shown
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
  void drawFrameGL();
  bool makeRenderer(std::string& why);
  bool reopen(Uint32 extraFlags, std::string& why);
};

}  // namespace platform
