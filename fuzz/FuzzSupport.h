#pragma once
// What the fuzz targets share: quiet logs, a scratch folder, a runtime for readers that need one.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace eng {
class Runtime;
}

namespace fuzz {

// Once per process: log lines go nowhere (the readers log every fault they meet, and printing
// them would slow the fuzzer down to a crawl). With GB_FUZZ_LOG set in
// the environment they print, to look into a finding.
void quietLogs();

// A folder of this process for files the target writes (in /dev/shm where it exists), emptied by
// each call and removed at exit.
const std::filesystem::path& freshScratchDir();

// Writes bytes to file (replacing it).
void writeFile(const std::filesystem::path& file, std::string_view bytes);

// A runtime with the engine's systems and no data directory, made on first use.
eng::Runtime& runtime();

inline std::string_view text(const uint8_t* data, size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// Stops the process as a finding when a property of the reader does not hold.
[[noreturn]] void fail(const std::string& what);

}  // namespace fuzz
