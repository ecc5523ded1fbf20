// WindowFrontEnd::open for the gearbolt executable: loads the window module on the first call.
#include "engine/window/WindowModule.h"

#include <dlfcn.h>

#include <system_error>

#include "engine/platform/DataFiles.h"

// The module's folder relative to the executable's in the installed layout (set by the build).
#ifndef GB_WINDOW_MODULE_DIR
#define GB_WINDOW_MODULE_DIR "../lib/gearbolt"
#endif

namespace eng {
namespace {

struct LoadedModule {
  WindowModuleEntry entry = nullptr;
  std::string error;  // why there is no entry point
};

// Loaded once per process, on the main thread, and never unloaded: the front-ends it makes, and
// what the window's libraries leave to run at exit, live in its code.
const LoadedModule& windowModule() {
  static const LoadedModule loaded = [] {
    LoadedModule m;
    const std::vector<std::filesystem::path> candidates = windowModuleCandidates();
    for (const auto& file : candidates) {
      std::error_code ec;
      if (!std::filesystem::exists(file, ec)) continue;
      void* lib = ::dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
      if (!lib) {
        const char* why = ::dlerror();  // names the file that failed: the module or a library it needs
        m.error = std::string("the window module cannot be loaded: ") + (why ? why : file.c_str());
        return m;
      }
      m.entry = reinterpret_cast<WindowModuleEntry>(::dlsym(lib, kWindowModuleEntry));
      if (!m.entry) m.error = file.string() + " has no entry point " + kWindowModuleEntry;
      return m;
    }
    std::string places;
    for (const auto& file : candidates)
      places += (places.empty() ? "" : " or ") + file.parent_path().string();
    m.error = std::string("no ") + kWindowModuleFile +
              (places.empty() ? " found: the executable's folder is not known" : " in " + places);
    return m;
  }();
  return loaded;
}

}  // namespace

std::vector<std::filesystem::path> windowModuleCandidates() {
  const std::filesystem::path exe = executableDir();
  if (exe.empty()) return {};
  return {exe / kWindowModuleFile, (exe / GB_WINDOW_MODULE_DIR / kWindowModuleFile).lexically_normal()};
}

std::unique_ptr<WindowFrontEnd> WindowFrontEnd::open(Runtime& runtime, const WindowOptions& options,
                                                     std::string& error) {
  const LoadedModule& module = windowModule();
  if (!module.entry) {
    error = module.error;
    return nullptr;
  }
  return std::unique_ptr<WindowFrontEnd>(module.entry(runtime, options, error));
}

}  // namespace eng
