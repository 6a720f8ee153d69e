/*
 * Makes the GL context on demand, on the window host if one is set and otherwise off-screen
 * through EGL, and keeps everything about it in one shared state. available and require both start
 * the attempt if none was made; require also raises the recorded failure, or makes the context
 * current. Losing the context resets that state and has the blitter forget its names, since both
 * hold names that mean nothing on another context. Whether a new attempt may follow depends on the
 * flags left behind by the reset.
 */
#include "platform/gl/GLContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GLES2/gl2.h>

#include <cctype>
#include <cstring>

#include "core/Error.h"
#include "platform/gl/GLBlitter.h"

namespace platform {

namespace {

// A fresh State means nothing was tried, so resets simply assign State{}. tried without ready
// means the attempt failed or the context is gone, and failure then says why. A reset also takes
// the size back to 1 × 1.
struct State {
  bool tried = false;
  bool ready = false;
  std::string failure;
  GLContext::WindowHost* host = nullptr;
  bool onWindow = false;
  bool desktop = false;
  bool ended = false;  // a window's context ended: none is made after
  EGLDisplay display = EGL_NO_DISPLAY;
  EGLContext context = EGL_NO_CONTEXT;
  EGLSurface surface = EGL_NO_SURFACE;
  GLuint windowFramebuffer = 0;
  GLuint windowTexture = 0;
  int width = 1;
  int height = 1;
};

State& state() {
  static State s;
  return s;
}

// Kept outside State so that a reset cannot turn the count back.
uint64_t contextsMade = 0;

// eglGetError reports on the latest EGL call of the thread, so this has to run before any other
// EGL call.
std::string eglErrorText(const char* what) {
  char buffer[96];
  std::snprintf(buffer, sizeof buffer, "%s failed (EGL error 0x%04X)", what, static_cast<unsigned>(eglGetError()));
  return buffer;
}

// Matches whole names in a space-separated list: a hit inside a longer name fails because the next
// character is neither a space nor the end. A null list, which EGL gives when it has no client
// extensions, counts as empty.
bool hasExtension(const char* list, const char* name) {
  if (!list) return false;
  const size_t n = std::strlen(name);
  for (const char* p = list; (p = std::strstr(p, name)); p += n)
    if ((p == list || p[-1] == ' ') && (p[n] == ' ' || p[n] == '\0')) return true;
  return false;
}

// Gives the window texture storage of the current size, with undefined contents, both at creation
// and on a resize. The names stay the same, so holders of them need no update.
void allocateWindow(State& s) {
  glBindTexture(GL_TEXTURE_2D, s.windowTexture);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, s.width, s.height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The caller's frame buffer is put back afterwards, so a resize does not redirect its drawing.
  GLint previous = 0;
  glGetIntegerv(GL_FRAMEBUFFER_BINDING, &previous);
  glBindFramebuffer(GL_FRAMEBUFFER, s.windowFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, s.windowTexture, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(previous));
  glBindTexture(GL_TEXTURE_2D, 0);
}

// The window frame buffer on the context just made current.
void makeWindowFramebuffer(State& s) {
  glGenFramebuffers(1, &s.windowFramebuffer);
  glGenTextures(1, &s.windowTexture);
  allocateWindow(s);
}

// Asks the window for its context; on failure records why.
void createOnWindow(State& s) {
  // Set before the attempt, so that a failure is remembered and not repeated on every call.
  s.tried = true;
  std::string why;
  bool desktop = false;
  if (!s.host->createGLContext(why, desktop)) {
    s.failure = why;
    return;
  }
  s.onWindow = true;
  s.desktop = desktop;
  makeWindowFramebuffer(s);
  s.ready = true;
  ++contextsMade;
}

// Tries to make the off-screen context; on failure records why and leaves nothing behind.
void create(State& s) {
  // The window's answer is final here: if it can make no context, the off-screen way is not tried.
  if (s.host) return createOnWindow(s);
  s.tried = true;
  const char* clientExtensions = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
  if (hasExtension(clientExtensions, "EGL_MESA_platform_surfaceless")) {
    auto getPlatformDisplay =
        reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (getPlatformDisplay) s.display = getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
  }
  EGLint major = 0, minor = 0;
  // The default display serves both when there is no surfaceless platform and when that one does
  // not initialise.
  if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, &major, &minor)) {
    s.display = eglGetDisplay(EGL_DEFAULT_DISPLAY);
    if (s.display == EGL_NO_DISPLAY || !eglInitialize(s.display, &major, &minor)) {
      s.failure = eglErrorText("eglInitialize");
      s.display = EGL_NO_DISPLAY;
      return;
    }
  }
  // Undoes whatever was made so far. The reason is built as the argument, before these EGL calls
  // can replace the error code.
  auto fail = [&s](const std::string& why) {
    s.failure = why;
    if (s.context != EGL_NO_CONTEXT) eglDestroyContext(s.display, s.context);
    if (s.surface != EGL_NO_SURFACE) eglDestroySurface(s.display, s.surface);
    eglTerminate(s.display);
    eglReleaseThread();
    s.context = EGL_NO_CONTEXT;
    s.surface = EGL_NO_SURFACE;
    s.display = EGL_NO_DISPLAY;
  };
  // The bound API decides which kind of context eglCreateContext makes.
  if (!eglBindAPI(EGL_OPENGL_ES_API)) return fail(eglErrorText("eglBindAPI(OpenGL ES)"));
  const EGLint withPbuffer[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_SURFACE_TYPE, EGL_PBUFFER_BIT,
                                EGL_RED_SIZE, 8, EGL_GREEN_SIZE, 8, EGL_BLUE_SIZE, 8, EGL_NONE};
  const EGLint anySurface[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_ES2_BIT, EGL_NONE};
  EGLConfig config = nullptr;
  EGLint count = 0;
  bool pbuffer = eglChooseConfig(s.display, withPbuffer, &config, 1, &count) && count > 0;
  if (!pbuffer && !(eglChooseConfig(s.display, anySurface, &config, 1, &count) && count > 0))
    return fail("no EGL configuration offers OpenGL ES 2.0");
  const EGLint contextAttributes[] = {EGL_CONTEXT_CLIENT_VERSION, 2, EGL_NONE};
  s.context = eglCreateContext(s.display, config, EGL_NO_CONTEXT, contextAttributes);
  if (s.context == EGL_NO_CONTEXT) return fail(eglErrorText("eglCreateContext(OpenGL ES 2.0)"));
  // One pixel is enough, as drawing meant for the window goes to the window texture. Without a
  // pbuffer the context is made current with no surface at all.
  if (pbuffer) {
    const EGLint size[] = {EGL_WIDTH, 1, EGL_HEIGHT, 1, EGL_NONE};
    s.surface = eglCreatePbufferSurface(s.display, config, size);
  }
  if (!eglMakeCurrent(s.display, s.surface, s.surface, s.context))
    return fail(eglErrorText("eglMakeCurrent"));
  makeWindowFramebuffer(s);
  // GL holds an error until it is read, so one check covers all the calls that made the frame
  // buffer.
  if (glGetError() != GL_NO_ERROR) return fail("the window frame buffer could not be made");
  s.ready = true;
  ++contextsMade;
}

}  // namespace

bool GLContext::available() {
  State& s = state();
  if (!s.tried) create(s);
  return s.ready;
}

void GLContext::require() {
  State& s = state();
  if (!s.tried) create(s);
  if (!s.ready) throw pm::Error("No OpenGL ES 2.0 context could be made: " + s.failure);
  // onWindow decides, not host: a host set after an off-screen context was made leaves that
  // context in use.
  if (s.onWindow) s.host->makeGLCurrent();
  else if (eglGetCurrentContext() != s.context) eglMakeCurrent(s.display, s.surface, s.surface, s.context);
}

void GLContext::setWindowHost(WindowHost* host) {
  State& s = state();
  if (s.onWindow) return;  // the window's context ends through windowContextEnded
  s.host = host;
  // A window that came after a failed off-screen attempt (or went) gets its own try.
  if (!s.ready && !s.ended) s.tried = false, s.failure.clear();
}

bool GLContext::onWindow() { return state().onWindow; }
bool GLContext::desktop() { return state().desktop; }

void GLContext::windowContextEnded() {
  State& s = state();
  if (!s.onWindow) return;
  // Must not delete anything, as the context that owned the names is already gone.
  GLBlitter::instance().forget();
  s = State{};
  // tried makes require raise the failure below, and ended keeps setWindowHost from clearing it
  // for another try.
  s.tried = true;
  s.ended = true;
  s.failure = "the window's GL context has ended";
}

void GLContext::windowContextReleased() {
  State& s = state();
  if (!s.onWindow) return;
  GLBlitter::instance().forget();
  // The reset would drop the host, and the next use needs it to make the new context on the same
  // window.
  WindowHost* host = s.host;
  s = State{};
  s.host = host;
}

uint64_t GLContext::generation() { return contextsMade; }

std::string GLContext::failure() { return state().failure; }

// Makes the context if none was tried yet, and leaves it current. The text reads "renderer /
// version".
std::string GLContext::renderer() {
  if (!available()) return "";
  require();
  const char* r = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const char* v = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return std::string(r ? r : "") + " / " + (v ? v : "");
}

bool GLContext::isSoftwareRenderer(const std::string& renderer) {
  std::string name;
  // tolower is undefined for negative values, which a plain char may hold, hence the cast.
  for (char c : renderer) name += char(std::tolower(static_cast<unsigned char>(c)));
  for (const char* software : {"llvmpipe", "softpipe", "swrast", "lavapipe", "software rasterizer", "basic render driver"})
    if (name.find(software) != std::string::npos) return true;
  return false;
}

GLObject GLContext::windowFramebuffer() {
  require();
  return state().windowFramebuffer;
}

GLObject GLContext::windowTexture() {
  require();
  return state().windowTexture;
}

int GLContext::windowWidth() { return state().width; }
int GLContext::windowHeight() { return state().height; }

void GLContext::setWindowSize(int width, int height) {
  require();
  State& s = state();
  // A texture of size zero would leave the frame buffer incomplete. Clamping comes before the
  // comparison, so asking for 0 × 0 at 1 × 1 changes nothing.
  if (width < 1) width = 1;
  if (height < 1) height = 1;
  if (width == s.width && height == s.height) return;
  s.width = width;
  s.height = height;
  allocateWindow(s);
}

void GLContext::shutdown() {
  State& s = state();
  if (!s.ready) return;
  // The window made its context, so only the state here is cleared.
  if (s.onWindow) return windowContextEnded();
  // The deletions below act on the current context, which may be another one by now.
  eglMakeCurrent(s.display, s.surface, s.surface, s.context);
  glDeleteFramebuffers(1, &s.windowFramebuffer);
  glDeleteTextures(1, &s.windowTexture);
  // A context that is still current would only be marked for destruction, so it is let go first.
  eglMakeCurrent(s.display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
  if (s.surface != EGL_NO_SURFACE) eglDestroySurface(s.display, s.surface);
  eglDestroyContext(s.display, s.context);
  eglTerminate(s.display);
  eglReleaseThread();
  GLBlitter::instance().forget();
  s = State{};
  s.tried = true;
  s.failure = "the GL context was shut down";
}

}  // namespace platform
