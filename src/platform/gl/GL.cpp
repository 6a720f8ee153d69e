/*
 * Thin wrappers over OpenGL ES 2 that first make sure a context is there and then pass the call
 * on. GL errors are not checked here: they stay recorded until getError is called, and compile or
 * link results have to be queried. The usual order is to create, bind, then fill or configure,
 * because most calls act on whatever is bound or in use at that moment. Names of 0 and negative
 * attribute indices get special treatment where plain GL would do something else or report an
 * error.
 */
#include "platform/gl/GL.h"

#include <GLES2/gl2.h>

#include "platform/gl/GLContext.h"

namespace platform {

namespace {

// Every call runs on the program's context (raising its error where there is none).
inline void ready() { GLContext::require(); }

// Shaders and programs have separate query functions, so `program` must match the kind of object
// passed.
std::string infoLog(GLObject object, bool program) {
  GLint length = 0;
  if (program) glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
  else glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
  // The reported length includes the terminating null, so 1 also means an empty log.
  if (length <= 1) return "";
  std::string log(static_cast<size_t>(length), '\0');
  GLsizei written = 0;
  if (program) glGetProgramInfoLog(object, length, &written, log.data());
  else glGetShaderInfoLog(object, length, &written, log.data());
  // `written` leaves out the terminating null, so the buffer shrinks to the text itself.
  log.resize(static_cast<size_t>(written));
  while (!log.empty() && (log.back() == '\n' || log.back() == '\0')) log.pop_back();
  return log;
}

}  // namespace

GLObject GL::createFramebuffer() {
  ready();
  GLuint id = 0;
  glGenFramebuffers(1, &id);
  return id;
}

void GL::deleteFramebuffer(GLObject framebuffer) {
  ready();
  if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
}

void GL::bindFramebuffer(GLenum target, GLObject framebuffer) {
  ready();
  // 0 selects the window's framebuffer as GLContext reports it, which need not be GL's own
  // framebuffer 0.
  glBindFramebuffer(target, framebuffer ? framebuffer : GLContext::windowFramebuffer());
}

GLenum GL::checkFramebufferStatus(GLenum target) {
  ready();
  return glCheckFramebufferStatus(target);
}

void GL::framebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLObject texture, int level) {
  ready();
  // Acts on the framebuffer bound to `target`. Texture 0 is passed on as it is and detaches the
  // current attachment.
  glFramebufferTexture2D(target, attachment, textarget, texture, level);
}

void GL::framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget, GLObject renderbuffer) {
  ready();
  glFramebufferRenderbuffer(target, attachment, renderbuffertarget, renderbuffer);
}

GLObject GL::createRenderbuffer() {
  ready();
  GLuint id = 0;
  glGenRenderbuffers(1, &id);
  return id;
}

void GL::deleteRenderbuffer(GLObject renderbuffer) {
  ready();
  if (renderbuffer) glDeleteRenderbuffers(1, &renderbuffer);
}

void GL::bindRenderbuffer(GLenum target, GLObject renderbuffer) {
  ready();
  glBindRenderbuffer(target, renderbuffer);
}

void GL::renderbufferStorage(GLenum target, GLenum internalformat, int width, int height) {
  ready();
  // Sizes the renderbuffer bound at this moment; its earlier contents are lost.
  glRenderbufferStorage(target, internalformat, width, height);
}

GLObject GL::createTexture() {
  ready();
  GLuint id = 0;
  glGenTextures(1, &id);
  return id;
}

void GL::deleteTexture(GLObject texture) {
  ready();
  if (texture) glDeleteTextures(1, &texture);
}

void GL::bindTexture(GLenum target, GLObject texture) {
  ready();
  glBindTexture(target, texture);
}

void GL::activeTexture(GLenum texture) {
  ready();
  // Takes GL_TEXTURE0 + n, not n itself, and decides which unit later bindTexture calls change.
  glActiveTexture(texture);
}

void GL::texImage2D(GLenum target, int level, GLenum internalformat, int width, int height, int border,
                    GLenum format, GLenum type, const void* pixels) {
  ready();
  // Null `pixels` reserves storage with undefined contents. Otherwise the memory must hold the
  // whole image, with rows padded to the unpack alignment.
  glTexImage2D(target, level, static_cast<GLint>(internalformat), width, height, border, format, type, pixels);
}

void GL::texParameteri(GLenum target, GLenum pname, int param) {
  ready();
  glTexParameteri(target, pname, param);
}

GLObject GL::createBuffer() {
  ready();
  GLuint id = 0;
  glGenBuffers(1, &id);
  return id;
}

void GL::deleteBuffer(GLObject buffer) {
  ready();
  if (buffer) glDeleteBuffers(1, &buffer);
}

void GL::bindBuffer(GLenum target, GLObject buffer) {
  ready();
  glBindBuffer(target, buffer);
}

void GL::bufferData(GLenum target, const std::vector<float>& data, GLenum usage) {
  ready();
  // GL wants the size in bytes, so 6 floats are passed as 24. The data is copied, and the vector
  // may change or go away afterwards.
  glBufferData(target, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), usage);
}

void GL::clearColor(float r, float g, float b, float a) {
  ready();
  glClearColor(r, g, b, a);
}

void GL::clear(GLenum mask) {
  ready();
  // The scissor rectangle, while enabled, limits what is cleared.
  glClear(mask);
}

void GL::viewport(int x, int y, int width, int height) {
  ready();
  glViewport(x, y, width, height);
}

void GL::scissor(int x, int y, int width, int height) {
  ready();
  // Has an effect only while GL_SCISSOR_TEST is enabled; the origin is the lower left corner, as
  // for viewport.
  glScissor(x, y, width, height);
}

void GL::enable(GLenum capability) {
  ready();
  glEnable(capability);
}

void GL::disable(GLenum capability) {
  ready();
  glDisable(capability);
}

GLObject GL::createShader(GLenum type) {
  ready();
  return glCreateShader(type);
}

void GL::shaderSource(GLObject shader, const std::string& source) {
  ready();
  const char* text = source.c_str();
  const GLint length = static_cast<GLint>(source.size());
  // The explicit length means GL does not look for a terminating null.
  glShaderSource(shader, 1, &text, &length);
}

void GL::compileShader(GLObject shader) {
  ready();
  // A failed compile raises nothing; it shows in getShaderParameter with GL_COMPILE_STATUS, and
  // the reason is in the info log.
  glCompileShader(shader);
}

int GL::getShaderParameter(GLObject shader, GLenum pname) {
  ready();
  // Starts at 0 because GL leaves the variable untouched when the query fails.
  GLint value = 0;
  glGetShaderiv(shader, pname, &value);
  return value;
}

std::string GL::getShaderInfoLog(GLObject shader) {
  ready();
  return infoLog(shader, false);
}

void GL::deleteShader(GLObject shader) {
  ready();
  // A shader still attached to a program is only marked, and goes when it is detached.
  if (shader) glDeleteShader(shader);
}

GLObject GL::createProgram() {
  ready();
  return glCreateProgram();
}

void GL::attachShader(GLObject program, GLObject shader) {
  ready();
  glAttachShader(program, shader);
}

void GL::linkProgram(GLObject program) {
  ready();
  // Linking assigns uniform locations anew, so those fetched before a relink must be fetched
  // again.
  glLinkProgram(program);
}

void GL::validateProgram(GLObject program) {
  ready();
  // Checks the program against the current GL state, so the result holds only for the state at
  // this call.
  glValidateProgram(program);
}

int GL::getProgramParameter(GLObject program, GLenum pname) {
  ready();
  GLint value = 0;
  glGetProgramiv(program, pname, &value);
  return value;
}

std::string GL::getProgramInfoLog(GLObject program) {
  ready();
  return infoLog(program, true);
}

void GL::deleteProgram(GLObject program) {
  ready();
  if (program) glDeleteProgram(program);
}

void GL::useProgram(GLObject program) {
  ready();
  glUseProgram(program);
}

int GL::getAttribLocation(GLObject program, const std::string& name) {
  ready();
  // Gives -1 for a name the linked program does not actively use; the attribute calls below skip
  // that value.
  return glGetAttribLocation(program, name.c_str());
}

int GL::getUniformLocation(GLObject program, const std::string& name) {
  ready();
  return glGetUniformLocation(program, name.c_str());
}

void GL::enableVertexAttribArray(int index) {
  ready();
  // Without the test, -1 would turn into a huge unsigned index and raise a GL error.
  if (index >= 0) glEnableVertexAttribArray(static_cast<GLuint>(index));
}

void GL::disableVertexAttribArray(int index) {
  ready();
  if (index >= 0) glDisableVertexAttribArray(static_cast<GLuint>(index));
}

void GL::vertexAttribPointer(int index, int size, GLenum type, bool normalized, int stride, int offset) {
  ready();
  if (index < 0) return;
  // With an array buffer bound, GL reads the pointer argument as a byte offset into it. For
  // vertices of four floats, stride 16 and offset 8 select the third float onwards.
  glVertexAttribPointer(static_cast<GLuint>(index), size, type, normalized ? GL_TRUE : GL_FALSE, stride,
                        reinterpret_cast<const void*>(static_cast<intptr_t>(offset)));
}

void GL::uniform1i(int location, int value) {
  ready();
  // Sets the value in the program in use. GL ignores location -1 by itself, so the uniform calls
  // need no test.
  glUniform1i(location, value);
}

void GL::uniform1f(int location, float value) {
  ready();
  glUniform1f(location, value);
}

void GL::uniform2f(int location, float x, float y) {
  ready();
  glUniform2f(location, x, y);
}

void GL::drawArrays(GLenum mode, int first, int count) {
  ready();
  glDrawArrays(mode, first, count);
}

GLenum GL::getError() {
  ready();
  // Reading an error also clears it, and several may be pending, so call until GL_NO_ERROR to
  // empty them.
  return glGetError();
}

void GL::readPixels(int x, int y, int width, int height, GLenum format, GLenum type, void* pixels) {
  ready();
  // The caller's buffer must allow for row padding: at the default pack alignment of 4, three RGB
  // byte pixels take 12 bytes before the next row, not 9.
  glReadPixels(x, y, width, height, format, type, pixels);
}

}  // namespace platform
