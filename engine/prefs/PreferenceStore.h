#pragma once
// Typed key/value preferences kept in one SQLite file, read from memory.
//
// Each key holds exactly one value of one type (int, float or string); writing another type
// replaces it, and reading with a type other than the one last written returns the default.
// Keys are compared byte for byte (case-sensitive). Strings and keys are kept as the exact bytes
// given. Floats are kept as their 32-bit pattern, so every value reads back bit-identical,
// including -0.0, infinities and NaN (the store keeps what it is given; validating is the
// caller's business).
//
// The whole file is read into memory when the store opens; reads (get*, hasKey) answer from
// memory and never touch the file. Every write is its own committed transaction, and memory
// follows only once the commit succeeded: once a set/delete call returns, the change survives
// the process being killed, and a write that failed leaves the value read before. flush() also
// makes everything survive a power loss at once. The write-ahead log is checkpointed on a
// background thread with a connection of its own, so no write waits for a checkpoint.
// No call throws and none crashes on a bad file or a failing disk: problems become one log line
// each (eng::Log) and the call falls back to the default / does nothing.
//
// Not for concurrent use: call one store from one thread at a time. Another process may write the
// same file (a write then waits up to 250 ms for its write lock before failing with a log line),
// but this store does not see those changes until it is opened again.
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {
namespace sqlitefile {
enum class OpenResult;
class WalCheckpointer;
}  // namespace sqlitefile

class PreferenceStore {
 public:
  // Opens (creating the file and its directories if needed) the store in `file`. Anything there
  // that cannot be used as the store (not a regular file, not a database, an unsupported format,
  // damaged pages, another table layout) is moved aside together with its -wal/-shm to
  // "<name>.damaged-<unix time>" (plus "-<n>" if that name is taken) beside it, with one log
  // line, and a fresh store is used. Only when the location cannot be written (or what is there
  // cannot be moved aside) are values kept in memory for this run: one log line, and warning()
  // says so. An empty path or ":memory:" asks for a store in memory only, without a log line.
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
  // False when running from memory (asked for, or after the file could not be used).
  bool persistent() const { return persistent_; }
  // The file given at construction, also when running from memory.
  const std::filesystem::path& file() const { return file_; }
  // When a file was asked for but values are kept in memory: the one line saying why (the log
  // line of the fallback). Empty otherwise.
  const std::string& warning() const { return warning_; }

  // For tests and benchmarks: background checkpoints run so far, and a wait until every one
  // requested so far has run.
  std::int64_t backgroundCheckpoints() const;
  void waitForBackgroundCheckpoints();

 private:
  enum class ValueType : int { Int = 1, Float = 2, String = 3 };
  // One stored value; `type` may also be a number no write of this store makes (a row of a file
  // written elsewhere): such a key exists, and every typed read returns its default.
  struct Value {
    int type = 0;
    std::uint32_t bits = 0;  // the int, or the float's bit pattern
    std::string text;
  };
  struct KeyHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view key) const noexcept { return std::hash<std::string_view>{}(key); }
  };
  using Cache = std::unordered_map<std::string, Value, KeyHash, std::equal_to<>>;

  sqlitefile::OpenResult openFile(std::string& problem);
  void close();
  int prepareStatements();  // an SQLite result code
  int loadCache();          // an SQLite result code
  const Value* find(std::string_view key, ValueType type) const;
  // Commits one upsert; true once committed (or when running from memory).
  bool upsert(std::string_view key, ValueType type, std::uint32_t bits, std::string_view text,
              const char* op);
  void remember(std::string_view key, ValueType type, std::uint32_t bits, std::string_view text);
  void logFailure(std::string_view what, int rc) const;

  std::filesystem::path file_;
  bool persistent_ = false;
  std::string warning_;
  Cache cache_;
  sqlite3* db_ = nullptr;
  // Kept prepared while the file is in use.
  sqlite3_stmt* upsert_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
  sqlite3_stmt* deleteAll_ = nullptr;
  std::unique_ptr<sqlitefile::WalCheckpointer> checkpointer_;
};

}  // namespace eng
