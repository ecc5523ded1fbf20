/*
 * Compiles the two stages in turn, then links them, stopping at the first failure so that `error`
 * describes that step alone and no GL object is left over.
 */
#include "engine/render/backend/GlProgram.h"

namespace eng {
namespace {

GLuint compileShader(GLenum type, const char* source, std::string& error) {
  const GLuint shader = glCreateShader(type);
  glShaderSource(shader, 1, &source, nullptr);
  glCompileShader(shader);
  GLint ok = GL_FALSE;
  glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok == GL_TRUE) return shader;
  // GL cuts a longer log to fit: at most 1023 characters and the terminator.
  char log[1024] = {};
  glGetShaderInfoLog(shader, sizeof log, nullptr, log);
  error = std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader: " + log;
  glDeleteShader(shader);
  return 0;
}

}  // namespace

GLuint linkGlProgram(const char* vertexSource, const char* fragmentSource, std::string& error) {
  const GLuint vs = compileShader(GL_VERTEX_SHADER, vertexSource, error);
  // Not compiled once the vertex stage has failed, which keeps that stage's message from being
  // overwritten.
  const GLuint fs = vs ? compileShader(GL_FRAGMENT_SHADER, fragmentSource, error) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    return 0;
  }
  const GLuint program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);  // flagged: freed with the program
  glDeleteShader(fs);
  GLint ok = GL_FALSE;
  glGetProgramiv(program, GL_LINK_STATUS, &ok);
  if (ok == GL_TRUE) return program;
  char log[1024] = {};
  glGetProgramInfoLog(program, sizeof log, nullptr, log);
  error = std::string("link: ") + log;
  // Detaches both shaders too, and being already flagged they are freed here.
  glDeleteProgram(program);
  return 0;
}

}  // namespace eng
