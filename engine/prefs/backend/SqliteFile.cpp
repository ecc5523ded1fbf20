#include "engine/prefs/backend/SqliteFile.h"

#include <sqlite3.h>
#include <unistd.h>

#include <chrono>

#include "engine/core/Log.h"

namespace eng::sqlitefile {
namespace {

namespace fs = std::filesystem;

// How long a write waits for another process holding the write lock.
constexpr int kBusyTimeoutMs = 250;
// The largest string or blob a file may hold; anything larger is not ours.
constexpr int kMaxValueBytes = 16 << 20;

fs::path withSuffix(fs::path path, std::string_view suffix) {
  path += suffix;
  return path;
}

}  // namespace

bool isDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

bool isLocationOrTransient(int rc) {
  switch (rc & 0xff) {
    case SQLITE_READONLY:
    case SQLITE_CANTOPEN:
    case SQLITE_IOERR:
    case SQLITE_FULL:
    case SQLITE_PERM:
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
    case SQLITE_NOMEM:
    case SQLITE_INTERRUPT:
      return true;
    default:
      return false;
  }
}

OpenResult classifySetupFailure(int rc) {
  return isLocationOrTransient(rc) ? OpenResult::Failed : OpenResult::Damaged;
}

std::string describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (int err = db ? sqlite3_system_errno(db) : 0; err != 0)
    text += " (" + std::error_code(err, std::generic_category()).message() + ")";
  return text;
}

void logLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  Log::write(text);
}

int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  if (!stmt) return SQLITE_MISUSE;
  return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(), SQLITE_STATIC,
                             SQLITE_UTF8);
}

ResetOnExit::~ResetOnExit() {
  if (!stmt_) return;
  sqlite3_reset(stmt_);
  sqlite3_clear_bindings(stmt_);
}

OpenResult openChecked(const fs::path& file, sqlite3*& db, std::string& problem) {
  std::error_code statError;
  const fs::file_status status = fs::status(file, statError);
  const bool existed = fs::exists(status);
  if (existed && !fs::is_regular_file(status)) {
    // Never opened: a directory cannot be a database, and reading a pipe or a device may block.
    problem = fs::is_directory(status) ? "it is a directory" : "it is not a regular file";
    return OpenResult::Damaged;
  }
  std::error_code ignored;  // a missing directory shows up as the open failing
  if (!existed && file.has_parent_path()) fs::create_directories(file.parent_path(), ignored);

  int rc = sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    problem = describe(db, rc);
    return existed ? OpenResult::Damaged : OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db, 1);
  sqlite3_busy_timeout(db, kBusyTimeoutMs);
  // The file's schema may come from anyone: no functions with side effects in it, no writes to it.
  sqlite3_db_config(db, SQLITE_DBCONFIG_TRUSTED_SCHEMA, 0, nullptr);
  sqlite3_db_config(db, SQLITE_DBCONFIG_DEFENSIVE, 1, nullptr);
  sqlite3_limit(db, SQLITE_LIMIT_LENGTH, kMaxValueBytes);

  std::string verdict;
  sqlite3_stmt* check = nullptr;
  // The full check: the quick one skips the order of rows in their b-tree, and a file with rows out
  // of key order passes it while every later write lands where no read finds it.
  rc = sqlite3_prepare_v2(db, "PRAGMA integrity_check(1)", -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(check, 0);
    verdict = text ? reinterpret_cast<const char*>(text) : "";
    rc = SQLITE_OK;
  } else {
    problem = describe(db, rc);
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_OK) {
    // Only a failure that passes says nothing about the file; any other means it cannot be read.
    const int primary = rc & 0xff;
    const bool passes = primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOMEM ||
                        primary == SQLITE_INTERRUPT;
    return passes ? OpenResult::Failed : OpenResult::Damaged;
  }
  if (verdict != "ok") {
    problem = "integrity check: " + verdict;
    return OpenResult::Damaged;
  }
  if (sqlite3_db_readonly(db, "main") == 1) {
    // A file this process may write, read-only only by what its header says, is not ours.
    const bool writable = ::access(file.c_str(), W_OK) == 0;
    problem = writable ? "its header marks it read-only" : "the file is read-only";
    return writable ? OpenResult::Damaged : OpenResult::Failed;
  }
  return OpenResult::Ok;
}

fs::path moveAside(const fs::path& file, std::error_code& ec) {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  fs::path base = withSuffix(
      file, ".damaged-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
  fs::path aside = base;
  auto taken = [&](const fs::path& p) {
    std::error_code ignored;
    return fs::exists(p, ignored) || fs::exists(withSuffix(p, "-wal"), ignored) ||
           fs::exists(withSuffix(p, "-shm"), ignored);
  };
  for (int n = 2; taken(aside); ++n) aside = withSuffix(base, "-" + std::to_string(n));

  fs::rename(file, aside, ec);
  if (ec) return {};
  for (const char* sidecar : {"-wal", "-shm"}) {
    fs::path from = withSuffix(file, sidecar);
    std::error_code missing;
    if (!fs::exists(from, missing)) continue;
    fs::rename(from, withSuffix(aside, sidecar), ec);
    if (ec) fs::remove(from, ec);
    if (ec) return {};
  }
  return aside;
}

bool openRecovering(const fs::path& file, sqlite3*& db, const RecoveryTexts& texts,
                    const std::function<OpenResult(std::string& problem)>& open,
                    const std::function<void()>& close, std::string* fallback) {
  std::string problem;
  OpenResult result = open(problem);
  if (result == OpenResult::Ok) return true;

  std::string reason = problem;
  if (result == OpenResult::Damaged) {
    // Closing must not checkpoint or delete the WAL: the damaged set is moved aside as found.
    if (db) sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    close();
    std::error_code ec;
    fs::path aside = moveAside(file, ec);
    if (aside.empty()) {
      reason = "it is damaged (" + problem + ") and could not be moved aside: " + ec.message();
    } else if (open(problem) == OpenResult::Ok) {
      logLine(texts.tag + ": " + file.string() + " is damaged (" + reason + "); moved it to " +
              aside.string() + " and started " + texts.fresh);
      return true;
    } else {
      reason = "it was damaged (" + reason + ") and moved to " + aside.string() +
               ", then a fresh one could not be created: " + problem;
    }
  }
  close();
  std::string line = texts.tag + ": cannot use " + file.string() + " (" + reason + "); " + texts.fallback;
  for (char& c : line)
    if (c == '\n' || c == '\r') c = ' ';
  logLine(line);
  if (fallback) *fallback = std::move(line);
  return false;
}

}  // namespace eng::sqlitefile
