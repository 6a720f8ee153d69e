#pragma once
// GL: the platform's OpenGL ES 2.0 interface. Each operation mirrors the ES 2.0 call of the same
// name (createTexture is glGenTextures of one, getShaderParameter is glGetShaderiv, and so on);
// objects are plain GL names, 0 standing for none. The constants carry their ES 2.0 names.
//
// Every call runs on the one GL context of the program (GLContext), made current on first use;
// calling any of them where no GL context can be made raises the context's error. Binding frame
// buffer 0 binds the window: the context's window frame buffer, whose picture the platform shows
// and takes screenshots from (see OpenGLView).
//
// Main thread only.
#include <cstdint>
#include <string>
#include <vector>

namespace platform {

using GLenum = uint32_t;
using GLObject = uint32_t;  // a frame buffer, render buffer, texture, buffer, shader or program; 0 none

class GL {
 public:
  GL() = delete;

  // Constants (the ES 2.0 values).
  static constexpr GLenum NO_ERROR = 0;
  static constexpr GLenum INVALID_ENUM = 0x0500;
  static constexpr GLenum INVALID_VALUE = 0x0501;
  static constexpr GLenum INVALID_OPERATION = 0x0502;
  static constexpr GLenum OUT_OF_MEMORY = 0x0505;
  static constexpr GLenum INVALID_FRAMEBUFFER_OPERATION = 0x0506;
  static constexpr GLenum FRAMEBUFFER = 0x8D40;
  static constexpr GLenum RENDERBUFFER = 0x8D41;
  static constexpr GLenum FRAMEBUFFER_COMPLETE = 0x8CD5;
  static constexpr GLenum FRAMEBUFFER_INCOMPLETE_ATTACHMENT = 0x8CD6;
  static constexpr GLenum FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT = 0x8CD7;
  static constexpr GLenum FRAMEBUFFER_INCOMPLETE_DIMENSIONS = 0x8CD9;
  static constexpr GLenum FRAMEBUFFER_UNSUPPORTED = 0x8CDD;
  static constexpr GLenum COLOR_ATTACHMENT0 = 0x8CE0;
  static constexpr GLenum DEPTH_ATTACHMENT = 0x8D00;
  static constexpr GLenum DEPTH_COMPONENT16 = 0x81A5;
  static constexpr GLenum TEXTURE_2D = 0x0DE1;
  static constexpr GLenum TEXTURE0 = 0x84C0;
  static constexpr GLenum TEXTURE_WRAP_S = 0x2802;
  static constexpr GLenum TEXTURE_WRAP_T = 0x2803;
  static constexpr GLenum TEXTURE_MIN_FILTER = 0x2801;
  static constexpr GLenum TEXTURE_MAG_FILTER = 0x2800;
  static constexpr GLenum CLAMP_TO_EDGE = 0x812F;
  static constexpr GLenum LINEAR = 0x2601;
  static constexpr GLenum NEAREST = 0x2600;
  static constexpr GLenum RGB = 0x1907;
  static constexpr GLenum RGBA = 0x1908;
  static constexpr GLenum UNSIGNED_BYTE = 0x1401;
  static constexpr GLenum FLOAT = 0x1406;
  static constexpr GLenum ARRAY_BUFFER = 0x8892;
  static constexpr GLenum STATIC_DRAW = 0x88E4;
  static constexpr GLenum TRIANGLES = 0x0004;
  static constexpr GLenum COLOR_BUFFER_BIT = 0x00004000;
  static constexpr GLenum DEPTH_BUFFER_BIT = 0x00000100;
  static constexpr GLenum VERTEX_SHADER = 0x8B31;
  static constexpr GLenum FRAGMENT_SHADER = 0x8B30;
  static constexpr GLenum COMPILE_STATUS = 0x8B81;
  static constexpr GLenum LINK_STATUS = 0x8B82;
  static constexpr GLenum VALIDATE_STATUS = 0x8B83;
  static constexpr GLenum BLEND = 0x0BE2;
  static constexpr GLenum DEPTH_TEST = 0x0B71;
  static constexpr GLenum SCISSOR_TEST = 0x0C11;

  static GLObject createFramebuffer();
  static void deleteFramebuffer(GLObject framebuffer);
  // 0 binds the window's frame buffer.
  static void bindFramebuffer(GLenum target, GLObject framebuffer);
  static GLenum checkFramebufferStatus(GLenum target);
  static void framebufferTexture2D(GLenum target, GLenum attachment, GLenum textarget, GLObject texture, int level);
  static void framebufferRenderbuffer(GLenum target, GLenum attachment, GLenum renderbuffertarget,
                                      GLObject renderbuffer);
  static GLObject createRenderbuffer();
  static void deleteRenderbuffer(GLObject renderbuffer);
  static void bindRenderbuffer(GLenum target, GLObject renderbuffer);
  static void renderbufferStorage(GLenum target, GLenum internalformat, int width, int height);
  static GLObject createTexture();
  static void deleteTexture(GLObject texture);
  static void bindTexture(GLenum target, GLObject texture);
  static void activeTexture(GLenum texture);
  // `pixels` null leaves the texture's contents undefined (allocates only).
  static void texImage2D(GLenum target, int level, GLenum internalformat, int width, int height, int border,
                         GLenum format, GLenum type, const void* pixels);
  static void texParameteri(GLenum target, GLenum pname, int param);
  static GLObject createBuffer();
  static void deleteBuffer(GLObject buffer);
  static void bindBuffer(GLenum target, GLObject buffer);
  static void bufferData(GLenum target, const std::vector<float>& data, GLenum usage);
  static void clearColor(float r, float g, float b, float a);
  static void clear(GLenum mask);
  static void viewport(int x, int y, int width, int height);
  static void scissor(int x, int y, int width, int height);
  static void enable(GLenum capability);
  static void disable(GLenum capability);
  static GLObject createShader(GLenum type);
  static void shaderSource(GLObject shader, const std::string& source);
  static void compileShader(GLObject shader);
  static int getShaderParameter(GLObject shader, GLenum pname);
  static std::string getShaderInfoLog(GLObject shader);
  static void deleteShader(GLObject shader);
  static GLObject createProgram();
  static void attachShader(GLObject program, GLObject shader);
  static void linkProgram(GLObject program);
  static void validateProgram(GLObject program);
  static int getProgramParameter(GLObject program, GLenum pname);
  static std::string getProgramInfoLog(GLObject program);
  static void deleteProgram(GLObject program);
  static void useProgram(GLObject program);
  static int getAttribLocation(GLObject program, const std::string& name);
  static int getUniformLocation(GLObject program, const std::string& name);
  static void enableVertexAttribArray(int index);
  static void disableVertexAttribArray(int index);
  static void vertexAttribPointer(int index, int size, GLenum type, bool normalized, int stride, int offset);
  static void uniform1i(int location, int value);
  static void uniform1f(int location, float value);
  static void uniform2f(int location, float x, float y);
  static void drawArrays(GLenum mode, int first, int count);
  static GLenum getError();
  // RGBA bytes of the rectangle, bottom row first (as GL counts rows).
  static void readPixels(int x, int y, int width, int height, GLenum format, GLenum type, void* pixels);
};

}  // namespace platform
