#pragma once
// Typed key/value preferences kept in one SQLite file.
//
// Each key holds exactly one value of one type (int, float or string); writing another type
// replaces it, and reading with a type other than the one last written returns the default.
// Keys are compared byte for byte (case-sensitive). Strings and keys are kept as the exact bytes
// given. Floats are kept as their 32-bit pattern, so every value reads back bit-identical,
// including -0.0, infinities and NaN (the store keeps what it is given; validating is the
// caller's business).
//
// Every write is its own committed transaction: once a set/delete call returns, the change
// survives the process being killed; flush() also makes it survive a power loss at once.
// No call throws and none crashes on a bad file or a failing disk: problems become one log line
// each (eng::Log) and the call falls back to the default / does nothing.
//
// Not for concurrent use: call one store from one thread at a time. Another process may use the
// same file; a write then waits up to 250 ms for its write lock before failing with a log line.
#include <filesystem>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {
namespace sqlitefile {
enum class OpenResult;
}

class PreferenceStore {
 public:
  // Opens (creating the file and its directories if needed) the store in `file`. A file that is
  // not a database, or a damaged one, is moved aside together with its -wal/-shm to
  // "<name>.damaged-<unix time>" (plus "-<n>" if that name is taken) beside it, with one log
  // line, and a fresh store is used. If the file cannot be opened at all (e.g. its directory is
  // not writable), one log line is written and values are kept in memory for this run.
  // An empty path or ":memory:" asks for a store in memory only, without a log line.
  explicit PreferenceStore(std::filesystem::path file);
  ~PreferenceStore();
  PreferenceStore(const PreferenceStore&) = delete;
  PreferenceStore& operator=(const PreferenceStore&) = delete;

  int getInt(std::string_view key, int defaultValue) const;
  float getFloat(std::string_view key, float defaultValue) const;
  std::string getString(std::string_view key, std::string_view defaultValue) const;
  void setInt(std::string_view key, int value);
  void setFloat(std::string_view key, float value);
  void setString(std::string_view key, std::string_view value);
  // True when the key holds a value of any type.
  bool hasKey(std::string_view key) const;
  void deleteKey(std::string_view key);
  void deleteAll();
  // Makes everything written so far durable against power loss (a checkpoint with sync).
  void flush();
  // False when running from memory (asked for, or after the file could not be opened).
  bool persistent() const { return persistent_; }
  // The file given at construction, also when running from memory.
  const std::filesystem::path& file() const { return file_; }

 private:
  enum class ValueType : int { Int = 1, Float = 2, String = 3 };

  sqlitefile::OpenResult openFile(std::string& problem);
  void openMemory();
  void close();
  int prepareStatements();  // an SQLite result code
  bool select(std::string_view key, ValueType type, const char* op) const;
  int bindEntry(std::string_view key, ValueType type);
  void execute(sqlite3_stmt* stmt, int bindResult, const char* op, std::string_view key);
  void logFailure(std::string_view what, int rc) const;

  std::filesystem::path file_;
  bool persistent_ = false;
  sqlite3* db_ = nullptr;
  // Kept prepared for the store's life; null only if not even a memory store could be made.
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* has_ = nullptr;
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
};

}  // namespace eng
