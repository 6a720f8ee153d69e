#include "platform/display/OpenGLView.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "platform/display/BitmapData.h"
#include "platform/display/GLRenderer.h"
#include "platform/display/RasterQueue.h"
#include "platform/display/RenderContext.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLBlitter.h"
#include "platform/gl/GLContext.h"

namespace platform {

PM_CLASS_DEF(OpenGLView, DisplayObject, "platform.display.OpenGLView")

// The layers of one frame with views: the frame's pixels hold the part of the display list drawn
// since the last view (opaque before the first view, transparent after it).
class ViewLayers {
 public:
  ViewLayers(uint32_t* pixels, int width, int height) : pixels_(pixels), w_(width), h_(height) {}

  bool composed() const { return composed_; }

  void atView(OpenGLView& view) {
    pm::Ref<OpenGLView> hold(&view);  // a render may take the view off the stage
    GLBlitter& blit = GLBlitter::instance();
    if (!composed_) {
      GLContext::require();
      GLContext::setWindowSize(w_, h_);
      // The picture so far goes where the frame is being captured, or else into the window.
      GLint bound = 0;
      glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
      if (bound == 0) glBindFramebuffer(GL_FRAMEBUFFER, GLContext::windowFramebuffer());
      blit.upload(pixels_, w_, h_, 0, h_);
      blit.drawPicture(w_, h_, false, 0, h_);
      composed_ = true;
      layerClean_ = false;
    } else {
      flushLayer();
    }
    if (view.render) view.render(Rectangle(0, 0, w_, h_));
    // What follows draws over a transparent layer.
    if (!layerClean_) std::fill(pixels_, pixels_ + size_t(w_) * h_, 0u);
    layerClean_ = true;
  }

  // Composes the layer drawn since the last view over the GL picture (only the rows it touched).
  void flushLayer() {
    int top = 0, bottom = h_;
    while (top < bottom && rowEmpty(top)) ++top;
    if (top == bottom) return;  // nothing drawn: the layer stays clean
    while (rowEmpty(bottom - 1)) --bottom;
    layerClean_ = false;
    GLint bound = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
    if (bound == 0) glBindFramebuffer(GL_FRAMEBUFFER, GLContext::windowFramebuffer());
    GLBlitter& blit = GLBlitter::instance();
    blit.upload(pixels_, w_, h_, top, bottom);
    blit.drawPicture(w_, h_, true, top, bottom);
  }

 private:
  bool rowEmpty(int y) const {
    const uint32_t* row = pixels_ + size_t(y) * w_;
    uint32_t any = 0;
    for (int x = 0; x < w_; ++x) any |= row[x];
    return any == 0;
  }

  uint32_t* pixels_;
  int w_, h_;
  bool composed_ = false;
  bool layerClean_ = false;
};

namespace {
// Views whose stage is set. Counted without touching the stage: a stage may end before the
// objects it held.
int onStage = 0;
}  // namespace

void OpenGLView::construct() {
  GLContext::require();
  DisplayObject::construct();
}

OpenGLView::~OpenGLView() {
  if (stage_) --onStage;
}

bool OpenGLView::isSupported() { return GLContext::available(); }

int OpenGLView::viewsOnStage() { return onStage; }

void OpenGLView::renderContent(RenderContext& ctx) {
  if (ctx.gl) {
    ctx.gl->atView(*this);
  } else if (ctx.views) {
    if (ctx.target.queue) ctx.target.queue->flush();  // the layer so far is handed over whole
    ctx.views->atView(*this);
  }
}

void OpenGLView::setStageRecursive(Stage* s, std::vector<pm::Ref<DisplayObject>>& changed) {
  const bool was = stage_ != nullptr;
  DisplayObject::setStageRecursive(s, changed);
  onStage += int(stage_ != nullptr) - int(was);
}

bool OpenGLView::renderStage(Stage& stage, BitmapData& frame, bool readBack) {
  const int w = frame.width(), h = frame.height();
  if (onStage == 0 || w <= 0 || h <= 0) {
    stage.renderTo(RasterTarget{frame.pixels(), w, h, true});
    frame.markModified();
    return false;
  }
  // A transparent target over the opaque background draws the same pixels as an opaque one (every
  // write composes over alpha 255) and lets the layers after a view keep their alpha.
  const uint32_t background = 0xFF000000u | stage.color;
  RasterTarget target{frame.pixels(), w, h, false};
  RenderContext ctx(target, target.bounds());
  ViewLayers layers(frame.pixels(), w, h);
  ctx.views = &layers;
  stage.renderFrame(ctx, &background);
  if (!layers.composed()) {  // every view hidden: the rasteriser's picture is the frame
    frame.markModified();
    return false;
  }
  layers.flushLayer();
  if (readBack) {
    glBindFramebuffer(GL_FRAMEBUFFER, GLContext::windowFramebuffer());
    GLBlitter::instance().readBack(frame.pixels(), w, h);
  }
  frame.markModified();
  return true;
}

}  // namespace platform
