#pragma once
// What the engine's SQLite-backed stores (preferences, durable queue) share: opening a file with
// an integrity check, and moving a damaged file aside so a fresh one can take its place.
// Engine-internal: only engine/prefs sources include this.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>

struct sqlite3;
struct sqlite3_stmt;

namespace eng::sqlitefile {

enum class OpenResult { Ok, Damaged, Failed };

// WAL with synchronous=NORMAL: a commit is in the WAL (and so in the OS) before the call returns,
// which survives a killed process; the WAL is synced at checkpoints.
inline constexpr const char* kJournal = "PRAGMA journal_mode=WAL; PRAGMA synchronous=NORMAL;";

// True for the result codes that mean the file is not (or no longer) a sound database.
bool isDamage(int rc);
// True for the result codes of a failed write that say nothing about the file's contents: the
// location cannot be written (read-only, cannot create the log, disk full, an I/O error) or the
// failure passes (busy, locked, out of memory).
bool isLocationOrTransient(int rc);
// What a failure while preparing an opened file for use means: Failed for
// isLocationOrTransient codes, else Damaged (the file is not what the store expects).
OpenResult classifySetupFailure(int rc);
// SQLite's text for rc (or db's last error), with the OS error when there is one.
std::string describe(sqlite3* db, int rc);
// Writes `text` as exactly one log line, whatever line breaks it holds.
void logLine(std::string text);
// Binds the exact bytes of `text` for the duration of one call; an empty view never becomes NULL.
int bindText(sqlite3_stmt* stmt, int index, std::string_view text);

// Leaves a kept statement ready for its next use, with no borrowed buffers bound.
class ResetOnExit {
 public:
  explicit ResetOnExit(sqlite3_stmt* stmt) : stmt_(stmt) {}
  ~ResetOnExit();
  ResetOnExit(const ResetOnExit&) = delete;
  ResetOnExit& operator=(const ResetOnExit&) = delete;

 private:
  sqlite3_stmt* stmt_;
};

// Opens `file` read-write, creating it and its directories, and runs SQLite's full integrity check.
// On Ok `db` is open and checked; otherwise `problem` says why and `db` may still need closing.
// Damaged means something is there that cannot be used as a database: not a regular file (a
// directory, say), a file that cannot be opened, or one whose header, schema or pages cannot be
// read ("unsupported file format" included). Failed means the location is the problem (nothing
// can be created there, or a sound file is read-only) or the failure passes (busy, locked, out of
// memory): nothing is moved aside then. Every byte of a file is treated as hostile: schema code
// is not trusted and values are limited in size.
OpenResult openChecked(const std::filesystem::path& file, sqlite3*& db, std::string& problem);

// Renames `file` with its -wal/-shm to the first free "<file>.damaged-<unix time>[-n]". A sidecar
// that cannot be moved is deleted, so it can never be replayed onto the fresh file. Returns the
// new name of `file`, or an empty path with `ec` set.
std::filesystem::path moveAside(const std::filesystem::path& file, std::error_code& ec);

// The wording of the two log lines of openRecovering.
struct RecoveryTexts {
  std::string tag;       // "prefs": the start of every line
  std::string fresh;     // "an empty store": what replaces a damaged file
  std::string fallback;  // "preferences are kept in memory for this run"
};

// Runs `open` (which opens `db` on `file` and prepares everything the store needs). When it
// reports the file damaged, `db` is closed without a checkpoint (by `close`), the file set is
// moved aside and `open` runs once more, with one log line. Returns true when the file is in use;
// false after one log line saying why it cannot be, with everything closed: the caller then works
// from memory. That line is also put in `fallback` when given.
bool openRecovering(const std::filesystem::path& file, sqlite3*& db, const RecoveryTexts& texts,
                    const std::function<OpenResult(std::string& problem)>& open,
                    const std::function<void()>& close, std::string* fallback = nullptr);

}  // namespace eng::sqlitefile
