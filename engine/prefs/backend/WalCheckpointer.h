#pragma once
// Does every sync and checkpoint of one SQLite database's write-ahead log on a thread of its own,
// through a connection of its own, so that the connection writing the database never waits for
// the disk. Engine-internal: only engine/prefs sources include this.
//
// attach() turns the writer's automatic checkpoints and its syncs off (synchronous=OFF: a commit
// is written to the log, which a killed process does not lose, exactly as with NORMAL). After a
// commit that leaves `pages` more frames in the log than the last request saw, a passive
// checkpoint is requested (it syncs the log, copies what it can into the database and syncs that,
// never blocking the writer). When the log starts over, its new header is synced here at once,
// the sync the writer would otherwise make itself. detach() gives the writer its own syncs back
// (NORMAL), for its flushes and its closing checkpoint.
#include <condition_variable>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <string>
#include <thread>

struct sqlite3;

namespace eng::sqlitefile {

class WalCheckpointer {
 public:
  // Opens a connection to `file` (an existing database in WAL mode) and starts the thread. When
  // that fails, `problem` says why and active() is false. `tag` starts its log lines ("prefs").
  WalCheckpointer(const std::filesystem::path& file, std::string tag, std::string& problem);
  // Stops the thread (a checkpoint in progress finishes first) and closes its connection.
  ~WalCheckpointer();
  WalCheckpointer(const WalCheckpointer&) = delete;
  WalCheckpointer& operator=(const WalCheckpointer&) = delete;

  bool active() const { return db_ != nullptr; }
  // Hands `writer`'s checkpoints and syncs to this thread. `writer` must be detached before
  // either side is closed.
  void attach(sqlite3* writer, int pages);
  void detach(sqlite3* writer);
  // Any thread: asks for a checkpoint soon. Never waits for one.
  void request();
  // Blocks until every request made before the call has been served.
  void waitIdle();
  // Checkpoints run so far.
  std::int64_t checkpoints() const;

 private:
  void run();
  void wake(bool checkpoint);
  static int onCommit(void* self, sqlite3* db, const char* name, int pages);

  std::filesystem::path log_;  // the -wal file
  std::string tag_;
  sqlite3* db_ = nullptr;
  int logFd_ = -1;  // thread only
  // Writer thread only.
  int pages_ = 1000;
  int lastPages_ = 0;
  int lastRequestAt_ = 0;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable served_;
  std::uint64_t requested_ = 0;
  std::uint64_t done_ = 0;
  bool checkpointWanted_ = false;  // else a sync of the log is enough
  std::int64_t checkpoints_ = 0;
  bool stop_ = false;
  std::thread thread_;
};

}  // namespace eng::sqlitefile
