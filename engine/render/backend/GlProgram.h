#pragma once
// Builds a GL shader program from a vertex and a fragment source, for the window's renderers (3D
// and UI). Needs a current GL context. Returns 0 and the compiler's or linker's message on failure;
// the shaders are freed with the program.
#include <SDL_opengl.h>

#include <string>

namespace eng {

GLuint linkGlProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

}  // namespace eng
