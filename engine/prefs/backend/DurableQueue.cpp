/*
 * Keeps payloads in insertion order in a SQLite table, so that entries outlast the process until
 * they are removed. The constructor opens and checks the file, or falls back to an in-memory
 * database that runs the same statements. A consumer reads the oldest entries with peek, which
 * leaves them in place, then passes their ids to remove; work cut short in between is therefore
 * seen again. Once open, size_ follows the row count and changes after the database has accepted a
 * write.
 */
#include "engine/prefs/DurableQueue.h"

#include <sqlite3.h>

#include <limits>
#include <utility>

#include "engine/prefs/backend/SqliteFile.h"

namespace eng {
namespace {

using namespace sqlitefile;

// AUTOINCREMENT: an id is never handed out twice in one file, also after the newest entries were
// removed, so ids tell repeats from new entries.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS queue("
    "  id INTEGER PRIMARY KEY AUTOINCREMENT, payload BLOB NOT NULL);";

}  // namespace

DurableQueue::DurableQueue(std::filesystem::path file) : file_(std::move(file)) {
  if (file_.empty() || file_ == ":memory:") {
    openMemory();
    return;
  }
  static const RecoveryTexts kTexts{"queue", "an empty queue", "its entries are kept in memory for this run"};
  persistent_ = openRecovering(
      file_, db_, kTexts, [this](std::string& problem) { return openFile(problem); }, [this] { close(); });
  if (!persistent_) openMemory();
}

DurableQueue::~DurableQueue() { close(); }

OpenResult DurableQueue::openFile(std::string& problem) {
  if (OpenResult result = openChecked(file_, db_, problem); result != OpenResult::Ok) return result;
  // Prepared before the journal mode changes, so that a healthy database whose queue table has
  // another layout is moved aside exactly as it was.
  int rc = prepare();
  // IF NOT EXISTS accepts whatever queue table is already there, so a foreign layout first shows
  // when a statement is prepared: without a payload column the INSERT fails with SQLITE_ERROR. The
  // mask drops the extended part of the code, because openChecked turns extended codes on.
  if ((rc & 0xff) == SQLITE_ERROR) {
    problem = "unexpected table layout: " + describe(db_, rc);
    return OpenResult::Damaged;
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, kJournal, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    problem = describe(db_, rc);
    // Failures other than corruption, such as a full disk or a lock, leave the file where it is.
    return isDamage(rc) ? OpenResult::Damaged : OpenResult::Failed;
  }
  return OpenResult::Ok;
}

void DurableQueue::openMemory() {
  if (sqlite3_open_v2(":memory:", &db_, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK ||
      prepare() != SQLITE_OK) {
    logLine("queue: cannot create an in-memory queue either (" + describe(db_, SQLITE_NOMEM) +
            "); nothing is kept");
    // Leaves the statements null, which append, peek and remove test first, so they then return 0
    // or nothing.
    close();
  }
}

int DurableQueue::prepare() {
  int rc = sqlite3_exec(db_, kCreateTable, nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) return rc;
  const std::pair<sqlite3_stmt**, const char*> statements[] = {
      {&insert_, "INSERT INTO queue(payload) VALUES(?1)"},
      {&select_, "SELECT id, payload FROM queue ORDER BY id LIMIT ?1"},
      {&delete_, "DELETE FROM queue WHERE id = ?1"},
  };
  for (auto [stmt, sql] : statements) {
    rc = sqlite3_prepare_v3(db_, sql, -1, SQLITE_PREPARE_PERSISTENT, stmt, nullptr);
    if (rc != SQLITE_OK) return rc;
  }
  sqlite3_stmt* count = nullptr;
  rc = sqlite3_prepare_v2(db_, "SELECT count(*) FROM queue", -1, &count, nullptr);
  if (rc == SQLITE_OK) rc = sqlite3_step(count);
  if (rc == SQLITE_ROW) {
    size_ = static_cast<std::size_t>(sqlite3_column_int64(count, 0));
    rc = SQLITE_OK;
  }
  sqlite3_finalize(count);
  return rc;
}

// Also runs after a failed open, when handles may be null or only partly set; SQLite accepts null
// in both calls. Nulling them afterwards makes a second close harmless.
void DurableQueue::close() {
  for (sqlite3_stmt** stmt : {&insert_, &select_, &delete_}) {
    sqlite3_finalize(*stmt);
    *stmt = nullptr;
  }
  sqlite3_close_v2(db_);
  db_ = nullptr;
  size_ = 0;
}

void DurableQueue::logFailure(std::string_view what, int rc) const {
  std::string where = persistent_ ? file_.string() : "the in-memory queue";
  logLine("queue: " + std::string(what) + " failed on " + where + ": " + describe(db_, rc) + " [" +
          std::to_string(rc) + "]");
}

int64_t DurableQueue::append(std::string_view payload) {
  if (!insert_) return 0;
  ResetOnExit reset(insert_);
  int rc = bindText(insert_, 1, payload);
  if (rc == SQLITE_OK) rc = sqlite3_step(insert_);
  // No transaction is open here, so the INSERT commits within the step and SQLITE_DONE means the
  // entry is stored. The 0 for failure cannot be an id, since AUTOINCREMENT starts at 1.
  if (rc != SQLITE_DONE) {
    logFailure("append", rc);
    return 0;
  }
  ++size_;
  return sqlite3_last_insert_rowid(db_);
}

std::vector<DurableQueue::Entry> DurableQueue::peek(std::size_t n) const {
  std::vector<Entry> entries;
  if (!select_ || n == 0) return entries;
  ResetOnExit reset(select_);
  constexpr auto kMax = static_cast<std::size_t>(std::numeric_limits<sqlite3_int64>::max());
  // SQLite reads a negative LIMIT as no limit, and a count above kMax would turn negative in the
  // cast.
  int rc = sqlite3_bind_int64(select_, 1, static_cast<sqlite3_int64>(n < kMax ? n : kMax));
  while (rc == SQLITE_OK || rc == SQLITE_ROW) {
    rc = sqlite3_step(select_);
    if (rc != SQLITE_ROW) break;
    // Null for a payload of zero length, which becomes an empty string below.
    const void* bytes = sqlite3_column_blob(select_, 1);
    auto length = static_cast<std::size_t>(sqlite3_column_bytes(select_, 1));
    entries.push_back({sqlite3_column_int64(select_, 0),
                       bytes ? std::string(static_cast<const char*>(bytes), length) : std::string()});
  }
  if (rc != SQLITE_DONE) logFailure("peek", rc);
  return entries;
}

std::size_t DurableQueue::remove(std::span<const int64_t> ids) {
  if (!delete_ || ids.empty()) return 0;
  // One transaction makes the batch all or nothing. Absent or repeated ids add nothing to the
  // count: with entries 3 and 4 stored, removing 3, 3 and 9 returns 1 and takes size_ from 2 to 1.
  int rc = sqlite3_exec(db_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
  std::size_t removed = 0;
  for (std::size_t i = 0; rc == SQLITE_OK && i < ids.size(); ++i) {
    ResetOnExit reset(delete_);
    rc = sqlite3_bind_int64(delete_, 1, ids[i]);
    if (rc == SQLITE_OK) rc = sqlite3_step(delete_);
    if (rc == SQLITE_DONE) {
      removed += static_cast<std::size_t>(sqlite3_changes(db_));
      rc = SQLITE_OK;
    }
  }
  if (rc == SQLITE_OK) rc = sqlite3_exec(db_, "COMMIT", nullptr, nullptr, nullptr);
  if (rc != SQLITE_OK) {
    logFailure("remove of " + std::to_string(ids.size()) + " entries", rc);
    // Autocommit is on again when BEGIN failed or SQLite already rolled back by itself; a ROLLBACK
    // would then be an error of its own.
    if (!sqlite3_get_autocommit(db_)) sqlite3_exec(db_, "ROLLBACK", nullptr, nullptr, nullptr);
    return 0;
  }
  size_ -= removed;
  return removed;
}

}  // namespace eng
