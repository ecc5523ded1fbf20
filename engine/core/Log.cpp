/*
 * Passes each line to a process-wide list of sinks under one mutex, so lines from several threads
 * reach the sinks one at a time. LogCapture is such a sink, with a second mutex for its stored
 * lines. A write takes the list's mutex and then the capture's, while the capture's readers take
 * only its own, so the two cannot deadlock.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <utility>

namespace eng {
namespace {

struct SinkList {
  std::mutex mutex;
  std::vector<std::pair<int, Log::LevelSink>> sinks;
  int nextId = 1;
};

SinkList& sinkList() {
  // Built on first use, so a static initializer elsewhere may already log.
  static SinkList list;
  return list;
}

}  // namespace

void Log::write(LogLevel level, std::string_view line) {
  SinkList& list = sinkList();
  std::lock_guard lock(list.mutex);
  if (list.sinks.empty()) {
    std::fprintf(stderr, "%.*s\n", static_cast<int>(line.size()), line.data());
    return;
  }
  for (auto& [id, sink] : list.sinks) sink(level, line);
}

int Log::addSink(Sink sink) {
  return addLevelSink([sink = std::move(sink)](LogLevel, std::string_view line) { sink(line); });
}

int Log::addLevelSink(LevelSink sink) {
  SinkList& list = sinkList();
  std::lock_guard lock(list.mutex);
  int id = list.nextId++;
  list.sinks.emplace_back(id, std::move(sink));
  return id;
}

void Log::removeSink(int id) {
  SinkList& list = sinkList();
  std::lock_guard lock(list.mutex);
  std::erase_if(list.sinks, [id](const auto& entry) { return entry.first == id; });
}

LogCapture::LogCapture() {
  sink_ = Log::addSink([this](std::string_view line) {
    std::lock_guard lock(mutex_);
    lines_.emplace_back(line);
  });
}

// removeSink() waits for a write in progress, so no sink call touches the lines once they are
// being destroyed.
LogCapture::~LogCapture() { Log::removeSink(sink_); }

std::vector<std::string> LogCapture::lines() const {
  std::lock_guard lock(mutex_);
  return lines_;
}

bool LogCapture::contains(std::string_view text) const {
  std::lock_guard lock(mutex_);
  for (const auto& line : lines_)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

void LogCapture::clear() {
  std::lock_guard lock(mutex_);
  lines_.clear();
}

}  // namespace eng
