/*
 * Reads and writes typed preferences through prepared statements on one SQLite connection, to a
 * file or to a database in memory. The constructor chooses between the two, and both paths end in
 * the same table and statements, so the calls after it need not know which is in use. Getters go
 * through select and copy the column out before the statement is reset; setters bind a row and
 * leave running and logging it to execute. The statements are reused from call to call, so each
 * use has to end in a reset before the next one binds.
 */
#include "engine/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <utility>

#include "engine/prefs/SqliteFile.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using namespace sqlitefile;

// The value column has no declared type, so SQLite stores integers and text as bound, without
// converting them. The primary key on key is what the upsert's conflict clause relies on.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "  key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;";

// Names a call in a log line; very long keys are shortened.
std::string call(const char* op, std::string_view key) {
  // A key of 80 bytes is shown whole; one of 81 shows its first 80 and three dots.
  constexpr std::size_t kMaxShown = 80;
  std::string shown(key.substr(0, kMaxShown));
  if (key.size() > kMaxShown) shown += "...";
  return std::string(op) + "(\"" + shown + "\")";
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty() || file_ == ":memory:") {
    openMemory();
    return;
  }
  // openFile and close are handed over as callbacks, so an attempt to open can be undone and made
  // again. A false result means that no file is in use, and the store moves to memory.
  static const RecoveryTexts kTexts{"prefs", "an empty store",
                                    "preferences are kept in memory for this run"};
  persistent_ = openRecovering(
      file_, db_, kTexts, [this](std::string& problem) { return openFile(problem); },
      [this] { close(); });
  if (!persistent_) openMemory();
}

PreferenceStore::~PreferenceStore() { close(); }

// Damaged and Failed are kept apart for the caller: the first says the content cannot be used, the
// second that opening went wrong for another reason.
sqlitefile::OpenResult PreferenceStore::openFile(std::string& problem) {
  if (OpenResult result = openChecked(file_, db_, problem); result != OpenResult::Ok) return result;

  // The statements are prepared before the journal mode changes, so that a healthy database
  // whose prefs table has another layout is moved aside exactly as it was.
  int rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
  // CREATE TABLE IF NOT EXISTS accepts an existing prefs table of any layout, so a wrong one shows
  // only here, when a statement names a column it lacks.
  if (rc == SQLITE_OK) {
    rc = prepareStatements();
    // The low byte of an extended result code is its primary code: 257 & 0xff is 1, SQLITE_ERROR.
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
  // The steps run in order and stop at the first failure, since the statements can only be
  // prepared once the table exists.
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr) != SQLITE_OK ||
      prepareStatements() != SQLITE_OK) {
    logLine("prefs: cannot create an in-memory store either (" + describe(db_, SQLITE_NOMEM) +
            "); every read returns its default");
    // SQLite may hand out a connection even when opening fails, so it is released here. The null
    // statements left behind make reads return defaults and writes do nothing.
    close();
  }
}

// Returns the first error and leaves the remaining statements null, which close accepts. The
// lookup matches on type as well as key, so a value of another type is simply not found.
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

// Statements are finalized before their connection is closed. Both SQLite calls accept null and
// the pointers are cleared, so close may run after a partial open or twice.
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

// On true the statement stands on the found row, and the caller reads column 0 before its
// ResetOnExit ends. SQLITE_DONE is an ordinary miss and is not logged; other codes are logged and
// also end in the default.
bool PreferenceStore::select(std::string_view key, ValueType type, const char* op) const {
  if (!select_) return false;
  int rc = bindText(select_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(select_, 2, static_cast<int>(type));
  if (rc == SQLITE_OK) rc = sqlite3_step(select_);
  if (rc == SQLITE_ROW) return true;
  if (rc != SQLITE_DONE) logFailure(call(op, key), rc);
  return false;
}

// Binds the two parameters shared by the setters; each setter adds the third, and only if these
// succeeded.
int PreferenceStore::bindEntry(std::string_view key, ValueType type) {
  int rc = bindText(upsert_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, static_cast<int>(type));
  return rc;
}

// Takes the result of binding so that bind and step errors are logged in one place. After a failed
// bind the statement is not run, and the stored row stays as it was.
void PreferenceStore::execute(sqlite3_stmt* stmt, int bindResult, const char* op,
                              std::string_view key) {
  // Checked before bindResult, because binding to a null statement reports an error that would
  // otherwise be logged on every write.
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
  // Undoes setFloat: the stored integer is the float's bit pattern, so 1065353216 reads back as
  // 1.0.
  return std::bit_cast<float>(static_cast<std::uint32_t>(sqlite3_column_int64(select_, 0)));
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
  ResetOnExit reset(select_);
  if (!select(key, ValueType::String, "getString")) return std::string(defaultValue);
  // The text is fetched before its length, as SQLite advises, since fetching may convert the
  // value. Using the byte count keeps zero bytes inside the string.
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
  // Bound as 64 bits because the pattern is unsigned: -0.0 is 2147483648, which does not fit a
  // signed 32-bit int.
  if (rc == SQLITE_OK) rc = sqlite3_bind_int64(upsert_, 3, std::bit_cast<std::uint32_t>(value));
  execute(upsert_, rc, "setFloat", key);
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
  int rc = bindEntry(key, ValueType::String);
  if (rc == SQLITE_OK) rc = bindText(upsert_, 3, value);
  execute(upsert_, rc, "setString", key);
}

// Ignores the type, so it can be true for a key whose typed read returns the default.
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
  // Deleting an absent key also ends in SQLITE_DONE, so it passes without a log line.
  execute(delete_, bindText(delete_, 1, key), "deleteKey", key);
}

void PreferenceStore::deleteAll() {
  // Steps the statement itself rather than through execute, which would put a key into the log
  // text.
  if (!deleteAll_) return;
  ResetOnExit reset(deleteAll_);
  if (int rc = sqlite3_step(deleteAll_); rc != SQLITE_DONE) logFailure("deleteAll()", rc);
}

void PreferenceStore::flush() {
  if (!db_) return;
  // TRUNCATE copies the whole write-ahead log into the database file and then cuts the log to zero
  // length. If another connection is in the way, the call can return SQLITE_BUSY, which is logged.
  // A memory database has no such log and returns SQLITE_OK.
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  if (rc != SQLITE_OK) logFailure("flush()", rc);
}

}  // namespace eng
