#include "engine/prefs/DurableQueue.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/ChildProcess.h"
#include "support/RuntimeFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

void sqlExec(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

std::vector<std::string> payloads(const std::vector<DurableQueue::Entry>& entries) {
  std::vector<std::string> out;
  for (const auto& e : entries) out.push_back(e.payload);
  return out;
}

class DurableQueueTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = gbtest::freshTempDir(); }
  void TearDown() override {
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }
  fs::path file() const { return dir_ / "queue.db"; }

  fs::path dir_;
};

TEST_F(DurableQueueTest, EntriesComeOutOldestFirstUntilRemovedAcrossReopen) {
  const std::string withNul("a\0b", 3);
  std::vector<int64_t> ids;
  {
    DurableQueue queue(file());
    EXPECT_TRUE(queue.persistent());
    for (const std::string& p : {std::string("first"), withNul, std::string(), std::string("last")})
      ids.push_back(queue.append(p));
    ASSERT_EQ(queue.size(), 4u);
    for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_GT(ids[i], ids[i - 1]);
    EXPECT_EQ(payloads(queue.peek(2)), (std::vector<std::string>{"first", withNul}));
    EXPECT_EQ(queue.peek(2)[0].id, ids[0]);
    EXPECT_EQ(queue.size(), 4u) << "peek leaves the queue as it is";

    const int64_t remove[] = {ids[0], ids[2], 9999};
    EXPECT_EQ(queue.remove(remove), 2u) << "an unknown id is ignored";
    EXPECT_EQ(queue.size(), 2u);
  }
  DurableQueue reopened(file());
  EXPECT_EQ(reopened.size(), 2u);
  auto entries = reopened.peek(10);
  EXPECT_EQ(payloads(entries), (std::vector<std::string>{withNul, "last"}));
  EXPECT_EQ(entries[1].id, ids[3]);
}

TEST_F(DurableQueueTest, IdsAreNeverReusedAfterRemovingTheNewest) {
  int64_t newest = 0;
  {
    DurableQueue queue(file());
    queue.append("a");
    newest = queue.append("b");
    const int64_t both[] = {newest - 1, newest};
    ASSERT_EQ(queue.remove(both), 2u);
    EXPECT_TRUE(queue.empty());
    EXPECT_GT(queue.append("c"), newest);
    newest += 1;
    const int64_t c[] = {newest};
    ASSERT_EQ(queue.remove(c), 1u);
  }
  DurableQueue reopened(file());
  EXPECT_GT(reopened.append("d"), newest);
}

// What the child reports after each call returned: an append (its number and id) or a removal.
struct Report {
  int64_t appended;  // the payload's number, or -1 for a removal
  int64_t id;
};

// A consumer at work (append, and every third call remove the oldest) is killed at a random
// moment: every append it was told of is there, and every removal it was told of is gone.
TEST_F(DurableQueueTest, AcknowledgedAppendsAndRemovalsSurviveKill) {
  std::map<int64_t, std::string> expected;  // id -> payload
  const int killAfter[] = {1, 300, 3000};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const int status = gbtest::runUntilKilled<Report>(
        killAfter[round],
        [&](int fd) {
          DurableQueue queue(file());
          for (int64_t i = 0; i < 10'000'000; ++i) {
            const Report appended{i, queue.append("r" + std::to_string(round) + "-" + std::to_string(i))};
            if (appended.id == 0) ::_exit(2);
            gbtest::report(fd, appended);
            if (i % 3 == 2) {
              const int64_t id = queue.peek(1).at(0).id;
              if (queue.remove({&id, 1}) != 1) ::_exit(3);
              gbtest::report(fd, Report{-1, id});
            }
          }
        },
        [&](const Report& report) {
          if (report.appended >= 0)
            expected[report.id] = "r" + std::to_string(round) + "-" + std::to_string(report.appended);
          else
            expected.erase(report.id);
        });
    ASSERT_TRUE(gbtest::killedBySigkill(status)) << "status " << status;

    LogCapture log;
    DurableQueue queue(file());
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    std::map<int64_t, std::string> found;
    for (const auto& e : queue.peek(queue.size())) found[e.id] = e.payload;
    // The child may have been killed after a call and before its report: that one call may
    // show (an append as a newest entry more, a removal as the oldest entry less), no other.
    std::vector<int64_t> missing, extra;
    for (const auto& [id, payload] : expected)
      if (!found.count(id))
        missing.push_back(id);
      else
        EXPECT_EQ(found[id], payload) << "entry " << id;
    for (const auto& [id, payload] : found)
      if (!expected.count(id)) extra.push_back(id);
    EXPECT_LE(missing.size() + extra.size(), 1u)
        << missing.size() << " acknowledged entries missing, " << extra.size() << " unknown";
    if (!missing.empty()) EXPECT_EQ(missing[0], expected.begin()->first);
    if (!extra.empty() && !expected.empty()) EXPECT_GT(extra[0], expected.rbegin()->first);
    expected = found;  // the next round starts from what is there
  }
}

TEST_F(DurableQueueTest, DamagedFileIsMovedAsideWithOneLogLine) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
  };
  const Case cases[] = {
      {"not a database", [](const fs::path& f) { writeBytes(f, "no queue here\n"); }},
      {"database of another layout",
       [](const fs::path& f) { sqlExec(f, "CREATE TABLE queue(name, setting);"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path f = dir_ / c.name / "queue.db";
    fs::create_directories(f.parent_path());
    c.damage(f);
    const std::string damaged = readBytes(f);

    LogCapture log;
    {
      DurableQueue queue(f);
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_TRUE(log.contains("damaged")) << log.lines()[0];
      EXPECT_TRUE(queue.persistent());
      EXPECT_TRUE(queue.empty());
      EXPECT_GT(queue.append("fresh"), 0);
    }
    std::vector<fs::path> aside;
    for (const auto& entry : fs::directory_iterator(f.parent_path()))
      if (entry.path().filename().string().starts_with("queue.db.damaged-") &&
          !entry.path().string().ends_with("-wal") && !entry.path().string().ends_with("-shm"))
        aside.push_back(entry.path());
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(log.contains(aside[0].string())) << log.lines()[0];
    EXPECT_TRUE(readBytes(aside[0]) == damaged);

    log.clear();
    DurableQueue reopened(f);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(payloads(reopened.peek(5)), (std::vector<std::string>{"fresh"}));
  }
}

TEST_F(DurableQueueTest, UnopenableFileOrMemoryQueueKeepsEntriesForThisRunOnly) {
  writeBytes(dir_ / "plain-file", "x");
  const fs::path unreachable = dir_ / "plain-file" / "queue.db";
  struct Case {
    fs::path path;
    std::size_t logLines;
  };
  for (const Case& c : {Case{unreachable, 1}, Case{":memory:", 0}, Case{fs::path(), 0}}) {
    SCOPED_TRACE(c.path.string());
    LogCapture log;
    {
      DurableQueue queue(c.path);
      ASSERT_EQ(log.lines().size(), c.logLines);
      if (c.logLines) EXPECT_TRUE(log.contains("memory")) << log.lines()[0];
      EXPECT_FALSE(queue.persistent());
      const int64_t a = queue.append("a");
      queue.append("b");
      EXPECT_EQ(queue.size(), 2u);
      EXPECT_EQ(queue.remove({&a, 1}), 1u);
      EXPECT_EQ(payloads(queue.peek(5)), (std::vector<std::string>{"b"}));
    }
    EXPECT_TRUE(DurableQueue(c.path).empty());
  }
  EXPECT_FALSE(fs::exists(":memory:"));
}

TEST_F(DurableQueueTest, SqliteErrorsAreLoggedAndCallsCarryOn) {
  DurableQueue queue(file());
  const int64_t kept = queue.append("kept");
  sqlExec(file(), "DROP TABLE queue;");  // every kept statement now fails

  LogCapture log;
  EXPECT_EQ(queue.append("lost"), 0);
  EXPECT_EQ(queue.size(), 1u) << "a failed append leaves the count as it was";
  EXPECT_TRUE(queue.peek(5).empty());
  EXPECT_EQ(queue.remove({&kept, 1}), 0u);
  EXPECT_EQ(queue.size(), 1u);
  ASSERT_EQ(log.lines().size(), 3u);
  for (const std::string& line : log.lines())
    EXPECT_NE(line.find("no such table"), std::string::npos) << line;
}

}  // namespace
}  // namespace eng
