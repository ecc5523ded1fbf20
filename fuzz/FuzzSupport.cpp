/*
 * Helpers whose one-time setup sits in function-local statics: the first call does the work, later
 * inputs in the same process reuse it, and no order is needed between the functions. The scratch
 * folder differs in part, since its path is fixed once but its contents are wiped on each call.
 */
#include "fuzz/FuzzSupport.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>

#include "engine/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace fuzz {

void quietLogs() {
  static const bool done = [] {
    if (std::getenv("GB_FUZZ_LOG")) return true;  // to look into a finding
    eng::Log::addSink([](std::string_view) {});
    return true;
  }();
  (void)done;
}

const std::filesystem::path& freshScratchDir() {
  static const std::filesystem::path dir = [] {
    // In memory where there is a tmpfs: the stores flush every write to disk.
    std::error_code ec;
    const char* tmp = std::getenv("TMPDIR");
    const std::filesystem::path base = std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm"
                                       : tmp && *tmp                                 ? tmp
                                                                                     : "/tmp";
    // The pid keeps parallel processes out of each other's files: process 4242 gets
    // gearbolt-fuzz-4242 under the base.
    return base / ("gearbolt-fuzz-" + std::to_string(::getpid()));
  }();
  // Registered after dir is built: exit work runs in reverse order, so the handler can still read
  // dir before it is destroyed.
  static const bool cleanup = [] {
    std::atexit([] {
      std::error_code ec;
      std::filesystem::remove_all(dir, ec);
    });
    return true;
  }();
  (void)cleanup;
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir, ec);
  return dir;
}

void writeFile(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

eng::Runtime& runtime() {
  static std::unique_ptr<eng::Runtime> rt = [] {
    eng::RuntimeOptions options;
    return eng::makeRuntime(std::move(options));
  }();
  return *rt;
}

void fail(const std::string& what) {
  std::fprintf(stderr, "fuzz property failed: %s\n", what.c_str());
  std::abort();
}

}  // namespace fuzz
