#pragma once
// PostProcess: one full-screen shader pass of the game object's post-process chain (PmG.
// addPostProcess). A pass is a GL view (platform::OpenGLView) that owns a frame buffer with a colour
// texture and a depth render buffer the size of the stage, a vertex buffer with a full-screen quad
// and a shader program: the fixed vertex shader VERTEX_SHADER and a fragment shader read from a text
// asset. The fragment shader gets `vTexCoord` and may use "uImage0" (the captured picture, texture
// unit 0), "uTime" (seconds) and "uResolution" (stage width and height in pixels), plus float
// uniforms set with `setUniform`.
//
// The game object captures each draw into the first pass (`capture` binds its frame buffer; the
// platform then draws the rasteriser's picture into it), advances the first pass's time every step
// and rebuilds every pass on resize (new texture and render buffer at the stage size; frame buffer,
// vertex buffer and program kept). Each pass renders its texture through its shader into the next
// pass's frame buffer (`to`), the last one into the window.
//
// Errors: constructing a pass where no GL context can be made raises the context's error and
// changes nothing; a missing shader asset, a shader that fails to compile or a program that fails
// to link raise an error naming the shader with its log (the log is also traced). An incomplete
// frame buffer is traced when the pass is (re)built, and every GL error left after a render is
// traced. `setUniform` with a name the program lacks raises and stores nothing.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "pebblemint/effects/postprocess/Shader.h"
#include "platform/display/OpenGLView.h"

class PostProcess : public platform::OpenGLView {
  PM_CLASS(PostProcess)
 public:
  // One extra float uniform: its location and value.
  struct Uniform {
    int id = -1;
    double value = 0;
  };

  static const std::string VERTEX_SHADER;
  // The full-screen quad: six vertices of (x, y, u, v), a new list on every call.
  static std::vector<float> get_vertices();

  int32_t screenWidth = 960;
  int32_t screenHeight = 540;
  platform::GLObject framebuffer = 0;
  platform::GLObject renderbuffer = 0;
  platform::GLObject texture = 0;
  pm::Ref<Shader> postProcessShader;
  platform::GLObject buffer = 0;
  // Where `render` draws; 0 is the window.
  platform::GLObject renderTo = 0;
  platform::GLObject defaultFramebuffer = 0;
  double time = 0;
  int vertexSlot = -1;
  int texCoordSlot = -1;
  int imageUniform = -1;
  int resolutionUniform = -1;
  int timeUniform = -1;
  std::map<std::string, Uniform> uniforms;

  // `fragmentShader` is the asset id of the fragment shader's text.
  void construct(const std::string& fragmentShader);
  ~PostProcess() override;

  void setUniform(const std::string& name, double value);
  // The next pass (its frame buffer becomes the target), or null for the window.
  pm::Ref<PostProcess> set_to(const pm::Ref<PostProcess>& next);
  void rebuild();
  void createTexture(int32_t width, int32_t height);
  void createRenderbuffer(int32_t width, int32_t height);
  void capture();
  void update(double elapsed);
  // The default pass (the value of `render` until replaced).
  void renderPass(const platform::Rectangle& rect);

 private:
  void releaseGL();
};
