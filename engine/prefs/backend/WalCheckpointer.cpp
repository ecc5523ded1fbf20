#include "engine/prefs/backend/WalCheckpointer.h"

#include <fcntl.h>
#include <sched.h>
#include <sqlite3.h>
#include <unistd.h>

#include <string_view>
#include <utility>

#include "engine/prefs/backend/SqliteFile.h"

namespace eng::sqlitefile {

WalCheckpointer::WalCheckpointer(const std::filesystem::path& file, std::string tag, std::string& problem)
    : log_(file.string() + "-wal"), tag_(std::move(tag)) {
  int rc = sqlite3_open_v2(file.c_str(), &db_, SQLITE_OPEN_READWRITE, nullptr);
  if (rc == SQLITE_OK) {
    sqlite3_extended_result_codes(db_, 1);
    // A connection learns the journal mode when it first reads; until then it checkpoints nothing.
    sqlite3_stmt* mode = nullptr;
    rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode", -1, &mode, nullptr);
    if (rc == SQLITE_OK) rc = sqlite3_step(mode);
    const unsigned char* name = rc == SQLITE_ROW ? sqlite3_column_text(mode, 0) : nullptr;
    if (rc == SQLITE_ROW) {
      rc = name && std::string_view(reinterpret_cast<const char*>(name)) == "wal" ? SQLITE_OK : SQLITE_ERROR;
      if (rc != SQLITE_OK) problem = "the file is not in WAL mode";
    } else {
      problem = describe(db_, rc);
    }
    sqlite3_finalize(mode);
  } else {
    problem = describe(db_, rc);
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    if (problem.empty()) problem = describe(db_, rc);
    sqlite3_close_v2(db_);
    db_ = nullptr;
    return;
  }
  thread_ = std::thread([this] { run(); });
}

WalCheckpointer::~WalCheckpointer() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
  }
  if (logFd_ >= 0) ::close(logFd_);
  // Never the last connection to the file, so closing it runs no checkpoint of its own.
  sqlite3_close_v2(db_);
}

void WalCheckpointer::attach(sqlite3* writer, int pages) {
  pages_ = pages;
  sqlite3_wal_autocheckpoint(writer, 0);
  sqlite3_exec(writer, "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
  sqlite3_wal_hook(writer, &WalCheckpointer::onCommit, this);
}

void WalCheckpointer::detach(sqlite3* writer) {
  if (!writer) return;
  sqlite3_wal_hook(writer, nullptr, nullptr);
  sqlite3_exec(writer, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
}

int WalCheckpointer::onCommit(void* self, sqlite3*, const char*, int pages) {
  auto& c = *static_cast<WalCheckpointer*>(self);
  // The log started over (or this is the first commit seen): its new header is not synced yet.
  const bool startedOver = pages < c.lastPages_ || c.lastPages_ == 0;
  c.lastPages_ = pages;
  if (startedOver) c.lastRequestAt_ = 0;
  if (pages - c.lastRequestAt_ >= c.pages_) {
    c.lastRequestAt_ = pages;
    c.wake(true);
  } else if (startedOver) {
    c.wake(false);
  }
  return SQLITE_OK;
}

void WalCheckpointer::request() { wake(true); }

void WalCheckpointer::wake(bool checkpoint) {
  {
    std::lock_guard lock(mutex_);
    ++requested_;
    checkpointWanted_ = checkpointWanted_ || checkpoint;
  }
  wake_.notify_one();
}

void WalCheckpointer::waitIdle() {
  std::unique_lock lock(mutex_);
  const std::uint64_t upTo = requested_;
  served_.wait(lock, [&] { return done_ >= upTo || stop_; });
}

std::int64_t WalCheckpointer::checkpoints() const {
  std::lock_guard lock(mutex_);
  return checkpoints_;
}

void WalCheckpointer::run() {
  // Disfavoured at wake-up, so that a request never takes the processor from the writer.
  sched_param batch{};
  sched_setscheduler(0, SCHED_BATCH, &batch);

  std::unique_lock lock(mutex_);
  while (true) {
    wake_.wait(lock, [&] { return stop_ || requested_ > done_; });
    if (stop_) break;
    const std::uint64_t upTo = requested_;
    const bool checkpoint = std::exchange(checkpointWanted_, false);
    lock.unlock();
    if (checkpoint) {
      // Passive: copies what no reader still needs and never waits for the writer. Busy means
      // another checkpoint (a flush) is running; the next request tries again.
      const int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_PASSIVE, nullptr, nullptr);
      if (rc != SQLITE_OK && (rc & 0xff) != SQLITE_BUSY)
        logLine(tag_ + ": a background checkpoint failed: " + describe(db_, rc) + " [" + std::to_string(rc) +
                "]");
    } else {
      if (logFd_ < 0) logFd_ = ::open(log_.c_str(), O_RDONLY | O_CLOEXEC);
      if (logFd_ >= 0) ::fdatasync(logFd_);
    }
    lock.lock();
    done_ = upTo;
    if (checkpoint) ++checkpoints_;
    served_.notify_all();
  }
  served_.notify_all();
}

}  // namespace eng::sqlitefile
