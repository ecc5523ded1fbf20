#pragma once
// A first-in first-out queue of text payloads kept in one SQLite file, for work that must outlive
// the process (events waiting to be sent, say).
//
// append() is its own committed transaction (WAL, synchronous NORMAL): once it returns, the entry
// survives the process being killed. An entry stays until remove() names its id, so a consumer
// peeks, hands the entries on, and removes them only once they were taken; a consumer killed in
// between sees them again at the next open. Ids grow with every append and are never reused in
// the same file, also after removals and across reopening, so they order the entries and can tell
// a repeat from a new entry.
//
// No call throws and none crashes on a bad file or a failing disk: problems become one log line
// each (eng::Log). Anything at its path that cannot be used as the queue (not a regular file, not
// a database, an unsupported format, damaged pages) is moved aside (with its -wal/-shm, to
// "<name>.damaged-<unix time>[-n]") with one log line and a fresh queue is used; a location that
// cannot be written gives one log line and a queue in memory for this run.
//
// Not for concurrent use: call one queue from one thread at a time (callers that share it across
// threads hold their own lock). One process per file.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace eng {
namespace sqlitefile {
enum class OpenResult;
}

class DurableQueue {
 public:
  struct Entry {
    int64_t id = 0;
    std::string payload;
  };

  // Opens (creating the file and its directories if needed) the queue in `file`; an empty path or
  // ":memory:" asks for a queue in memory only, without a log line.
  explicit DurableQueue(std::filesystem::path file);
  ~DurableQueue();
  DurableQueue(const DurableQueue&) = delete;
  DurableQueue& operator=(const DurableQueue&) = delete;

  // Adds the payload (any bytes) at the back and returns its id (> 0); 0 when it could not be
  // stored (logged), in which case the queue is unchanged.
  int64_t append(std::string_view payload);
  // Up to n entries from the front, oldest first; the queue is unchanged.
  std::vector<Entry> peek(std::size_t n) const;
  // Removes the entries with these ids, all in one transaction; ids not in the queue are ignored.
  // Returns how many were removed.
  std::size_t remove(std::span<const int64_t> ids);
  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  // False when running from memory (asked for, or after the file could not be opened).
  bool persistent() const { return persistent_; }
  const std::filesystem::path& file() const { return file_; }

 private:
  sqlitefile::OpenResult openFile(std::string& problem);
  void openMemory();
  int prepare();  // creates the table, prepares the statements and counts the entries
  void close();
  void logFailure(std::string_view what, int rc) const;

  std::filesystem::path file_;
  bool persistent_ = false;
  std::size_t size_ = 0;
  sqlite3* db_ = nullptr;
  // Kept prepared for the queue's life; null only if not even a memory queue could be made.
  sqlite3_stmt* insert_ = nullptr;
  sqlite3_stmt* select_ = nullptr;
  sqlite3_stmt* delete_ = nullptr;
};

}  // namespace eng
