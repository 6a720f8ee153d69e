/*
 * Redirects drawing into an offscreen framebuffer, then draws the captured texture over the whole
 * target through a caller-supplied fragment shader. The order per frame is capture, the scene's
 * own drawing, then renderPass, which is reached through the render callback. The result goes to
 * the default framebuffer or, after set_to, into the framebuffer of another effect, so passes can
 * be chained. The size-dependent attachments are made by rebuild, apart from the shader and vertex
 * buffer, which are made once.
 */
#include "pebblemint/effects/postprocess/PostProcess.h"

#include <cstdio>

#include "core/Error.h"
#include "core/Trace.h"
#include "platform/app/Lib.h"
#include "platform/assets/Assets.h"
#include "platform/display/Stage.h"
#include "platform/gl/GLContext.h"

using platform::GL;

PM_CLASS_DEF(PostProcess, platform::OpenGLView, "pebblemint.effects.postprocess.PostProcess")

const std::string PostProcess::VERTEX_SHADER =
    "\r\n#ifdef GL_ES\r\n\tprecision mediump float;\r\n#endif\r\n\r\nattribute vec2 aVertex;\r\nattribute vec2 "
    "aTexCoord;\r\nvarying vec2 vTexCoord;\r\n\r\nvoid main() {\r\n\tvTexCoord = aTexCoord;\r\n\tgl_Position = "
    "vec4(aVertex, 0.0, 1.0);\r\n}";

// Two triangles that cover clip space, each vertex holding x, y, u, v. Corner (-1, -1) takes
// texture point (0, 0) and (1, 1) takes (1, 1), so the picture keeps its orientation. renderPass
// relies on this layout and on the count of 6 vertices.
std::vector<float> PostProcess::get_vertices() {
  return {-1, -1, 0, 0, 1, -1, 1, 0, -1, 1, 0, 1, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
}

void PostProcess::construct(const std::string& fragmentShader) {
  platform::OpenGLView::construct();  // raises when no GL context can be made
  time = 0;
  defaultFramebuffer = 0;
  renderTo = 0;
  // Read before the pass makes its own GL objects, so a missing shader raises with none of them to
  // release.
  const std::optional<std::string> fragmentText = platform::Assets::getText(fragmentShader);
  if (!fragmentText) throw pm::Error("Fragment shader \"" + fragmentShader + "\" not found");
  render = [this](const platform::Rectangle& rect) { renderPass(rect); };
  try {
    framebuffer = GL::createFramebuffer();
    rebuild();
    buffer = GL::createBuffer();
    GL::bindBuffer(GL::ARRAY_BUFFER, buffer);
    GL::bufferData(GL::ARRAY_BUFFER, get_vertices(), GL::STATIC_DRAW);
    GL::bindBuffer(GL::ARRAY_BUFFER, 0);
    postProcessShader = pm::make<Shader>(std::vector<Shader::Source>{
        {VERTEX_SHADER, false, "post-process vertex shader"}, {*fragmentText, true, fragmentShader}});
  } catch (...) {
    // A failure part of the way through frees what was already made; render is cleared too because
    // its lambda holds this.
    releaseGL();
    render = nullptr;
    throw;
  }
  // A uniform the shader does not use gets location -1, which GL ignores when it is set, so these
  // three are optional. setUniform is stricter and raises.
  const platform::GLObject program = postProcessShader->program;
  imageUniform = GL::getUniformLocation(program, "uImage0");
  timeUniform = GL::getUniformLocation(program, "uTime");
  resolutionUniform = GL::getUniformLocation(program, "uResolution");
  vertexSlot = GL::getAttribLocation(program, "aVertex");
  texCoordSlot = GL::getAttribLocation(program, "aTexCoord");
}

PostProcess::~PostProcess() {
  if (platform::GLContext::available()) releaseGL();
}

void PostProcess::releaseGL() {
  if (!platform::GLContext::available()) return;
  GL::deleteTexture(texture);
  GL::deleteRenderbuffer(renderbuffer);
  GL::deleteFramebuffer(framebuffer);
  GL::deleteBuffer(buffer);
  // Zeroed so that a second call deletes only name 0, which GL ignores.
  texture = renderbuffer = framebuffer = buffer = 0;
  postProcessShader = nullptr;
}

// Replaces the texture and depth buffer with ones of the current stage size. The framebuffer name
// itself stays the same, so another effect whose renderTo holds it still points at the right
// target.
void PostProcess::rebuild() {
  // Bound first because the two create methods attach to whichever framebuffer is bound.
  GL::bindFramebuffer(GL::FRAMEBUFFER, framebuffer);
  if (texture) GL::deleteTexture(texture);
  if (renderbuffer) GL::deleteRenderbuffer(renderbuffer);
  texture = renderbuffer = 0;
  const platform::Stage* s = stage() ? stage() : platform::Lib::stage();
  // Without a stage the previous size is kept.
  if (s) {
    screenWidth = s->stageWidth();
    screenHeight = s->stageHeight();
  }
  createTexture(screenWidth, screenHeight);
  createRenderbuffer(screenWidth, screenHeight);
  // The pass's own frame buffer is judged while it is bound.
  const platform::GLenum status = GL::checkFramebufferStatus(GL::FRAMEBUFFER);
  if (status == GL::FRAMEBUFFER_INCOMPLETE_ATTACHMENT) pm::trace(pm::Dynamic("FRAMEBUFFER_INCOMPLETE_ATTACHMENT"));
  else if (status == GL::FRAMEBUFFER_UNSUPPORTED) pm::trace(pm::Dynamic("GL_FRAMEBUFFER_UNSUPPORTED"));
  else if (status != GL::FRAMEBUFFER_COMPLETE)
    pm::trace(pm::Dynamic("Check frame buffer: " + std::to_string(status)));
  GL::bindFramebuffer(GL::FRAMEBUFFER, 0);
}

void PostProcess::createTexture(int32_t width, int32_t height) {
  texture = GL::createTexture();
  GL::bindTexture(GL::TEXTURE_2D, texture);
  // The null data pointer reserves storage without filling it. The format has no alpha channel, so
  // the alpha of the captured scene is not kept.
  GL::texImage2D(GL::TEXTURE_2D, 0, GL::RGB, width, height, 0, GL::RGB, GL::UNSIGNED_BYTE, nullptr);
  GL::texParameteri(GL::TEXTURE_2D, GL::TEXTURE_WRAP_S, static_cast<int>(GL::CLAMP_TO_EDGE));
  GL::texParameteri(GL::TEXTURE_2D, GL::TEXTURE_WRAP_T, static_cast<int>(GL::CLAMP_TO_EDGE));
  // The default minifying filter expects mipmaps, which this texture lacks; without this line it
  // would be incomplete and could not be sampled properly.
  GL::texParameteri(GL::TEXTURE_2D, GL::TEXTURE_MIN_FILTER, static_cast<int>(GL::LINEAR));
  GL::texParameteri(GL::TEXTURE_2D, GL::TEXTURE_MAG_FILTER, static_cast<int>(GL::LINEAR));
  GL::framebufferTexture2D(GL::FRAMEBUFFER, GL::COLOR_ATTACHMENT0, GL::TEXTURE_2D, texture, 0);
  GL::bindTexture(GL::TEXTURE_2D, 0);
}

// Gives the captured scene a depth buffer, so depth testing works offscreen as well. Its size must
// match the colour texture's, hence the shared arguments in rebuild.
void PostProcess::createRenderbuffer(int32_t width, int32_t height) {
  renderbuffer = GL::createRenderbuffer();
  GL::bindRenderbuffer(GL::RENDERBUFFER, renderbuffer);
  GL::renderbufferStorage(GL::RENDERBUFFER, GL::DEPTH_COMPONENT16, width, height);
  GL::framebufferRenderbuffer(GL::FRAMEBUFFER, GL::DEPTH_ATTACHMENT, GL::RENDERBUFFER, renderbuffer);
  GL::bindRenderbuffer(GL::RENDERBUFFER, 0);
}

// Leaves the framebuffer bound on return: whatever is drawn next lands in the texture until
// something else is bound.
void PostProcess::capture() {
  GL::bindFramebuffer(GL::FRAMEBUFFER, framebuffer);
  GL::clear(GL::COLOR_BUFFER_BIT | GL::DEPTH_BUFFER_BIT);
}

void PostProcess::update(double elapsed) { time += elapsed; }

pm::Ref<PostProcess> PostProcess::set_to(const pm::Ref<PostProcess>& next) {
  // Only the framebuffer's name is copied, so the next effect must outlive its use as a target
  // here.
  renderTo = next ? next->framebuffer : defaultFramebuffer;
  return next;
}

void PostProcess::setUniform(const std::string& name, double value) {
  auto found = uniforms.find(name);
  if (found != uniforms.end()) {
    found->second.value = value;
    return;
  }
  // The location is looked up on the first use of a name and then cached. The value waits in the
  // table until renderPass, since uniform calls act on the program in use.
  const int location = GL::getUniformLocation(postProcessShader->program, name);
  if (location == -1) throw pm::Error("Uniform with name \"" + name + "\" could not be found.");
  uniforms.emplace(name, Uniform{location, value});
}

void PostProcess::renderPass(const platform::Rectangle&) {
  GL::bindFramebuffer(GL::FRAMEBUFFER, renderTo);
  GL::viewport(0, 0, screenWidth, screenHeight);
  GL::useProgram(postProcessShader->program);
  GL::enableVertexAttribArray(vertexSlot);
  GL::enableVertexAttribArray(texCoordSlot);
  GL::activeTexture(GL::TEXTURE0);
  GL::bindTexture(GL::TEXTURE_2D, texture);
  GL::bindBuffer(GL::ARRAY_BUFFER, buffer);
  // The stride of 16 bytes is four floats; the texture coordinates start at byte 8, after x and y.
  GL::vertexAttribPointer(vertexSlot, 2, GL::FLOAT, false, 16, 0);
  GL::vertexAttribPointer(texCoordSlot, 2, GL::FLOAT, false, 16, 8);
  // The sampler is given the unit number 0, matching the TEXTURE0 unit the texture was bound to
  // above.
  GL::uniform1i(imageUniform, 0);
  GL::uniform1f(timeUniform, static_cast<float>(time));
  GL::uniform2f(resolutionUniform, static_cast<float>(screenWidth), static_cast<float>(screenHeight));
  for (const auto& [name, uniform] : uniforms) GL::uniform1f(uniform.id, static_cast<float>(uniform.value));
  GL::drawArrays(GL::TRIANGLES, 0, 6);
  // The bindings are undone so that later drawing does not inherit them; the default framebuffer
  // ends up bound even when the pass wrote to another effect.
  GL::bindBuffer(GL::ARRAY_BUFFER, 0);
  GL::bindTexture(GL::TEXTURE_2D, 0);
  GL::disableVertexAttribArray(vertexSlot);
  GL::disableVertexAttribArray(texCoordSlot);
  GL::useProgram(0);
  GL::bindFramebuffer(GL::FRAMEBUFFER, 0);
  // Every error the pass left is reported (a bounded number, in case the context is lost).
  for (int i = 0; i < 16; ++i) {
    const platform::GLenum error = GL::getError();
    if (error == GL::NO_ERROR) break;
    if (error == GL::INVALID_FRAMEBUFFER_OPERATION) {
      pm::trace(pm::Dynamic("INVALID_FRAMEBUFFER_OPERATION!!"));
    } else {
      char text[64];
      std::snprintf(text, sizeof text, "GL error 0x%04X after a post-process pass", static_cast<unsigned>(error));
      pm::trace(pm::Dynamic(std::string(text)));
    }
  }
}
