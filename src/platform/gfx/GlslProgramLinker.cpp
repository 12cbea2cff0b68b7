/*
 * Compiles the vertex and fragment GLSL of a translated shader pair and links them into one
 * program on the current OpenGL context. compileStage handles one stage and returns 0 with a
 * labelled log on failure. linkGlslProgram deletes every shader and program it created on each
 * failure path, so a failed call leaves nothing behind.
 */
#include "platform/gfx/GlslProgramLinker.h"

namespace qorin::gfx {

namespace {

GLuint compileStage(GLenum stage, const std::string& source, std::string& log) {
  GLuint shader = glCreateShader(stage);
  const char* text = source.c_str();
  glShaderSource(shader, 1, &text, nullptr);
  glCompileShader(shader);
  GLint ok = 0;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return shader;
  // The zeroed buffer, filled to at most 4095 characters, always stays terminated; a longer log is
  // cut.
  char buffer[4096] = {};
  glGetShaderInfoLog(shader, sizeof buffer - 1, nullptr, buffer);
  log = std::string(stage == GL_VERTEX_SHADER ? "vertex: " : "fragment: ") + buffer;
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GLuint linkGlslProgram(const shader::LinkedShaderPair& pair, std::string& log) {
  GLuint vs = compileStage(GL_VERTEX_SHADER, pair.vertexSource, log);
  if (!vs) return 0;
  GLuint fs = compileStage(GL_FRAGMENT_SHADER, pair.fragmentSource, log);
  if (!fs) {
    glDeleteShader(vs);
    return 0;
  }
  GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  // Attached shaders can be deleted right after linking, because OpenGL keeps them until the
  // program is deleted.
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint ok = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok) return program;
  char buffer[4096] = {};
  glGetProgramInfoLog(program, sizeof buffer - 1, nullptr, buffer);
  log = std::string("link: ") + buffer;
  glDeleteProgram(program);
  return 0;
}

}  // namespace qorin::gfx
