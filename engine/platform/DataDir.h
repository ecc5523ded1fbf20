#pragma once
// The data directory: where a run keeps what must outlive it (stored progress, the analytics
// queue and log, the remote-config cache).
#include <filesystem>
#include <string>

namespace eng {

// Creates dir (with its parents) when missing and checks that a file can be written in it, by
// writing and removing a small one. Empty when it can; else why not ("Permission denied",
// "Read-only file system", "No such file or directory").
std::string dataDirProblem(const std::filesystem::path& dir);

}  // namespace eng
