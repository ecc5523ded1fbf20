#pragma once
// Builds a GL shader program from a vertex and a fragment source, for the window's renderers (3D
// and UI). Needs a current GL context. Returns 0 and the compiler's or linker's message on failure;
// the shaders are freed with the program.
#include <SDL_opengl.h>

#include <cstddef>
#include <string>

namespace eng {

GLuint linkGlProgram(const char* vertexSource, const char* fragmentSource, std::string& error);

// An offset into the bound buffer, in the pointer form GL's attribute and draw calls take it.
inline const void* bufferOffset(size_t bytes) {
  return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr)
}

}  // namespace eng
