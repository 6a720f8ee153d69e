#pragma once
// GLBlitter: moves the rasteriser's pictures (straight 32-bit ARGB, top row first) to and from the
// GL context, and draws textures as screen-filling quads. The display layer uses it to put the
// software-drawn parts of a frame under and over GL views, and the window to show the composed
// picture on its own GL context.
//
// Rows: GL counts rows from the bottom, so pictures go in flipped and come back flipped again;
// what a shader sees has GL's usual orientation (vTexCoord.y and gl_FragCoord.y grow upwards).
//
// One blitter serves the program's GL context (GLContext); its GL objects are made on first use
// and end with the context. Main thread only; the context must be current (GLContext::require).
#include <cstdint>
#include <vector>

#include "platform/gl/GL.h"

namespace platform {

class GLBlitter {
 public:
  static GLBlitter& instance();

  // Uploads rows [y0, y1) of a w × h picture into the blitter's picture texture (w × h; new
  // storage only when the size changes, when the whole picture goes up).
  void upload(const uint32_t* pixels, int w, int h, int y0, int y1);
  // Draws the picture texture over the bound frame buffer's (0, 0, w, h): replacing what is there,
  // or, with `blend`, composed over it by its alpha (source-over), only over rows [y0, y1).
  void drawPicture(int w, int h, bool blend, int y0, int y1);
  // Draws `texture` unblended into the viewport (x, y, w, h) of the bound frame buffer (GL's
  // coordinates: y from the bottom).
  void drawTexture(GLObject texture, int x, int y, int w, int h);
  // Reads (0, 0, w, h) of the bound frame buffer into a w × h picture, top row first, opaque.
  void readBack(uint32_t* pixels, int w, int h);
  // Forgets its GL objects (their context has ended).
  void forget();

  // Helpers for the GL code of the display layer: a shader of that type compiled from its text,
  // and nearest sampling with clamped edges for the bound 2D texture.
  static GLObject compileShader(uint32_t type, const char* text);
  static void nearestClamped();

 private:
  GLBlitter() = default;
  void prepare();
  void drawQuad(GLObject texture);

  GLObject program_ = 0, buffer_ = 0, texture_ = 0;
  int vertex_ = -1, texCoord_ = -1, image_ = -1;
  int width_ = 0, height_ = 0;
  std::vector<uint8_t> bytes_;
};

}  // namespace platform
