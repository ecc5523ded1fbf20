/*
 * Demangles a type's name and strips its leading qualifiers, falling back to the raw name when
 * demangling fails.
 */
#include "game/util/GenericSingletonClass.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace gb {

std::string readableTypeName(const std::type_info& type) {
  int status = 0;
  // The demangler allocates its result with malloc, hence free as the deleter.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : type.name();
  // Drop every qualifier outside template arguments: "a::b::C<x::Y>" gives "C<x::Y>".
  int depth = 0;
  // For "gb::A<x::Y>" start moves to 4; the inner "::" is at depth 1 and is skipped.
  size_t start = 0;
  for (size_t i = 0; i + 1 < name.size(); ++i) {
    const char c = name[i];
    if (c == '<' || c == '(')
      ++depth;
    else if (c == '>' || c == ')')
      --depth;
    else if (depth == 0 && c == ':' && name[i + 1] == ':')
      start = i + 2;
  }
  return name.substr(start);
}

}  // namespace gb
