/*
 * Turns the display list walk into batched OpenGL ES 2.0 triangles, with the software rasteriser
 * filling in for what does not fit. renderStage prepares the GL objects, clears the target and
 * runs the walk; the primitives it reaches pick a texture, call use to settle the batch state and
 * then append vertices, which flush sends as one draw call. That order matters, because use may
 * flush under the old state before it stores the new one. Bitmap textures and patches sit in two
 * maps marked with frame numbers, by which sweep deletes stale ones after the last flush.
 */
#include "platform/display/GLRenderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/display/BitmapData.h"
#include "platform/display/OpenGLView.h"
#include "platform/display/RenderContext.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLBlitter.h"
#include "platform/gl/GLContext.h"

namespace platform {

namespace {

// Positions arrive in target pixels with y growing downwards, and uScale is (2/width, -2/height).
// At 800 pixels wide, x 400 becomes 400 * 2/800 - 1 = 0, the middle; y 0 becomes 1, the top.
const char* const kVertex =
    "attribute vec2 aPos;\n"
    "attribute vec2 aUV;\n"
    "attribute vec4 aMul;\n"
    "attribute vec4 aOff;\n"
    "uniform vec2 uScale;\n"
    "varying vec2 vUV;\n"
    "varying vec4 vMul;\n"
    "varying vec4 vOff;\n"
    "void main() {\n"
    "  vUV = aUV; vMul = aMul; vOff = aOff;\n"
    "  gl_Position = vec4(aPos.x * uScale.x - 1.0, 1.0 + aPos.y * uScale.y, 0.0, 1.0);\n"
    "}\n";
// Textures hold premultiplied colour: back to straight colour, the colour transform, clamped and
// rounded to 8 bits as the rasteriser's transformed colours are, and out premultiplied again for the
// blending.
const char* const kFragment =
    "#ifdef GL_ES\n"
    "#ifdef GL_FRAGMENT_PRECISION_HIGH\nprecision highp float;\n#else\nprecision mediump float;\n#endif\n"
    "#endif\n"
    "uniform sampler2D uImage;\n"
    "varying vec2 vUV;\n"
    "varying vec4 vMul;\n"
    "varying vec4 vOff;\n"
    "void main() {\n"
    "  vec4 t = texture2D(uImage, vUV);\n"
    "  vec3 rgb = t.a > 0.0 ? t.rgb / t.a : vec3(0.0);\n"
    "  vec4 c = floor(clamp(vec4(rgb, t.a) * vMul + vOff, 0.0, 1.0) * 255.0 + 0.5) / 255.0;\n"
    "  gl_FragColor = vec4(c.rgb * c.a, c.a);\n"
    "}\n";


// Straight ARGB to premultiplied RGBA bytes.
inline void premultiplied(uint32_t c, uint8_t* out) {
  const uint32_t a = c >> 24;
  if (a == 255) {
    out[0] = uint8_t(c >> 16), out[1] = uint8_t(c >> 8), out[2] = uint8_t(c), out[3] = 255;
  } else if (a == 0) {
    out[0] = out[1] = out[2] = out[3] = 0;
  } else {
    // Adding 127 rounds to the nearest value: channel 201 at alpha 128 is (25728 + 127) / 255 =
    // 101, where plain division would give 100.
    out[0] = uint8_t((((c >> 16) & 0xFF) * a + 127) / 255);
    out[1] = uint8_t((((c >> 8) & 0xFF) * a + 127) / 255);
    out[2] = uint8_t(((c & 0xFF) * a + 127) / 255);
    out[3] = uint8_t(a);
  }
}

// The source colour is premultiplied, so no factor multiplies it by its alpha again. In each mode
// the alpha channel is combined as source over destination, whatever the colour does.
void blendFor(BlendMode mode) {
  switch (mode) {
    case BlendMode::ADD:
      glBlendEquation(GL_FUNC_ADD);
      glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::MULTIPLY:
      glBlendEquation(GL_FUNC_ADD);
      // Source times destination, plus the destination where the source is not opaque: an opaque
      // 0.5 over 0.8 gives 0.4, and a fully transparent source (all zero) leaves 0.8.
      glBlendFuncSeparate(GL_DST_COLOR, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::SCREEN:
      glBlendEquation(GL_FUNC_ADD);
      glBlendFuncSeparate(GL_ONE_MINUS_DST_COLOR, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    case BlendMode::SUBTRACT:
      // Reverse subtract is destination minus source. Alpha keeps the plain addition, or the
      // drawing would eat into the target's opacity.
      glBlendEquationSeparate(GL_FUNC_REVERSE_SUBTRACT, GL_FUNC_ADD);
      glBlendFuncSeparate(GL_ONE, GL_ONE, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
    default:
      glBlendEquation(GL_FUNC_ADD);
      glBlendFuncSeparate(GL_ONE, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
      break;
  }
}

// The rasteriser draws every mode it does not mix as NORMAL.
BlendMode drawnMode(BlendMode m) {
  switch (m) {
    case BlendMode::ADD:
    case BlendMode::MULTIPLY:
    case BlendMode::SCREEN:
    case BlendMode::SUBTRACT: return m;
    default: return BlendMode::NORMAL;
  }
}

// The rasteriser takes a pixel whose centre lies exactly on a shape's left or top edge and leaves
// one on its right or bottom edge; GL breaks such ties by its own rule and by rounding. Moving every
// vertex this much up and left makes GL decide them as the rasteriser does (and texel boundaries
// met exactly at a pixel centre round down, as the rasteriser's sampling does).
constexpr double kTieBias = 1.0 / 64;

bool invisible(const ColorTransform& ct) { return ct.alphaMultiplier == 0 && ct.alphaOffset <= 0; }

// The four corners of a single contour that is an axis-aligned rectangle (x0 < x1, y0 < y1).
bool axisRectangle(const std::vector<std::vector<Point>>& contours, double& x0, double& y0, double& x1, double& y1) {
  if (contours.size() != 1) return false;
  const std::vector<Point>& c = contours[0];
  size_t n = c.size();
  if (n == 5 && c[4].x == c[0].x && c[4].y == c[0].y) n = 4;
  if (n != 4) return false;
  // The direction of the first edge fixes the others, which must alternate. The corners (0,0)
  // (10,0) (10,5) (0,5) pass, and so do the same corners taken from a vertical edge; a slanted
  // edge fails.
  const bool firstHorizontal = c[0].y == c[1].y;
  for (size_t i = 0; i < 4; ++i) {
    const Point& p = c[i];
    const Point& q = c[(i + 1) % 4];
    const bool horizontal = (i % 2 == 0) == firstHorizontal;
    if (horizontal ? p.y != q.y : p.x != q.x) return false;
  }
  x0 = std::min(c[0].x, c[2].x), x1 = std::max(c[0].x, c[2].x);
  y0 = std::min(c[0].y, c[2].y), y1 = std::max(c[0].y, c[2].y);
  return x0 < x1 && y0 < y1 && std::isfinite(x0) && std::isfinite(x1) && std::isfinite(y0) && std::isfinite(y1);
}

}  // namespace

GLRenderer::Key& GLRenderer::Key::add(double d) {
  uint64_t bits = 0;
  std::memcpy(&bits, &d, sizeof bits);
  return add(bits);
}

GLRenderer::Key& GLRenderer::Key::add(const ColorTransform& c) {
  return add(c.redMultiplier).add(c.greenMultiplier).add(c.blueMultiplier).add(c.alphaMultiplier)
      .add(c.redOffset).add(c.greenOffset).add(c.blueOffset).add(c.alphaOffset);
}

GLRenderer::Key& GLRenderer::Key::add(const std::vector<std::vector<Point>>& contours) {
  // The counts go in with the points, so that the same seven points split as 3 and 4 or as 4 and 3
  // feed the key differently.
  add(uint64_t(contours.size()));
  for (const auto& c : contours) {
    add(uint64_t(c.size()));
    for (const Point& p : c) add(p);
  }
  return *this;
}

GLRenderer& GLRenderer::instance() {
  static GLRenderer* r = new GLRenderer();  // its GL objects end with the context
  return *r;
}

// Nothing is deleted through GL here: the names died with their context, and the same numbers may
// already belong to objects of a new one.
void GLRenderer::forget() {
  prepared_ = false;
  program_ = buffer_ = white_ = 0;
  textures_.clear();
  patches_.clear();
  vertices_.clear();
  batchTexture_ = 0;
}

void GLRenderer::prepare() {
  if (prepared_ && generation_ != GLContext::generation()) forget();  // that context has ended
  if (prepared_) return;
  generation_ = GLContext::generation();
  program_ = glCreateProgram();
  GLuint vs = GLBlitter::compileShader(GL_VERTEX_SHADER, kVertex), fs = GLBlitter::compileShader(GL_FRAGMENT_SHADER, kFragment);
  glAttachShader(program_, vs);
  glAttachShader(program_, fs);
  // An attribute binding takes effect at the next link, so it must come before glLinkProgram. Some
  // desktop GL contexts draw nothing unless attribute 0 is an enabled array.
  glBindAttribLocation(program_, 0, "aPos");
  glLinkProgram(program_);
  glDeleteShader(vs);
  glDeleteShader(fs);
  aPos_ = glGetAttribLocation(program_, "aPos");
  aUV_ = glGetAttribLocation(program_, "aUV");
  aMul_ = glGetAttribLocation(program_, "aMul");
  aOff_ = glGetAttribLocation(program_, "aOff");
  uScale_ = glGetUniformLocation(program_, "uScale");
  uImage_ = glGetUniformLocation(program_, "uImage");
  glGenBuffers(1, &buffer_);
  glGenTextures(1, &white_);
  glBindTexture(GL_TEXTURE_2D, white_);
  GLBlitter::nearestClamped();
  const uint8_t white[4] = {255, 255, 255, 255};
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  glBindTexture(GL_TEXTURE_2D, 0);
  GLint max = 0;
  glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max);
  maxTexture_ = max > 0 ? max : 2048;
  prepared_ = true;
}

void GLRenderer::bindTarget() {
  // A frame buffer that a caller has bound for capturing stays the target; only binding 0 is
  // replaced by the window's, whose name need not be 0.
  GLint bound = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
  if (bound == 0) glBindFramebuffer(GL_FRAMEBUFFER, GLContext::windowFramebuffer());
}

void GLRenderer::renderStage(Stage& stage, int w, int h) {
  GLContext::require();
  prepare();
  ++frame_;
  stats_ = Stats{};
  width_ = std::max(w, 1);
  height_ = std::max(h, 1);
  GLContext::setWindowSize(width_, height_);
  bindTarget();
  // glClear obeys the scissor test, so one left on would clear only part of the frame.
  glDisable(GL_SCISSOR_TEST);
  glViewport(0, 0, width_, height_);
  const uint32_t bg = stage.color;
  glClearColor(float((bg >> 16) & 0xFF) / 255.0f, float((bg >> 8) & 0xFF) / 255.0f, float(bg & 0xFF) / 255.0f, 1.0f);
  glClear(GL_COLOR_BUFFER_BIT);
  RenderContext ctx(RasterTarget{nullptr, width_, height_, true}, IntRect{0, 0, width_, height_});
  ctx.gl = this;
  try {
    stage.renderAsRoot(ctx);
  } catch (...) {
    // Vertices of the broken-off frame must not be drawn at the start of the next one.
    vertices_.clear();
    throw;
  }
  flush();
  glDisable(GL_SCISSOR_TEST);
  glDisable(GL_BLEND);
  glBindTexture(GL_TEXTURE_2D, 0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  sweep();
}

void GLRenderer::readBack(uint32_t* pixels, int w, int h) {
  GLContext::require();
  glBindFramebuffer(GL_FRAMEBUFFER, GLContext::windowFramebuffer());
  GLBlitter::instance().readBack(pixels, w, h);
}

void GLRenderer::finish() {
  if (GLContext::available()) glFinish();
}

void GLRenderer::sweep() {
  // Bitmap textures go after two seconds unused; patches when the frame did not show them.
  for (auto it = textures_.begin(); it != textures_.end();) {
    // A texture last used in frame 10 stays through frame 130 and goes at the end of frame 131.
    if (it->second.lastFrame + 120 < frame_) {
      glDeleteTextures(1, &it->second.name);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = patches_.begin(); it != patches_.end();) {
    // A patch shown in this frame survives into the next, where it can be reused; one that was not
    // shown goes now.
    if (it->second.lastFrame < frame_) {
      glDeleteTextures(1, &it->second.name);
      it = patches_.erase(it);
    } else {
      ++it;
    }
  }
}

void GLRenderer::upload(GLObject name, const uint32_t* pixels, int stride, int w, int h, bool fresh) {
  // Rows are packed tightly because core OpenGL ES 2.0 cannot skip the rest of a wider source row.
  // The stride counts pixels, not bytes.
  bytes_.resize(size_t(w) * h * 4);
  for (int y = 0; y < h; ++y) {
    const uint32_t* row = pixels + size_t(y) * stride;
    uint8_t* out = bytes_.data() + size_t(y) * w * 4;
    for (int x = 0; x < w; ++x) premultiplied(row[x], out + x * 4);
  }
  glBindTexture(GL_TEXTURE_2D, name);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  if (fresh) glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, w, h, 0, GL_RGBA, GL_UNSIGNED_BYTE, bytes_.data());
  else glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, bytes_.data());
  glBindTexture(GL_TEXTURE_2D, 0);
}

GLObject GLRenderer::textureOf(const BitmapData& bd) {
  auto [it, made] = textures_.try_emplace(&bd);
  Texture& t = it->second;
  if (made) {
    glGenTextures(1, &t.name);
    glBindTexture(GL_TEXTURE_2D, t.name);
    GLBlitter::nearestClamped();
    glBindTexture(GL_TEXTURE_2D, 0);
  }
  t.lastFrame = frame_;
  if (made || t.stamp != bd.modificationCount() || t.width != bd.width() || t.height != bd.height()) {
    // The batch may be drawing this texture's old pixels still.
    if (!made && batchTexture_ == t.name) flush();
    const bool fresh = made || t.width != bd.width() || t.height != bd.height();
    upload(t.name, bd.pixels(), bd.width(), bd.width(), bd.height(), fresh);
    t.stamp = bd.modificationCount();
    t.width = bd.width();
    t.height = bd.height();
    ++stats_.uploads;
  }
  return t.name;
}

void GLRenderer::use(GLObject texture, BlendMode mode, bool smooth, const IntRect& clip) {
  mode = drawnMode(mode);
  // flush reads the batch fields, so it has to run before they are overwritten. With no vertices
  // waiting, the state can change freely.
  if (!vertices_.empty() &&
      (texture != batchTexture_ || mode != batchMode_ || smooth != batchSmooth_ || !(clip == batchClip_)))
    flush();
  batchTexture_ = texture;
  batchMode_ = mode;
  batchSmooth_ = smooth;
  batchClip_ = clip;
}

namespace {

void setColour(float (&mul)[4], float (&off)[4], const ColorTransform& ct) {
  mul[0] = float(ct.redMultiplier), mul[1] = float(ct.greenMultiplier), mul[2] = float(ct.blueMultiplier),
  mul[3] = float(ct.alphaMultiplier);
  // Offsets are on the 0 to 255 scale while the shader works from 0 to 1: an offset of 51 becomes
  // 0.2.
  off[0] = float(ct.redOffset / 255), off[1] = float(ct.greenOffset / 255), off[2] = float(ct.blueOffset / 255),
  off[3] = float(ct.alphaOffset / 255);
}

}  // namespace

void GLRenderer::addQuad(const Point (&corner)[4], const Point (&uv)[4], const ColorTransform& ct) {
  Vertex v[4];
  for (int i = 0; i < 4; ++i) {
    // A left edge at 10.5 moves to 10.484 and takes the pixel centred at 10.5; a right edge at
    // 20.5 moves to 20.484 and leaves the pixel centred there out.
    v[i].x = float(corner[i].x - kTieBias), v[i].y = float(corner[i].y - kTieBias);
    v[i].u = float(uv[i].x), v[i].v = float(uv[i].y);
    setColour(v[i].mul, v[i].off, ct);
  }
  // The two triangles share the diagonal from corner 0 to corner 2, so the corners must be given
  // in order round the outline.
  const int order[6] = {0, 1, 2, 0, 2, 3};
  for (int i : order) vertices_.push_back(v[i]);
  ++stats_.quads;
}

void GLRenderer::flush() {
  if (vertices_.empty()) return;
  // The state is set afresh on each flush, since a view's render may have changed it in between.
  glViewport(0, 0, width_, height_);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_STENCIL_TEST);
  glUseProgram(program_);
  glUniform2f(uScale_, 2.0f / float(width_), -2.0f / float(height_));
  glUniform1i(uImage_, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, batchTexture_);
  const GLint filter = batchSmooth_ ? GL_LINEAR : GL_NEAREST;
  // Filtering belongs to the texture, not to the draw call, and one bitmap may be drawn both
  // smooth and unsmoothed within a frame.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  glEnable(GL_SCISSOR_TEST);
  // GL counts the scissor box from the bottom: in a frame 600 high, a clip from y 100 to 250
  // starts at 600 - 250 = 350 and is 150 high.
  glScissor(batchClip_.x0, height_ - batchClip_.y1, batchClip_.x1 - batchClip_.x0, batchClip_.y1 - batchClip_.y0);
  glEnable(GL_BLEND);
  blendFor(batchMode_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(vertices_.size() * sizeof(Vertex)), vertices_.data(), GL_STREAM_DRAW);
  const GLsizei stride = sizeof(Vertex);
  const int attrs[4] = {aPos_, aUV_, aMul_, aOff_};
  const int sizes[4] = {2, 2, 4, 4};
  const size_t offsets[4] = {offsetof(Vertex, x), offsetof(Vertex, u), offsetof(Vertex, mul), offsetof(Vertex, off)};
  for (int i = 0; i < 4; ++i) {
    if (attrs[i] < 0) continue;
    glEnableVertexAttribArray(GLuint(attrs[i]));
    glVertexAttribPointer(GLuint(attrs[i]), sizes[i], GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsets[i]));
  }
  glDrawArrays(GL_TRIANGLES, 0, GLsizei(vertices_.size()));
  for (int a : attrs)
    if (a >= 0) glDisableVertexAttribArray(GLuint(a));
  ++stats_.drawCalls;
  vertices_.clear();
}

void GLRenderer::drawImage(const RenderContext& ctx, const BitmapData& bd, int x0, int y0, int x1, int y1,
                           const Matrix& m, const ColorTransform& ct, BlendMode mode, bool smooth) {
  if (x1 <= x0 || y1 <= y0 || ctx.clip.empty() || invisible(ct)) return;
  // A zero determinant flattens the image to a line or a point, and NaN or infinity cannot be
  // placed.
  const double det = m.a * m.d - m.b * m.c;
  if (det == 0 || !std::isfinite(det)) return;
  const double w = x1 - x0, h = y1 - y0;
  const Point corner[4] = {m.transformPoint(Point(0, 0)), m.transformPoint(Point(w, 0)),
                           m.transformPoint(Point(w, h)), m.transformPoint(Point(0, h))};
  // The batch has no way to apply a pixel mask, and an oversized bitmap fits no texture, so in
  // both cases the rasteriser draws into a patch.
  if (ctx.target.mask || bd.width() > maxTexture_ || bd.height() > maxTexture_) {
    Rectangle bounds;
    bool any = false;
    for (const Point& p : corner) {
      Rectangle one(p.x, p.y, 0, 0);
      if (!any) bounds = one, any = true;
      double l = std::min(bounds.x, p.x), t = std::min(bounds.y, p.y);
      double r = std::max(bounds.right(), p.x), b = std::max(bounds.bottom(), p.y);
      bounds = Rectangle(l, t, r - l, b - t);
    }
    const BitmapData* source = &bd;
    drawPatch(ctx, bounds, 0, mode, [&](const RasterTarget& t, const IntRect& clip) {
      RasterImage img{source->pixels() + size_t(y0) * source->width() + x0, source->width(), x1 - x0, y1 - y0};
      // The patch starts out transparent, so the image goes in as NORMAL; the requested mode
      // applies when the patch's quad is blended onto the frame.
      raster::drawImage(t, clip, img, m, &ct, BlendMode::NORMAL, smooth);
    });
    return;
  }
  const GLObject tex = textureOf(bd);
  use(tex, mode, smooth, ctx.clip);
  const double W = bd.width(), H = bd.height();
  // Texture coordinates are fractions of the whole bitmap: columns 50 to 100 of 200 give 0.25 to
  // 0.5.
  const Point uv[4] = {Point(x0 / W, y0 / H), Point(x1 / W, y0 / H), Point(x1 / W, y1 / H), Point(x0 / W, y1 / H)};
  addQuad(corner, uv, ct);
}

bool GLRenderer::drawTriangle(const RenderContext& ctx, const Point (&dev)[3], const ColorTransform (&ct)[3],
                              const BitmapData* bd, const Point (&uv)[3], uint32_t solid, BlendMode mode, bool smooth) {
  if (ctx.clip.empty()) return true;
  if (ctx.target.mask) return false;
  if (bd) {
    if (bd->width() > maxTexture_ || bd->height() > maxTexture_) return false;
    // Negating the whole range test also turns away NaN, which a test such as p.x < 0 would let
    // through.
    for (const Point& p : uv)
      if (!(p.x >= 0 && p.x <= 1 && p.y >= 0 && p.y <= 1)) return false;
  }
  const GLObject tex = bd ? textureOf(*bd) : white_;
  use(tex, mode, bd && smooth, ctx.clip);
  const double sr = ((solid >> 16) & 0xFF) / 255.0, sg = ((solid >> 8) & 0xFF) / 255.0, sb = (solid & 0xFF) / 255.0,
               sa = (solid >> 24) / 255.0;
  for (int j = 0; j < 3; ++j) {
    Vertex v;
    v.x = float(dev[j].x - kTieBias), v.y = float(dev[j].y - kTieBias);
    v.u = bd ? float(uv[j].x) : 0.5f, v.v = bd ? float(uv[j].y) : 0.5f;
    ColorTransform c = ct[j];
    if (!bd) {
      // The white texel times the solid colour's channels, then the transform.
      c.redMultiplier *= sr, c.greenMultiplier *= sg, c.blueMultiplier *= sb, c.alphaMultiplier *= sa;
    }
    setColour(v.mul, v.off, c);
    vertices_.push_back(v);
  }
  return true;
}

void GLRenderer::fillContours(const RenderContext& ctx, const std::vector<std::vector<Point>>& device, uint32_t argb,
                              BlendMode mode, FillRule rule) {
  if ((argb >> 24) == 0 || ctx.clip.empty()) return;
  double x0, y0, x1, y1;
  if (!ctx.target.mask && axisRectangle(device, x0, y0, x1, y1)) {
    use(white_, mode, false, ctx.clip);
    const Point corner[4] = {Point(x0, y0), Point(x1, y0), Point(x1, y1), Point(x0, y1)};
    const Point uv[4] = {Point(0.5, 0.5), Point(0.5, 0.5), Point(0.5, 0.5), Point(0.5, 0.5)};
    // Zero multipliers cancel the texel, and the offsets alone give the colour: 0x80FF0000 becomes
    // offsets 255, 0, 0 and 128.
    ColorTransform c(0, 0, 0, 0, (argb >> 16) & 0xFF, (argb >> 8) & 0xFF, argb & 0xFF, argb >> 24);
    addQuad(corner, uv, c);
    return;
  }
  bool any = false;
  double l = 0, t = 0, r = 0, b = 0;
  for (const auto& c : device)
    for (const Point& p : c) {
      if (!any) l = r = p.x, t = b = p.y, any = true;
      l = std::min(l, p.x), r = std::max(r, p.x), t = std::min(t, p.y), b = std::max(b, p.y);
    }
  if (!any) return;
  Key key;
  // The clip is part of the key because the patch holds only what the clip let through. The blend
  // mode is left out, as it applies when the patch is shown and changes none of its pixels.
  key.add(uint64_t(1)).add(device).add(uint64_t(argb)).add(uint64_t(rule)).add(ctx.clip);
  drawPatch(ctx, Rectangle(l, t, r - l, b - t), key.done(), mode, [&](const RasterTarget& target, const IntRect& clip) {
    raster::fillContours(target, clip, device, argb, BlendMode::NORMAL, rule);
  });
}

void GLRenderer::drawPatch(const RenderContext& ctx, const Rectangle& bounds, uint64_t key, BlendMode mode,
                           const std::function<void(const RasterTarget&, const IntRect&)>& draw) {
  if (!(std::isfinite(bounds.x) && std::isfinite(bounds.y) && std::isfinite(bounds.right()) &&
        std::isfinite(bounds.bottom())))
    return;
  // Converting a double beyond the int range is undefined; the limit of 1e9 also leaves room for
  // the margin of 1 added below.
  auto edge = [](double v) { return int(std::clamp(v, -1e9, 1e9)); };
  // Edges go out to whole pixels and one further: 10.2 to 20.7 becomes 9 to 22.
  IntRect box{edge(std::floor(bounds.x)) - 1, edge(std::floor(bounds.y)) - 1, edge(std::ceil(bounds.right())) + 1,
              edge(std::ceil(bounds.bottom())) + 1};
  box = box.intersect(ctx.clip).intersect(IntRect{0, 0, width_, height_});
  if (box.empty()) return;
  // The key does not cover the mask, so a masked patch is drawn anew each time.
  if (ctx.target.mask) key = 0;
  // Patches without a key live for their frame only.
  static uint64_t once = 0;
  const uint64_t id = key ? key : Key().add(frame_).add(++once).add(uint64_t(0x51)).done();
  auto [it, made] = patches_.try_emplace(id);
  Patch& p = it->second;
  if (!made && p.box == box) {
    ++stats_.patchesReused;
  } else {
    const size_t need = size_t(width_) * height_;
    // The scratch picture must be all zero before each drawing. A new size is zeroed here; after
    // that, each drawing's box is erased again below.
    if (scratch_.size() != need) scratch_.assign(need, 0u);
    RasterTarget target{scratch_.data(), width_, height_, false, ctx.target.mask};
    draw(target, box);
    const int bw = box.x1 - box.x0, bh = box.y1 - box.y0;
    if (made) {
      glGenTextures(1, &p.name);
      glBindTexture(GL_TEXTURE_2D, p.name);
      GLBlitter::nearestClamped();
    } else if (batchTexture_ == p.name) {
      // Waiting vertices may still need the old contents of this texture.
      flush();
    }
    const bool fresh = made || p.box.x1 - p.box.x0 != bw || p.box.y1 - p.box.y0 != bh;
    const uint32_t* origin = scratch_.data() + size_t(box.y0) * width_ + box.x0;
    upload(p.name, origin, width_, bw, bh, fresh);
    // Restores the all-zero state. Erasing the box is enough as long as draw keeps within the clip
    // it was given.
    for (int y = box.y0; y < box.y1; ++y) std::fill_n(scratch_.data() + size_t(y) * width_ + box.x0, bw, 0u);
    p.box = box;
    ++stats_.patchesDrawn;
  }
  p.lastFrame = frame_;
  use(p.name, mode, false, box);
  const Point corner[4] = {Point(box.x0, box.y0), Point(box.x1, box.y0), Point(box.x1, box.y1), Point(box.x0, box.y1)};
  const Point uv[4] = {Point(0, 0), Point(1, 0), Point(1, 1), Point(0, 1)};
  addQuad(corner, uv, ColorTransform());
}

void GLRenderer::atView(OpenGLView& view) {
  // What lies below the view must reach the frame first; vertices left waiting would end up on top
  // of it.
  flush();
  pm::Ref<OpenGLView> hold(&view);  // a render may take the view off the stage
  if (view.render) view.render(Rectangle(0, 0, width_, height_));
  // What follows draws into the frame buffer bound now (the window's when the view left none).
  bindTarget();
}

}  // namespace platform
