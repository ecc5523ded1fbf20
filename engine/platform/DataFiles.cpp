/*
 * Finds the content folder and joins relative names onto it.
 */
#include "engine/platform/DataFiles.h"

#include <cstdlib>
#include <system_error>

#ifndef GB_SOURCE_CONTENT_DIR
#define GB_SOURCE_CONTENT_DIR ""
#endif

namespace eng {

namespace {

// A folder counts as a content root when it holds the shipped configurations.
bool holdsContent(const std::filesystem::path& dir) {
  std::error_code ec;
  return !dir.empty() && std::filesystem::is_regular_file(dir / "config" / "ads.json", ec);
}

std::filesystem::path findContentRoot() {
  // This folder is taken without the holdsContent check, so a wrong one shows up as missing files
  // under it; a variable set to nothing counts as unset.
  if (const char* env = std::getenv("GEARBOLT_CONTENT_DIR"); env && *env) return env;
  if (const auto exe = executableDir(); !exe.empty()) {
    const auto installed = exe.parent_path() / "share" / "gearbolt" / "content";
    if (holdsContent(installed)) return installed.lexically_normal();
  }
  return GB_SOURCE_CONTENT_DIR;
}

}  // namespace

std::filesystem::path executableDir() {
  std::error_code ec;
  const auto exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : exe.parent_path();
}

const std::filesystem::path& contentRoot() {
  // The search runs on the first call only, so changing the environment variable later has no
  // effect, and the returned reference stays good until static destruction.
  static const std::filesystem::path root = findContentRoot();
  return root;
}

std::filesystem::path contentFile(std::string_view relative) { return contentRoot() / relative; }

}  // namespace eng
