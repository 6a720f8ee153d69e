/*
 * Turns shader texts into one linked GL program: construct compiles and attaches each source in
 * turn, then links, and the program's id serves the location lookups and bind afterwards. A
 * failure at either stage deletes the program, sets its id back to 0 and raises an error. GL calls
 * here need a current context; the destructor alone checks for one.
 */
#include "pebblemint/effects/postprocess/Shader.h"

#include "core/Error.h"
#include "core/Trace.h"
#include "platform/gl/GLContext.h"

using platform::GL;

PM_CLASS_DEF(Shader, pm::Object, "pebblemint.effects.postprocess.Shader")

void Shader::construct(const std::vector<Source>& sources) {
  program = GL::createProgram();
  for (const Source& source : sources) {
    const auto type = source.fragment ? GL::FRAGMENT_SHADER : GL::VERTEX_SHADER;
    platform::GLObject shader = compile(source.src, type);
    if (!shader) {
      // Shaders attached on earlier turns of the loop are already marked for deletion, so deleting
      // the program frees them too.
      GL::deleteProgram(program);
      program = 0;
      throw pm::Error(std::string(source.fragment ? "Fragment" : "Vertex") + " shader \"" + source.name +
                      "\" failed to compile: " + lastLog_);
    }
    GL::attachShader(program, shader);
    GL::deleteShader(shader);  // freed with the program
  }
  GL::linkProgram(program);
  if (!GL::getProgramParameter(program, GL::LINK_STATUS)) {
    // Copied before the program is deleted, because the log goes with it and the error below still
    // needs it.
    const std::string log = GL::getProgramInfoLog(program);
    pm::trace(pm::Dynamic(log));
    pm::trace(pm::Dynamic("VALIDATE_STATUS: " + std::to_string(GL::getProgramParameter(program, GL::VALIDATE_STATUS))));
    pm::trace(pm::Dynamic("ERROR: " + std::to_string(GL::getError())));
    GL::deleteProgram(program);
    program = 0;
    std::string names;
    for (const Source& source : sources) names += (names.empty() ? "\"" : ", \"") + source.name + "\"";
    throw pm::Error("Shader program of " + names + " failed to link: " + log);
  }
}

Shader::~Shader() {
  if (program && platform::GLContext::available()) GL::deleteProgram(program);
}

platform::GLObject Shader::compile(const std::string& text, platform::GLenum type) {
  platform::GLObject shader = GL::createShader(type);
  GL::shaderSource(shader, text);
  GL::compileShader(shader);
  if (!GL::getShaderParameter(shader, GL::COMPILE_STATUS)) {
    // Kept in the object since the shader and its log are gone by the time construct words the
    // error.
    lastLog_ = GL::getShaderInfoLog(shader);
    pm::trace(pm::Dynamic(lastLog_));
    GL::deleteShader(shader);
    return 0;
  }
  return shader;
}

int Shader::attribute(const std::string& name) { return GL::getAttribLocation(program, name); }
int Shader::uniform(const std::string& name) { return GL::getUniformLocation(program, name); }
void Shader::bind() { GL::useProgram(program); }
