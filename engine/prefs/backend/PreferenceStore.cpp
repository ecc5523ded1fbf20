/*
 * Serves typed preferences from an in-memory cache backed by a SQLite table. Opening the file
 * loads every row into cache_, and reads then touch only the cache. A write goes to the table
 * first and reaches the cache once SQLite has accepted it, so a failed write leaves the old value
 * visible. Without a usable file, persistent_ is false and the same calls work on the cache alone.
 * The write-ahead log is carried into the main file by a background checkpointer when one could be
 * started, and by flush on request.
 */
#include "engine/prefs/PreferenceStore.h"

#include <sqlite3.h>

#include <bit>
#include <cstdint>
#include <utility>

#include "engine/prefs/backend/SqliteFile.h"
#include "engine/prefs/backend/WalCheckpointer.h"

namespace eng {
namespace {

namespace fs = std::filesystem;
using namespace sqlitefile;

// The value column has no declared type, so SQLite converts nothing: integers and text stay as
// they were bound, and the type column tells how to read them.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs("
    "  key TEXT PRIMARY KEY NOT NULL, type INTEGER NOT NULL, value NOT NULL) WITHOUT ROWID;";

// Log frames the writer adds between two requests for a background checkpoint (SQLite's own
// automatic checkpoint runs at this size).
constexpr int kCheckpointPages = 1000;

// Names a call in a log line; very long keys are shortened.
std::string call(const char* op, std::string_view key) {
  constexpr std::size_t kMaxShown = 80;
  std::string shown(key.substr(0, kMaxShown));
  if (key.size() > kMaxShown) shown += "...";
  return std::string(op) + "(\"" + shown + "\")";
}

}  // namespace

PreferenceStore::PreferenceStore(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty() || file_ == ":memory:") return;
  static const RecoveryTexts kTexts{"prefs", "an empty store", "preferences are kept in memory for this run"};
  persistent_ = openRecovering(
      file_, db_, kTexts, [this](std::string& problem) { return openFile(problem); }, [this] { close(); },
      &warning_);
  if (!persistent_) {
    // The open may have failed after loadCache had filled the cache, for instance when the log
    // could not be created; the memory store still starts empty.
    cache_.clear();
    return;
  }
  // Started once the file is in use, so that nothing of a damaged file is ever checkpointed.
  std::string problem;
  checkpointer_ = std::make_unique<WalCheckpointer>(file_, "prefs", problem);
  if (checkpointer_->active()) {
    checkpointer_->attach(db_, kCheckpointPages);
  } else {
    checkpointer_.reset();  // SQLite's automatic checkpoints stay on
    logLine("prefs: no background checkpoints for " + file_.string() + " (" + problem +
            "); writes checkpoint the log themselves");
  }
}

PreferenceStore::~PreferenceStore() { close(); }

sqlitefile::OpenResult PreferenceStore::openFile(std::string& problem) {
  // This can run twice, the second time on a fresh file, and must not carry over rows read from
  // the damaged one.
  cache_.clear();
  if (OpenResult result = openChecked(file_, db_, problem); result != OpenResult::Ok) return result;

  // Everything is read before the journal mode changes, so that a database that is not ours
  // (another table layout, say) is moved aside exactly as it was.
  int rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
  if (rc == SQLITE_OK) rc = prepareStatements();
  if (rc != SQLITE_OK) {
    // Codes about the location or a passing condition give Failed and leave the file in place.
    // Others, such as SQLITE_ERROR for a missing column, give Damaged, which has the file moved
    // aside.
    const OpenResult result = classifySetupFailure(rc);
    problem = (result == OpenResult::Damaged ? "unexpected table layout: " : "") + describe(db_, rc);
    return result;
  }
  if (rc = loadCache(); rc != SQLITE_OK) {
    const OpenResult result = classifySetupFailure(rc);
    problem = "cannot read the stored values: " + describe(db_, rc);
    return result;
  }
  sqlite3_stmt* journal = nullptr;
  rc = sqlite3_prepare_v2(db_, "PRAGMA journal_mode=WAL", -1, &journal, nullptr);
  bool wal = false;
  if (rc == SQLITE_OK) rc = sqlite3_step(journal);
  if (rc == SQLITE_ROW) {
    const unsigned char* mode = sqlite3_column_text(journal, 0);
    wal = mode && std::string_view(reinterpret_cast<const char*>(mode)) == "wal";
    rc = SQLITE_OK;
  }
  sqlite3_finalize(journal);
  if (rc == SQLITE_OK && !wal) {
    // SQLite keeps the old mode when it cannot create the log beside the file.
    problem = "cannot create its write-ahead log";
    return OpenResult::Failed;
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    problem = describe(db_, rc);
    return classifySetupFailure(rc);
  }
  return OpenResult::Ok;
}

int PreferenceStore::prepareStatements() {
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&upsert_,
       "INSERT INTO prefs(key, type, value) VALUES(?1, ?2, ?3) "
       "ON CONFLICT(key) DO UPDATE SET type = excluded.type, value = excluded.value"},
      {&delete_, "DELETE FROM prefs WHERE key = ?1"},
      {&deleteAll_, "DELETE FROM prefs"},
  };
  // The addresses of the members are listed, so each prepared statement lands in its own field.
  // After an early return the later ones stay null, and close copes with that.
  for (auto [stmt, sql] : statements) {
    int rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  return SQLITE_OK;
}

int PreferenceStore::loadCache() {
  sqlite3_stmt* all = nullptr;
  int rc = sqlite3_prepare_v2(db_, "SELECT key, type, value FROM prefs", -1, &all, nullptr);
  // rc holds SQLITE_OK at the top of each round, so a failed prepare skips the loop, and
  // SQLITE_DONE or an error from the step ends it.
  while (rc == SQLITE_OK && (rc = sqlite3_step(all)) == SQLITE_ROW) {
    rc = SQLITE_OK;
    const auto* key = reinterpret_cast<const char*>(sqlite3_column_text(all, 0));
    if (!key) continue;  // not a row this store wrote
    Value value;
    value.type = sqlite3_column_int(all, 1);
    switch (value.type) {
      case static_cast<int>(ValueType::Int):
        value.bits = static_cast<std::uint32_t>(sqlite3_column_int(all, 2));
        break;
      case static_cast<int>(ValueType::Float):
        // Float bits are read through 64 bits because patterns with the sign bit set exceed a
        // signed 32-bit integer: -2.0f is 0xC0000000, stored as 3221225472.
        value.bits = static_cast<std::uint32_t>(sqlite3_column_int64(all, 2));
        break;
      case static_cast<int>(ValueType::String): {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(all, 2));
        if (text) value.text.assign(text, static_cast<std::size_t>(sqlite3_column_bytes(all, 2)));
        break;
      }
      // A row with an unknown type number is kept without its value: hasKey reports it, while the
      // typed getters return their default.
      default:
        break;
    }
    cache_.insert_or_assign(std::string(key, static_cast<std::size_t>(sqlite3_column_bytes(all, 0))),
                            std::move(value));
  }
  sqlite3_finalize(all);
  return rc == SQLITE_DONE ? SQLITE_OK : rc;
}

// Serves the destructor and a failed open alike. During an open there is no checkpointer yet, and
// null statements or a null connection are accepted by SQLite.
void PreferenceStore::close() {
  if (checkpointer_) checkpointer_->detach(db_);  // the closing checkpoint syncs again
  checkpointer_.reset();                          // before the connection it works for
  for (sqlite3_stmt** stmt : {&upsert_, &delete_, &deleteAll_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
}

void PreferenceStore::logFailure(std::string_view what, int rc) const {
  logLine("prefs: " + std::string(what) + " failed on " + file_.string() + ": " + describe(db_, rc) + " [" +
          std::to_string(rc) + "]");
}

std::int64_t PreferenceStore::backgroundCheckpoints() const {
  return checkpointer_ ? checkpointer_->checkpoints() : 0;
}

void PreferenceStore::waitForBackgroundCheckpoints() {
  if (checkpointer_) checkpointer_->waitIdle();
}

// A key stored under another type counts as missing, with no conversion: after setInt on a key,
// getFloat returns its default while hasKey is true.
const PreferenceStore::Value* PreferenceStore::find(std::string_view key, ValueType type) const {
  const auto it = cache_.find(key);
  if (it == cache_.end() || it->second.type != static_cast<int>(type)) return nullptr;
  return &it->second;
}

int PreferenceStore::getInt(std::string_view key, int defaultValue) const {
  const Value* v = find(key, ValueType::Int);
  // Reverses the cast in setInt: -1 is kept as 0xFFFFFFFF and comes back as -1.
  return v ? static_cast<int>(v->bits) : defaultValue;
}

float PreferenceStore::getFloat(std::string_view key, float defaultValue) const {
  const Value* v = find(key, ValueType::Float);
  return v ? std::bit_cast<float>(v->bits) : defaultValue;
}

std::string PreferenceStore::getString(std::string_view key, std::string_view defaultValue) const {
  const Value* v = find(key, ValueType::String);
  return v ? v->text : std::string(defaultValue);
}

bool PreferenceStore::hasKey(std::string_view key) const { return cache_.find(key) != cache_.end(); }

bool PreferenceStore::upsert(std::string_view key, ValueType type, std::uint32_t bits, std::string_view text,
                             const char* op) {
  // In memory mode there is nothing to write, and true lets the caller go on to update the cache.
  if (!persistent_) return true;
  // Key and text are bound without a copy, so the bindings must be cleared before the caller's
  // buffers can go away.
  ResetOnExit reset(upsert_);
  int rc = bindText(upsert_, 1, key);
  if (rc == SQLITE_OK) rc = sqlite3_bind_int(upsert_, 2, static_cast<int>(type));
  if (rc == SQLITE_OK) {
    switch (type) {
      case ValueType::Int:
        rc = sqlite3_bind_int(upsert_, 3, static_cast<int>(bits));
        break;
      case ValueType::Float:
        // Stored as an integer bit pattern, so every float returns exactly; SQLite would turn a
        // NaN bound as a real into NULL, which the column refuses. For 1.0f the number is
        // 1065353216.
        rc = sqlite3_bind_int64(upsert_, 3, bits);
        break;
      case ValueType::String:
        rc = bindText(upsert_, 3, text);
        break;
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_step(upsert_);
  if (rc == SQLITE_DONE) return true;
  logFailure(call(op, key), rc);
  return false;
}

void PreferenceStore::remember(std::string_view key, ValueType type, std::uint32_t bits,
                               std::string_view text) {
  auto it = cache_.find(key);
  if (it == cache_.end()) it = cache_.emplace(std::string(key), Value{}).first;
  // All three fields are overwritten, so a key that changes from string to int keeps none of its
  // old text.
  it->second.type = static_cast<int>(type);
  it->second.bits = bits;
  it->second.text.assign(text);
}

void PreferenceStore::setInt(std::string_view key, int value) {
  const auto bits = static_cast<std::uint32_t>(value);
  // The cache follows only a successful upsert; otherwise reads would show a value that is gone
  // after a restart.
  if (upsert(key, ValueType::Int, bits, {}, "setInt")) remember(key, ValueType::Int, bits, {});
}

void PreferenceStore::setFloat(std::string_view key, float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  if (upsert(key, ValueType::Float, bits, {}, "setFloat")) remember(key, ValueType::Float, bits, {});
}

void PreferenceStore::setString(std::string_view key, std::string_view value) {
  if (upsert(key, ValueType::String, 0, value, "setString")) remember(key, ValueType::String, 0, value);
}

void PreferenceStore::deleteKey(std::string_view key) {
  if (persistent_) {
    ResetOnExit reset(delete_);
    int rc = bindText(delete_, 1, key);
    if (rc == SQLITE_OK) rc = sqlite3_step(delete_);
    // Deleting an absent key also ends in SQLITE_DONE, with no row changed. After a real failure
    // the cache keeps the key, in step with the table.
    if (rc != SQLITE_DONE) {
      logFailure(call("deleteKey", key), rc);
      return;
    }
  }
  if (auto it = cache_.find(key); it != cache_.end()) cache_.erase(it);
}

void PreferenceStore::deleteAll() {
  if (persistent_) {
    ResetOnExit reset(deleteAll_);
    // This statement has no parameters, so it is stepped without binding.
    if (int rc = sqlite3_step(deleteAll_); rc != SQLITE_DONE) {
      logFailure("deleteAll()", rc);
      return;
    }
  }
  cache_.clear();
}

void PreferenceStore::flush() {
  // In memory mode there is no connection and nothing to make durable.
  if (!db_) return;
  // The writer leaves its syncs to the checkpointer; this checkpoint makes its own.
  if (checkpointer_) sqlite3_exec(db_, "PRAGMA synchronous=NORMAL;", nullptr, nullptr, nullptr);
  // TRUNCATE waits for other users of the database up to the busy timeout, copies the whole log
  // into the main file and cuts the log to zero bytes.
  int rc = sqlite3_wal_checkpoint_v2(db_, nullptr, SQLITE_CHECKPOINT_TRUNCATE, nullptr, nullptr);
  // Restored whether or not the checkpoint succeeded, so later writes again leave syncing to the
  // checkpointer.
  if (checkpointer_) sqlite3_exec(db_, "PRAGMA synchronous=OFF;", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) logFailure("flush()", rc);
}

}  // namespace eng
