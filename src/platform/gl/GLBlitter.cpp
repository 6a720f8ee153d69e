/*
 * Turns top-first ARGB pictures into a GL texture and back, and draws textures as one quad through
 * a small shader program. Uploading and drawing first go through prepare, which builds the
 * program, quad buffer and picture texture together; reading back needs none of them. upload fills
 * the texture that drawPicture shows, so it has to come first. Both directions share one scratch
 * byte buffer.
 */
#include "platform/gl/GLBlitter.h"

#include <GLES2/gl2.h>

namespace platform {

namespace {

const char* const kBlitVertexShader =
    "attribute vec2 aVertex;\n"
    "attribute vec2 aTexCoord;\n"
    "varying vec2 vTexCoord;\n"
    "void main() { vTexCoord = aTexCoord; gl_Position = vec4(aVertex, 0.0, 1.0); }\n";
const char* const kBlitFragmentShader =
    "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "void main() { gl_FragColor = texture2D(uImage0, vTexCoord); }\n";

}  // namespace

GLObject GLBlitter::compileShader(uint32_t type, const char* text) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

void GLBlitter::nearestClamped() {
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

GLBlitter& GLBlitter::instance() {
  static GLBlitter* b = new GLBlitter();  // its GL objects end with the context
  return *b;
}

// Only drops the names: the objects died with their context, so there is nothing to delete. The
// zero size makes the next upload allocate storage again.
void GLBlitter::forget() {
  program_ = buffer_ = texture_ = 0;
  width_ = height_ = 0;
}

void GLBlitter::prepare() {
  // A nonzero program stands for the whole set, as all of it is made in one go.
  if (program_) return;
  program_ = glCreateProgram();
  GLuint vs = compileShader(GL_VERTEX_SHADER, kBlitVertexShader),
         fs = compileShader(GL_FRAGMENT_SHADER, kBlitFragmentShader);
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  vertex_ = glGetAttribLocation(program_, "aVertex");
  texCoord_ = glGetAttribLocation(program_, "aTexCoord");
  image_ = glGetUniformLocation(program_, "uImage0");
  // Two triangles, each vertex as x, y, u, v: corner (-1, -1) samples (0, 0) and corner (1, 1)
  // samples (1, 1).
  const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
  glGenBuffers(1, &buffer_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  // The default minifying filter expects mipmaps, and without them the texture would sample as
  // black.
  nearestClamped();
  glBindTexture(GL_TEXTURE_2D, 0);
}

void GLBlitter::upload(const uint32_t* pixels, int w, int h, int y0, int y1) {
  prepare();
  const bool fresh = width_ != w || height_ != h;
  // New storage holds no earlier rows, so sending only a band would leave the rest undefined.
  if (fresh) y0 = 0, y1 = h;
  if (y1 <= y0) return;
  const int rows = y1 - y0;
  bytes_.resize(size_t(w) * rows * 4);
  // GL row r of the band is picture row y1 - 1 - r.
  for (int r = 0; r < rows; ++r) {
    const uint32_t* row = pixels + size_t(y1 - 1 - r) * w;
    uint8_t* out = bytes_.data() + size_t(r) * w * 4;
    for (int x = 0; x < w; ++x) {
      const uint32_t c = row[x];
      // 0x80FF4020 becomes the bytes FF 40 20 80, whatever the processor's byte order.
      out[x * 4 + 0] = uint8_t(c >> 16);
      out[x * 4 + 1] = uint8_t(c >> 8);
      out[x * 4 + 2] = uint8_t(c);
      out[x * 4 + 3] = uint8_t(c >> 24);
    }
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture_);
  if (fresh) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes_.data());
    width_ = w;
    height_ = h;
  } else {
    // With h = 10 and rows [2, 5), picture row 4 comes first in the band and lands on GL row 10 -
    // 5 = 5; picture row 2 lands on GL row 7.
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, h - y1, w, rows, GL_RGBA, GL_UNSIGNED_BYTE, bytes_.data());
  }
  glBindTexture(GL_TEXTURE_2D, 0);
}

// Draws into the frame buffer and viewport the caller has set; prepare must have run before.
void GLBlitter::drawQuad(GLObject texture) {
  glUseProgram(program_);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, texture);
  glUniform1i(image_, 0);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glEnableVertexAttribArray(static_cast<GLuint>(vertex_));
  glEnableVertexAttribArray(static_cast<GLuint>(texCoord_));
  glVertexAttribPointer(static_cast<GLuint>(vertex_), 2, GL_FLOAT, GL_FALSE, 16, nullptr);
  glVertexAttribPointer(static_cast<GLuint>(texCoord_), 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glDisableVertexAttribArray(static_cast<GLuint>(vertex_));
  glDisableVertexAttribArray(static_cast<GLuint>(texCoord_));
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
}

void GLBlitter::drawPicture(int w, int h, bool blend, int y0, int y1) {
  prepare();
  glDisable(GL_DEPTH_TEST);
  glViewport(0, 0, w, h);
  if (blend) {
    if (y1 <= y0) return;
    glEnable(GL_BLEND);
    // Alpha has a source factor of one: alpha 0.5 over opaque gives 0.5 + 1 × 0.5 = 1, where the
    // colour factors would give 0.75.
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_SCISSOR_TEST);
    // The scissor cuts the band out of the full quad, so the texels keep their places.
    glScissor(0, h - y1, w, y1 - y0);
  }
  drawQuad(texture_);
  if (blend) {
    glDisable(GL_SCISSOR_TEST);
    glDisable(GL_BLEND);
  }
}

void GLBlitter::drawTexture(GLObject texture, int x, int y, int w, int h) {
  prepare();
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glViewport(x, y, w, h);
  drawQuad(texture);
}

void GLBlitter::readBack(uint32_t* pixels, int w, int h) {
  bytes_.resize(size_t(w) * h * 4);
  glPixelStorei(GL_PACK_ALIGNMENT, 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes_.data());
  for (int y = 0; y < h; ++y) {
    // GL's last row is the picture's top: with h = 10, y = 0 reads GL row 9. The alpha read is
    // dropped for 0xFF.
    const uint8_t* in = bytes_.data() + size_t(h - 1 - y) * w * 4;
    uint32_t* row = pixels + size_t(y) * w;
    for (int x = 0; x < w; ++x)
      row[x] = 0xFF000000u | uint32_t(in[x * 4]) << 16 | uint32_t(in[x * 4 + 1]) << 8 | uint32_t(in[x * 4 + 2]);
  }
}

}  // namespace platform
