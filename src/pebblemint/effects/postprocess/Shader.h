#pragma once
// Shader: a linked GL program made from shader sources (a vertex and a fragment shader, each
// compiled from its text). A source that fails to compile, or a program that fails to link, writes
// its info log as a trace line and raises an error naming the shader and carrying the log; the GL
// objects made so far are released, so a failed shader leaves nothing behind.
#include <string>
#include <vector>

#include "core/Object.h"
#include "platform/gl/GL.h"

class Shader : public pm::Object {
  PM_CLASS(Shader)
 public:
  struct Source {
    std::string src;
    bool fragment = false;
    // How errors name the shader (an asset path, "the post-process vertex shader").
    std::string name;
  };

  platform::GLObject program = 0;

  void construct(const std::vector<Source>& sources);
  ~Shader() override;

  // A compiled shader of that type, or 0 when compiling fails (its log is traced).
  platform::GLObject compile(const std::string& text, platform::GLenum type);
  int attribute(const std::string& name);
  int uniform(const std::string& name);
  void bind();

 private:
  std::string lastLog_;
};
