// GL scenes: the game's picture through a chain of two shader passes on the GL context (colour
// inversion, then scanlines with a band rolling down over time); and a GL view drawn between
// software-drawn objects: the game's picture (a brick floor, gems and a ring on a night sky) under
// a shader-drawn portal, a sign and a gem drawn by the rasteriser after the view over it.
#include <string>

#include "EngineScenes.h"
#include "SceneArt.h"
#include "pebblemint/PmG.h"
#include "pebblemint/PmSprite.h"
#include "pebblemint/PmState.h"
#include "pebblemint/effects/postprocess/PostProcess.h"
#include "pebblemint/text/PmText.h"
#include "platform/app/Lib.h"
#include "platform/display/Bitmap.h"
#include "platform/display/OpenGLView.h"
#include "platform/display/Sprite.h"
#include "platform/gl/GL.h"

using platform::GL;

namespace {

const char* const kPortalVertex =
    "attribute vec2 aVertex;\n"
    "void main() { gl_Position = vec4(aVertex, 0.0, 1.0); }\n";
// A portal in stage pixels: concentric bands from violet to cyan inside an ellipse, its rim lit;
// outside the ellipse nothing is drawn, so the picture under the view shows through.
const char* const kPortalFragment =
    "#ifdef GL_ES\nprecision mediump float;\n#endif\n"
    "uniform vec2 uCentre;\n"
    "uniform vec2 uRadius;\n"
    "uniform float uTime;\n"
    "void main() {\n"
    "  vec2 d = (gl_FragCoord.xy - uCentre) / uRadius;\n"
    "  float r = length(d);\n"
    "  if (r > 1.0) discard;\n"
    "  float band = floor(fract(r * 4.0 - uTime * 0.5) * 3.0) / 2.0;\n"
    "  vec3 inner = mix(vec3(0.35, 0.10, 0.55), vec3(0.15, 0.75, 0.85), band);\n"
    "  vec3 c = r > 0.92 ? vec3(0.95, 0.90, 1.0) : inner * (0.6 + 0.4 * r);\n"
    "  gl_FragColor = vec4(c, 1.0);\n"
    "}\n";

pm::Ref<PmSprite> spriteOf(double x, double y, const pm::Ref<platform::BitmapData>& bmd) {
  auto s = pm::make<PmSprite>(x, y);
  s->loadGraphic(pm::Dynamic(bmd), false, 0, 0, true);
  return s;
}

// The sky's colour and a brick floor over the bottom two rows of tiles.
void skyAndFloor(PmState& state, uint32_t sky, uint32_t brick) {
  state.set_bgColor(sky);
  auto bricks = sceneart::brickStrip(brick, 1);
  for (int x = 0; x < 320; x += 16)
    for (int y = 148; y < 180; y += 16) state.add(spriteOf(x, y, bricks));
}

// A brick floor, rings, gems and a bar on a deep blue sky, with a caption; a gem slides to the
// right. The picture goes through two passes: inverted colours, then scanlines and a rolling band.
class PostProcessChainScene : public PmState {
  PM_CLASS(PostProcessChainScene)
 public:
  void create() override {
    PmState::create();
    skyAndFloor(*this, 0xFF203060, 0xFFB06040u);
    add(spriteOf(40, 60, sceneart::ring(24, 8, 0xFF60B0E0u)));
    add(spriteOf(140, 80, sceneart::bar(60, 10, 0xFF70D070u)));
    add(spriteOf(230, 50, sceneart::ring(16, 5, 0xFFE0C040u)));
    mover = spriteOf(20, 126, sceneart::gem(16, 16, 0xFFF06080u));
    add(mover);
    auto caption = pm::make<PmText>(8, 8, 0, "post-processing: invert, then scanlines", 8);
    caption->set_color(PmColor(0xFFFFFFFFu));
    add(caption);
    PmG::addPostProcess(pm::make<PostProcess>("pebblemint/shaders/invert.frag"));
    PmG::addPostProcess(pm::make<PostProcess>("pebblemint/shaders/scanlines.frag"));
  }

  void update(double elapsed) override {
    PmState::update(elapsed);
    mover->set_x(mover->x + 60 * elapsed);
  }

  void destroy() override {
    mover = nullptr;
    PmState::destroy();
  }

 private:
  pm::Ref<PmSprite> mover;
};

// Game art scaled to the window's pixels (the game runs at zoom 3) as a plain display object.
pm::Ref<platform::Bitmap> overlayOf(double x, double y, const pm::Ref<platform::BitmapData>& bmd) {
  auto b = pm::make<platform::Bitmap>(bmd);
  b->x = x * 3;
  b->y = y * 3;
  b->scaleX = b->scaleY = 3;
  return b;
}

// A night sky over a brick floor with a ring and a gem; a GL view on the root after the game draws
// a portal with shaders over them, and a sign and a gem added after the view lie over the portal.
class GLViewLayersScene : public PmState {
  PM_CLASS(GLViewLayersScene)
 public:
  void create() override {
    PmState::create();
    skyAndFloor(*this, 0xFF101828, 0xFF8A6A9Au);
    // Under the portal: a ring and a gem peeking out below it, both partly covered.
    add(spriteOf(100, 60, sceneart::ring(20, 6, 0xFFE0C040u)));
    add(spriteOf(160, 108, sceneart::gem(16, 16, 0xFF60E080u)));
    auto caption = pm::make<PmText>(8, 8, 0, "GL view between software layers", 8);
    caption->set_color(PmColor(0xFFFFFFFFu));
    add(caption);

    view = pm::make<platform::OpenGLView>();
    makePortal();
    view->render = [this](const platform::Rectangle& stage) { drawPortal(stage); };
    platform::Sprite& root = platform::Lib::current();
    root.addChild(*view);
    // Over the portal: a sign post and a gem drawn by the rasteriser after the view.
    over = pm::make<platform::Sprite>();
    over->addChild(*overlayOf(196, 92, sceneart::bar(40, 8, 0xFFD08040u)));
    over->addChild(*overlayOf(212, 100, sceneart::bar(8, 48, 0xFF906040u)));
    over->addChild(*overlayOf(132, 84, sceneart::gem(16, 16, 0xFFF06080u)));
    root.addChild(*over);
  }

  void update(double elapsed) override {
    PmState::update(elapsed);
    time += 1.0 / 60;  // one step a frame, windowed as headless
  }

  void destroy() override {
    for (auto* o : {static_cast<platform::DisplayObject*>(view.get()), static_cast<platform::DisplayObject*>(over.get())})
      if (o && o->parent()) o->parent()->removeChild(*o);
    if (view) view->render = nullptr;
    GL::deleteProgram(program);
    GL::deleteBuffer(buffer);
    view = nullptr;
    over = nullptr;
    PmState::destroy();
  }

 private:
  void makePortal() {
    auto shader = [](platform::GLenum type, const char* text) {
      platform::GLObject s = GL::createShader(type);
      GL::shaderSource(s, text);
      GL::compileShader(s);
      return s;
    };
    platform::GLObject vs = shader(GL::VERTEX_SHADER, kPortalVertex), fs = shader(GL::FRAGMENT_SHADER, kPortalFragment);
    program = GL::createProgram();
    GL::attachShader(program, vs);
    GL::attachShader(program, fs);
    GL::linkProgram(program);
    GL::deleteShader(vs);
    GL::deleteShader(fs);
    buffer = GL::createBuffer();
    GL::bindBuffer(GL::ARRAY_BUFFER, buffer);
    GL::bufferData(GL::ARRAY_BUFFER, {-1, -1, 1, -1, -1, 1, 1, -1, 1, 1, -1, 1}, GL::STATIC_DRAW);
    GL::bindBuffer(GL::ARRAY_BUFFER, 0);
  }

  void drawPortal(const platform::Rectangle& stage) {
    GL::viewport(0, 0, int(stage.width), int(stage.height));
    GL::useProgram(program);
    // Centred on game pixel (168, 84), 72 × 60 game pixels across (GL rows count from the bottom).
    GL::uniform2f(GL::getUniformLocation(program, "uCentre"), 168 * 3, float(stage.height) - 84 * 3);
    GL::uniform2f(GL::getUniformLocation(program, "uRadius"), 36 * 3, 30 * 3);
    GL::uniform1f(GL::getUniformLocation(program, "uTime"), float(time));
    const int slot = GL::getAttribLocation(program, "aVertex");
    GL::bindBuffer(GL::ARRAY_BUFFER, buffer);
    GL::enableVertexAttribArray(slot);
    GL::vertexAttribPointer(slot, 2, GL::FLOAT, false, 8, 0);
    GL::drawArrays(GL::TRIANGLES, 0, 6);
    GL::disableVertexAttribArray(slot);
    GL::bindBuffer(GL::ARRAY_BUFFER, 0);
    GL::useProgram(0);
  }

  pm::Ref<platform::OpenGLView> view;
  pm::Ref<platform::Sprite> over;
  platform::GLObject program = 0, buffer = 0;
  double time = 0;
};

}  // namespace

PM_CLASS_DEF(PostProcessChainScene, PmState, "scenes.PostProcessChainScene")
ENGINE_SCENE("postprocess-chain", PostProcessChainScene,
             "the picture through two shader passes: colour inversion, then scanlines with a rolling band");
PM_CLASS_DEF(GLViewLayersScene, PmState, "scenes.GLViewLayersScene")
ENGINE_SCENE("glview-layers", GLViewLayersScene,
             "a shader-drawn portal between the game's picture (under it) and a sign and gem (over it)");
