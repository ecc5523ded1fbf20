/*
 * Copies the game's log lines into a rotating file through spdlog. Opening builds the logger first
 * and registers the log sink only once the file is open, so a failure leaves nothing attached.
 */
#include "engine/platform/LogFile.h"

#include <spdlog/logger.h>
#include <spdlog/sinks/rotating_file_sink.h>

#include "engine/core/Log.h"

namespace eng {

struct LogFile::Impl {
  std::shared_ptr<spdlog::logger> logger;
};

std::unique_ptr<LogFile> LogFile::open(const std::filesystem::path& dataDir, std::string& error) {
  const auto path = dataDir / "gearbolt.log";
  auto impl = std::make_unique<Impl>();
  try {
    auto sink = std::make_shared<spdlog::sinks::rotating_file_sink_mt>(path.string(), kMaxBytes, kMaxFiles);
    impl->logger = std::make_shared<spdlog::logger>("gearbolt", std::move(sink));
    impl->logger->set_pattern("[%Y-%m-%d %H:%M:%S.%e] [%l] %v");
    impl->logger->set_level(spdlog::level::info);
    // Info lines may wait in the buffer until a warning, an error or flush() pushes them out.
    impl->logger->flush_on(spdlog::level::warn);
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  return std::unique_ptr<LogFile>(new LogFile(path, std::move(impl)));
}

LogFile::LogFile(std::filesystem::path path, std::unique_ptr<Impl> impl)
    : path_(std::move(path)), impl_(std::move(impl)) {
  // The sink holds its own share of the logger, so it does not reach through this object.
  sink_ = Log::addLevelSink([logger = impl_->logger](LogLevel level, std::string_view line) {
    const auto l = level == LogLevel::Error     ? spdlog::level::err
                   : level == LogLevel::Warning ? spdlog::level::warn
                                                : spdlog::level::info;
    try {
      // Passing the line as an argument keeps braces in it from being parsed as a format.
      logger->log(l, "{}", line);
    } catch (...) {
      // A full disk must not take the game down; the line is lost from the file only.
    }
  });
}

LogFile::~LogFile() {
  // Detach before flushing, so that lines sent during shutdown do not land behind the final flush.
  Log::removeSink(sink_);
  flush();
}

void LogFile::flush() {
  try {
    impl_->logger->flush();
  } catch (...) {
  }
}

}  // namespace eng
