#pragma once
// GLRenderer: draws the display list with OpenGL ES 2.0 calls (or the same calls on a desktop GL
// context) instead of the rasteriser, for the frames of a window on its GL context.
//
// The walk is the rasteriser's (DisplayObject::render with a RenderContext whose `gl` is set); the
// primitives it reaches become GL work:
// - Bitmaps (a Bitmap, a text field's picture, tiles, textured triangles) are drawn from textures
//   kept per bitmap while its modification stamp stands (BitmapData::modificationCount is unique
//   over the process, so a new bitmap at a freed one's address is never mistaken for it). Quads
//   and triangles go into one vertex batch; a batch is drawn when its texture, blend mode,
//   filtering or clip changes, or at a view or the end of the frame: a few draw calls a frame.
// - Colour transforms (multipliers and offsets, alpha included) are vertex attributes applied in
//   the shader to the straight colour; textures are kept premultiplied, so smoothing (GL_LINEAR)
//   mixes colours by their alpha as the rasteriser's bilinear sampling does.
// - NORMAL, ADD, MULTIPLY, SCREEN and SUBTRACT map to GL blending on premultiplied output; every
//   other mode draws as NORMAL (as the rasteriser does).
// - Scroll rects clip with the scissor test. Solid axis-aligned rectangles are quads of a white
//   texel. Everything else (vector fills and strokes, bitmap fills, triangles whose uv leave the
//   bitmap, anything under a turned scroll rect's pixel mask) is drawn by the rasteriser into a
//   transparent patch of the picture and shown as a texture; a patch drawn from the same inputs as
//   in the frame before is shown again without rasterising (shapes and text cost only when they
//   change).
// - OpenGLView: the batch is drawn, then the view renders in child order, and the walk goes on in
//   the frame buffer bound after it. The frame is drawn into the frame buffer bound when it starts
//   (a post-process pass capturing it), else into the window frame buffer (GLContext).
//
// The rasteriser stays the reference: GL output matches it within a small tolerance (see
// docs/PLATFORM.md for where and why they still differ). Main thread only; needs the GL context.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/display/Raster.h"
#include "platform/geom/BlendMode.h"
#include "platform/geom/ColorTransform.h"
#include "platform/geom/Matrix.h"
#include "platform/geom/Point.h"
#include "platform/gl/GL.h"

namespace platform {

class BitmapData;
class OpenGLView;
class RenderContext;
class Stage;

class GLRenderer {
 public:
  static GLRenderer& instance();

  // Builds a patch key from the inputs of a drawing.
  struct Key {
    uint64_t value = 0x9E3779B97F4A7C15ull;
    Key& add(uint64_t v) {
      uint64_t z = value ^ (v + 0x9E3779B97F4A7C15ull + (value << 6) + (value >> 2));
      z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
      z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
      value = z ^ (z >> 31);
      return *this;
    }
    Key& add(double d);
    Key& add(const Point& p) { return add(p.x).add(p.y); }
    Key& add(const Matrix& m) { return add(m.a).add(m.b).add(m.c).add(m.d).add(m.tx).add(m.ty); }
    Key& add(const ColorTransform& c);
    Key& add(const IntRect& r) { return add(uint64_t(uint32_t(r.x0)) << 32 | uint32_t(r.y0)).add(uint64_t(uint32_t(r.x1)) << 32 | uint32_t(r.y1)); }
    Key& add(const std::vector<std::vector<Point>>& contours);
    uint64_t done() const { return value ? value : 1; }
  };

  // Draws the stage (w × h pixels, the stage colour under everything) into the frame buffer bound
  // now, or the window frame buffer when none is (the window frame buffer gets the size w × h).
  // Raises the context's error when there is no GL context.
  void renderStage(Stage& stage, int w, int h);
  // Reads the window frame buffer (after renderStage) into w × h opaque pixels, top row first.
  void readBack(uint32_t* pixels, int w, int h);
  // Waits until GL has drawn everything asked so far (benchmarks).
  void finish();

  // Primitives, in target pixels, under ctx's clip (and mask).
  // Pixels [x0, x1) × [y0, y1) of `bd`; source pixel (u, v) counted from (x0, y0) lands at m(u, v).
  void drawImage(const RenderContext& ctx, const BitmapData& bd, int x0, int y0, int x1, int y1, const Matrix& m,
                 const ColorTransform& ct, BlendMode mode, bool smooth);
  // A triangle (target pixels) whose vertex j carries the colour transform ct[j] (mixed across the
  // triangle); the colour is the bitmap at uv[j] (0..1 of the bitmap) when `bd` is given, else `solid`.
  // False when GL cannot draw it as such (uv outside the bitmap): the caller draws it otherwise.
  bool drawTriangle(const RenderContext& ctx, const Point (&dev)[3], const ColorTransform (&ct)[3],
                    const BitmapData* bd, const Point (&uv)[3], uint32_t solid, BlendMode mode, bool smooth);
  // Solid fill of contours (target pixels): an axis-aligned rectangle is a quad, anything else a patch.
  void fillContours(const RenderContext& ctx, const std::vector<std::vector<Point>>& device, uint32_t argb,
                    BlendMode mode, FillRule rule);
  // Anything else: `draw` rasterises into a transparent target (the same size as the frame, with
  // ctx's mask) under the given clip, which lies inside `bounds` (target pixels, the primitive's
  // bounding box). `key` names the inputs (0: none; the patch is always drawn again); a patch with
  // the key of one shown in this frame or the one before is shown again without calling `draw`.
  void drawPatch(const RenderContext& ctx, const Rectangle& bounds, uint64_t key, BlendMode mode,
                 const std::function<void(const RasterTarget&, const IntRect&)>& draw);

  // The walk reached a view: the batch is drawn, the view renders.
  void atView(OpenGLView& view);

  // Figures of the last frame (tests, benchmarks).
  struct Stats {
    int drawCalls = 0;
    int quads = 0;
    int uploads = 0;         // bitmap textures (re)uploaded
    int patchesDrawn = 0;    // patches rasterised
    int patchesReused = 0;   // patches shown again from their texture
  };
  const Stats& stats() const { return stats_; }
  // Textures held for bitmaps and patches.
  size_t texturesHeld() const { return textures_.size() + patches_.size(); }

  // Forgets its GL objects (their context has ended).
  void forget();

 private:
  GLRenderer() = default;

  struct Texture {
    GLObject name = 0;
    uint64_t stamp = 0;
    int width = 0, height = 0;
    uint64_t lastFrame = 0;
  };
  struct Patch {
    GLObject name = 0;
    IntRect box;
    uint64_t lastFrame = 0;
  };
  struct Vertex {
    float x, y, u, v;
    float mul[4];
    float off[4];
  };

  void prepare();
  GLObject textureOf(const BitmapData& bd);
  // Starts or continues the batch with this state.
  void use(GLObject texture, BlendMode mode, bool smooth, const IntRect& clip);
  void addQuad(const Point (&corner)[4], const Point (&uv)[4], const ColorTransform& ct);
  void flush();
  void bindTarget();
  void sweep();
  void upload(GLObject name, const uint32_t* pixels, int stride, int w, int h, bool fresh);

  bool prepared_ = false;
  uint64_t generation_ = 0;  // the context the GL objects belong to
  GLObject program_ = 0, buffer_ = 0, white_ = 0;
  int aPos_ = -1, aUV_ = -1, aMul_ = -1, aOff_ = -1, uScale_ = -1, uImage_ = -1;
  int maxTexture_ = 0;
  int width_ = 0, height_ = 0;
  uint64_t frame_ = 0;

  // The batch.
  std::vector<Vertex> vertices_;
  GLObject batchTexture_ = 0;
  BlendMode batchMode_ = BlendMode::NORMAL;
  bool batchSmooth_ = false;
  IntRect batchClip_;

  std::unordered_map<const BitmapData*, Texture> textures_;
  std::unordered_map<uint64_t, Patch> patches_;
  std::vector<uint32_t> scratch_;  // the patches' transparent picture (zero outside a patch's drawing)
  std::vector<uint8_t> bytes_;
  Stats stats_;
};

}  // namespace platform
