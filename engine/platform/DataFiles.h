#pragma once
// Where the game's read-only data files (configurations, simulated devices) live.
//
// Looked up once per process, in this order: the folder named by GEARBOLT_CONTENT_DIR; the
// installed layout beside the executable (<prefix>/bin/gearbolt → <prefix>/share/gearbolt/content);
// the source tree the binary was built from (a build-tree run). An installed game therefore runs
// from any working directory and never depends on the source tree.
#include <filesystem>
#include <string_view>

namespace eng {

// The folder the data files are read from (the first of the places above that holds the shipped
// configurations; the source tree's when none does, so a missing file is reported under it).
const std::filesystem::path& contentRoot();

// contentRoot() / relative.
std::filesystem::path contentFile(std::string_view relative);

// The folder holding the running executable (empty when the system does not say).
std::filesystem::path executableDir();

}  // namespace eng
