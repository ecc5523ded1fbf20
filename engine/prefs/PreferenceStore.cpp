#include "engine/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <system_error>
#include <utility>

#include "engine/core/Log.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// WAL with synchronous=NORMAL: a commit is in the WAL (and so in the OS) before the call returns,
// which survives a killed process; the WAL is synced at checkpoints.
constexpr const char* kJournal = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";
// How long a write waits for another process holding the write lock.
constexpr int kBusyTimeoutMs = 250;
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "  key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;";

bool isDamage(int rc) {
  int primary = rc & 0xff;
  return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

std::string describe(sqlite3* db, int rc) {
  std::string text = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
  if (int err = db ? sqlite3_system_errno(db) : 0; err != 0)
    text += " (" + std::error_code(err, std::generic_category()).message() + ")";
  return text;
}

// Binds the exact bytes of `text` for the duration of one call; an empty view never becomes NULL.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text) {
  if (!stmt) return SQLITE_MISUSE;
  return sqlite3_bind_text64(stmt, index, text.empty() ? "" : text.data(), text.size(),
                             SQLITE_STATIC, SQLITE_UTF8);
}

// Names a call in a log line; very long keys are shortened.
std::string call(const char* op, std::string_view key) {
  constexpr std::size_t kMaxShown = 80;
  std::string shown(key.substr(0, kMaxShown));
  if (key.size() > kMaxShown) shown += "...";
  return std::string(op) + "(\"" + shown + "\")";
}

// Writes `text` as exactly one log line, whatever line breaks the keys or SQLite's text hold.
void logLine(std::string text) {
  for (char& c : text)
    if (c == '\n' || c == '\r') c = ' ';
  Log::write(text);
}

// Leaves a kept statement ready for its next use, with no borrowed buffers bound.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~ResetOnExit() {
    if (!stmt_) return;
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
  }
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

fs::path withSuffix(fs::path path, std::string_view suffix) {
  path += suffix;
  return path;
}

// Renames `file` with its -wal/-shm to the first free "<file>.damaged-<unix time>[-n]". A sidecar
// that cannot be moved is deleted, so it can never be replayed onto the fresh store. Returns the
// new name of `file`, or an empty path with `ec` set.
fs::path moveAside(const fs::path& file, std::error_code& ec) {
  auto now = std::chrono::system_clock::now().time_since_epoch();
  fs::path base = withSuffix(
      file,
      ".damaged-" + std::to_string(std::chrono::duration_cast<std::chrono::seconds>(now).count()));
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

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty() || file_ == ":memory:") {
    openMemory();
    return;
  }
  std::string problem;
  OpenResult result = openFile(problem);
  if (result == OpenResult::Ok) {
    persistent_ = true;
    return;
  }

  std::string reason = problem;
  if (result == OpenResult::Damaged) {
    // Closing must not checkpoint or delete the WAL: the damaged set is moved aside as found.
    sqlite3_db_config(db_, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    close();
    std::error_code ec;
    fs::path aside = moveAside(file_, ec);
    if (aside.empty()) {
      reason = "it is damaged (" + problem + ") and could not be moved aside: " + ec.message();
    } else if (openFile(problem) == OpenResult::Ok) {
      persistent_ = true;
      logLine("prefs: " + file_.string() + " is damaged (" + reason + "); moved it to " +
              aside.string() + " and started an empty store");
      return;
    } else {
      reason = "it was damaged (" + reason + ") and moved to " + aside.string() +
               ", then a fresh store could not be created: " + problem;
    }
  }
  close();
  openMemory();
  logLine("prefs: cannot use " + file_.string() + " (" + reason +
          "); preferences are kept in memory for this run");
}

PreferenceStore::~PreferenceStore() { close(); }

PreferenceStore::OpenResult PreferenceStore::openFile(std::string& problem) {
  std::error_code ignored;  // a missing directory shows up as the open failing
  if (file_.has_parent_path()) fs::create_directories(file_.parent_path(), ignored);

  int rc =
      sqlite3_open_v2(file_.c_str(), &db_, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
  if (rc != SQLITE_OK) {
    problem = describe(db_, rc);
    return OpenResult::Failed;
  }
  sqlite3_extended_result_codes(db_, 1);
  sqlite3_busy_timeout(db_, kBusyTimeoutMs);
  if (sqlite3_db_readonly(db_, "main") == 1) {
    problem = "the file is read-only";
    return OpenResult::Failed;
  }

  std::string verdict;
  sqlite3_stmt* check = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA quick_check", -1, &check, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(check);
  if (rc == SQLITE_ROW) {
    const unsigned char* text = sqlite3_column_text(check, 0);
    verdict = text ? reinterpret_cast<const char*>(text) : "";
    rc = SQLITE_OK;
  } else {
    problem = describe(db_, rc);
  }
  sqlite3_finalize(check);
  if (rc != SQLITE_OK) return isDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
  if (verdict != "ok") {
    problem = "integrity check: " + verdict;
    return OpenResult::Damaged;
  }

  // The statements are prepared before the journal mode changes, so that a healthy database
  // whose prefs table has another layout is moved aside exactly as it was.
  rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) {
    rc = prepareStatements();
    if ((rc & 0xff) == SQLITE_ERROR) {
      problem = "unexpected table layout: " + describe(db_, rc);
      return OpenResult::Damaged;
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kJournal, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    problem = describe(db_, rc);
    return isDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
  }
  return OpenResult::Ok;
}

void PreferenceStore::openMemory() {
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
      prepareStatements() != SQLITE_OK) {
    logLine("prefs: cannot create an in-memory store either (" + describe(db_, SQLITE_NOMEM) +
            "); every read returns its default");
    close();
  }
}

int PreferenceStore::prepareStatements() {
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&select_, "SELECT value FROM prefs WHERE key = ?1 AND type = ?2"},
      {&has_, "SELECT 1 FROM prefs WHERE key = ?1"},
      {&upsert_,
       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
  };
  for (auto [stmt, sql] : statements) {
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

void PreferenceStore::close() {
  for (sqlite3_stmt** stmt : {&select_, &has_, &upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void PreferenceStore::logFailure(std::string_view what, int rc) const {
  std::string where = persistent_ ? file_.string() : "the in-memory store";
  logLine("prefs: " + std::string(what) + " failed on " + where + ": " + describe(db_, rc) + " [" +
          std::to_string(rc) + "]");
}

bool PreferenceStore::select(std::string_view key, ValueType type, const char* op) const {
  if (!select_) return false;
  int rc = bindText(select_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(select_, 2, static_cast<int>(type));
  if (rc == SQLITE_OK) rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) logFailure(call(op, key), rc);
  return false;
}

int PreferenceStore::bindEntry(std::string_view key, ValueType type) {
  int rc = bindText(upsert_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, static_cast<int>(type));
  return rc;
}

void PreferenceStore::execute(sqlite3_stmt* stmt, int bindResult, const char* op,
                              std::string_view key) {
  if (!stmt) return;
  ResetOnExit reset(stmt);
  int rc = bindResult == SQLITE_OK ? sqlite3_step(stmt) : bindResult;
  if (rc != SQLITE_DONE) logFailure(call(op, key), rc);
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
  ResetOnExit reset(select_);
  return select(key, ValueType::Int, "getInt") ? sqlite3_column_int(select_, 0) : defaultValue;
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
  ResetOnExit reset(select_);
  if (!select(key, ValueType::Float, "getFloat")) return defaultValue;
  return std::bit_cast<float>(static_cast<std::uint32_t>(sqlite3_column_int64(select_, 0)));
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
  ResetOnExit reset(select_);
  if (!select(key, ValueType::String, "getString")) return std::string(defaultValue);
  const unsigned char* text = sqlite3_column_text(select_, 0);
  if (!text) return {};
  return std::string(reinterpret_cast<const char*>(text),
                     static_cast<std::size_t>(sqlite3_column_bytes(select_, 0)));
}

void PreferenceStore::setInt(std::string_view key, int value) {
  int rc = bindEntry(key, ValueType::Int);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 3, value);
  execute(upsert_, rc, "setInt", key);
}

void PreferenceStore::setFloat(std::string_view key, float value) {
  int rc = bindEntry(key, ValueType::Float);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int64(upsert_, 3, std::bit_cast<std::uint32_t>(value));
  execute(upsert_, rc, "setFloat", key);
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
  int rc = bindEntry(key, ValueType::String);
  if (rc == SQLITE_OK) rc = bindText(upsert_, 3, value);
  execute(upsert_, rc, "setString", key);
}

bool PreferenceStore::hasKey(std::string_view key) const {
  if (!has_) return false;
  ResetOnExit reset(has_);
  int rc = bindText(has_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_step(has_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) logFailure(call("hasKey", key), rc);
  return false;
}

void PreferenceStore::deleteKey(std::string_view key) {
  execute(delete_, bindText(delete_, 1, key), "deleteKey", key);
}

void PreferenceStore::deleteAll() {
  if (!deleteAll_) return;
  ResetOnExit reset(deleteAll_);
  if (int rc = sqlite3_step(deleteAll_); rc != SQLITE_DONE) logFailure("deleteAll()", rc);
}

void PreferenceStore::flush() {
  if (!db_) return;
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) logFailure("flush()", rc);
}

}  // namespace eng
