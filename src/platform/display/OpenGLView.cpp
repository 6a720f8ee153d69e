#include "platform/display/OpenGLView.h"

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "platform/display/BitmapData.h"
#include "platform/display/DisplayObjectContainer.h"
#include "platform/gl/GLContext.h"

namespace platform {

PM_CLASS_DEF(OpenGLView, DisplayObject, "platform.display.OpenGLView")

namespace {

// The full-screen quad that carries the rasteriser's picture onto the GL side.
const char* const kBlitVertex =
    "attribute vec2 aVertex;\n"
    "attribute vec2 aTexCoord;\n"
    "varying vec2 vTexCoord;\n"
    "void main() { vTexCoord = aTexCoord; gl_Position = vec4(aVertex, 0.0, 1.0); }\n";
const char* const kBlitFragment =
    "precision mediump float;\n"
    "varying vec2 vTexCoord;\n"
    "uniform sampler2D uImage0;\n"
    "void main() { gl_FragColor = texture2D(uImage0, vTexCoord); }\n";

struct Blit {
  GLuint program = 0, texture = 0, buffer = 0;
  GLint vertex = -1, texCoord = -1, image = -1;
  int width = 0, height = 0;
  std::vector<uint8_t> bytes;
};

Blit& blit() {
  static Blit* b = new Blit();  // its GL objects end with the context
  return *b;
}

GLuint compile(GLenum type, const char* text) {
  GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  return shader;
}

void prepare(Blit& b) {
  if (b.program) return;
  b.program = glCreateProgram();
  GLuint vs = compile(GL_VERTEX_SHADER, kBlitVertex), fs = compile(GL_FRAGMENT_SHADER, kBlitFragment);
  glAttachShader(b.program, vs);
  glAttachShader(b.program, fs);
  glLinkProgram(b.program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  b.vertex = glGetAttribLocation(b.program, "aVertex");
  b.texCoord = glGetAttribLocation(b.program, "aTexCoord");
  b.image = glGetUniformLocation(b.program, "uImage0");
  const float quad[] = {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
  glGenBuffers(1, &b.buffer);
  glBindBuffer(GL_ARRAY_BUFFER, b.buffer);
  glBufferData(GL_ARRAY_BUFFER, sizeof quad, quad, GL_STATIC_DRAW);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glGenTextures(1, &b.texture);
  glBindTexture(GL_TEXTURE_2D, b.texture);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
}

void collectViews(DisplayObject& object, std::vector<OpenGLView*>& views) {
  if (!object.visible) return;
  if (auto* view = dynamic_cast<OpenGLView*>(&object)) views.push_back(view);
  if (auto* container = dynamic_cast<DisplayObjectContainer*>(&object))
    for (const auto& child : container->children())
      if (child) collectViews(*child, views);
}

// The picture onto the bound frame buffer, top row at the top (GL counts rows from the bottom).
void upload(Blit& b, const BitmapData& frame, int w, int h) {
  b.bytes.resize(size_t(w) * h * 4);
  const uint32_t* src = frame.pixels();
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = src + size_t(h - 1 - y) * w;
    uint8_t* out = b.bytes.data() + size_t(y) * w * 4;
    for (int x = 0; x < w; ++x) {
      const uint32_t c = row[x];
      out[x * 4 + 0] = uint8_t(c >> 16);
      out[x * 4 + 1] = uint8_t(c >> 8);
      out[x * 4 + 2] = uint8_t(c);
      out[x * 4 + 3] = uint8_t(c >> 24);
    }
  }
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, b.texture);
  if (b.width != w || b.height != h) {
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, b.bytes.data());
    b.width = w;
    b.height = h;
  } else {
    glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, b.bytes.data());
  }
  glDisable(GL_BLEND);
  glDisable(GL_DEPTH_TEST);
  glViewport(0, 0, w, h);
  glUseProgram(b.program);
  glUniform1i(b.image, 0);
  glBindBuffer(GL_ARRAY_BUFFER, b.buffer);
  glEnableVertexAttribArray(static_cast<GLuint>(b.vertex));
  glEnableVertexAttribArray(static_cast<GLuint>(b.texCoord));
  glVertexAttribPointer(static_cast<GLuint>(b.vertex), 2, GL_FLOAT, GL_FALSE, 16, nullptr);
  glVertexAttribPointer(static_cast<GLuint>(b.texCoord), 2, GL_FLOAT, GL_FALSE, 16, reinterpret_cast<const void*>(8));
  glDrawArrays(GL_TRIANGLES, 0, 6);
  glDisableVertexAttribArray(static_cast<GLuint>(b.vertex));
  glDisableVertexAttribArray(static_cast<GLuint>(b.texCoord));
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
  glUseProgram(0);
}

// The window frame buffer back into the picture (opaque, as the window shows it).
void readBack(Blit& b, BitmapData& frame, int w, int h) {
  glBindFramebuffer(GL_FRAMEBUFFER, GLContext::windowFramebuffer());
  b.bytes.resize(size_t(w) * h * 4);
  glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, b.bytes.data());
  uint32_t* dst = frame.pixels();
  for (int y = 0; y < h; ++y) {
    const uint8_t* in = b.bytes.data() + size_t(h - 1 - y) * w * 4;
    uint32_t* row = dst + size_t(y) * w;
    for (int x = 0; x < w; ++x)
      row[x] = 0xFF000000u | uint32_t(in[x * 4]) << 16 | uint32_t(in[x * 4 + 1]) << 8 | uint32_t(in[x * 4 + 2]);
  }
  frame.markModified();
}

}  // namespace

void OpenGLView::construct() {
  GLContext::require();
  DisplayObject::construct();
}

bool OpenGLView::isSupported() { return GLContext::available(); }

bool OpenGLView::composeStage(DisplayObjectContainer& stage, BitmapData& frame) {
  std::vector<OpenGLView*> views;
  for (const auto& child : stage.children())
    if (child) collectViews(*child, views);
  if (views.empty()) return false;
  const int w = frame.width(), h = frame.height();
  if (w <= 0 || h <= 0) return false;
  GLContext::require();
  GLContext::setWindowSize(w, h);
  Blit& b = blit();
  prepare(b);
  upload(b, frame, w, h);
  const Rectangle bounds(0, 0, w, h);
  std::vector<pm::Ref<OpenGLView>> held(views.begin(), views.end());  // a render may take a view off
  for (auto& view : held)
    if (view->render) view->render(bounds);
  readBack(b, frame, w, h);
  return true;
}

}  // namespace platform
