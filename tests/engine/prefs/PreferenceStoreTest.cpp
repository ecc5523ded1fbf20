/*
 * Drives PreferenceStore against real files in a temporary directory and checks that values come
 * back exactly, that writes outlive the store or process that made them, and that an unusable file
 * is moved aside or replaced by memory. Tests of lasting values write through one store and read
 * through another on the same path, because the first can answer reads from memory. Log output is
 * the second witness: LogCapture has to exist before the store is built, since damage is reported
 * during construction. The free helpers change files with raw bytes or SQL, bypassing the store,
 * to produce each kind of damage.
 */
#include "engine/prefs/PreferenceStore.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <bit>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/ChildProcess.h"
#include "support/RuntimeFixture.h"

namespace eng {
namespace {

namespace fs = std::filesystem;

// A file that is missing or can't be opened yields an empty string rather than an error. The
// damage test relies on this to find out whether a case has a -wal file.
std::string readBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The stream is a temporary, so it is flushed and closed when the statement ends, and the caller
// can open a store on the file at once. Existing content is replaced.
void writeBytes(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

// Xorshift generator with a fixed seed, so each call gives the same bytes and a shorter result is
// a prefix of a longer one. The seed must not be zero, because the shifts and xors would then
// yield zeros for ever.
std::string garbage(std::size_t size) {
  std::string bytes(size, '\0');
  std::uint32_t x = 0x9e3779b9u;
  for (char& c : bytes) {
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    c = static_cast<char>(x);
  }
  return bytes;
}

// Runs SQL over a connection of its own, beside any store that has the file open. It returns void
// because ASSERT_EQ needs that, and a failed assertion leaves this helper but not the test that
// called it.
void sqlExec(const fs::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

// Main files (not sidecars) moved aside beside `file`.
std::vector<fs::path> asideFiles(const fs::path& file) {
  std::vector<fs::path> found;
  std::string prefix = file.filename().string() + ".damaged-";
  for (const auto& entry : fs::directory_iterator(file.parent_path())) {
    std::string name = entry.path().filename().string();
    bool sidecar = name.ends_with("-wal") || name.ends_with("-shm");
    if (name.starts_with(prefix) && !sidecar) found.push_back(entry.path());
  }
  return found;
}

// Appends to the file name itself: "prefs.db" plus "-wal" gives "prefs.db-wal". The / operator
// would instead name an entry inside a directory called prefs.db.
fs::path plus(fs::path path, std::string_view suffix) {
  path += suffix;
  return path;
}

// Gives each test an empty directory, so no preferences carry over between tests. open() builds a
// new store on the same path at each call, and several may be alive at once.
class PreferenceStoreTest : public ::testing::Test {
 protected:
  void SetUp() override { dir_ = gbtest::freshTempDir(); }
  void TearDown() override {
    // The error_code overload keeps a failed removal from throwing out of the teardown.
    std::error_code ignored;
    fs::remove_all(dir_, ignored);
  }

  fs::path file() const { return dir_ / "prefs.db"; }
  std::unique_ptr<PreferenceStore> open() const { return std::make_unique<PreferenceStore>(file()); }

  fs::path dir_;
};

TEST_F(PreferenceStoreTest, EachKeyHoldsOneValueOfTheTypeLastWritten) {
  const std::vector<std::function<void(PreferenceStore&)>> writes = {
      [](PreferenceStore& s) { s.setInt("k", 42); },
      [](PreferenceStore& s) { s.setFloat("k", 0.25f); },
      [](PreferenceStore& s) { s.setString("k", "text"); },
  };
  // Defaults differ from every written value, so a value leaking into a read of another type shows.
  auto expectOnly = [](const PreferenceStore& s, std::size_t type) {
    EXPECT_TRUE(s.hasKey("k"));
    EXPECT_EQ(s.getInt("k", -7), type == 0 ? 42 : -7);
    EXPECT_EQ(s.getFloat("k", -7.5f), type == 1 ? 0.25f : -7.5f);
    EXPECT_EQ(s.getString("k", "default"), type == 2 ? "text" : "default");
  };
  // Covers all nine ordered pairs, including a type followed by itself, so both overwriting and
  // changing type are tested.
  for (std::size_t first = 0; first < writes.size(); ++first) {
    for (std::size_t second = 0; second < writes.size(); ++second) {
      SCOPED_TRACE(testing::Message() << "type " << first << " then type " << second);
      auto store = open();
      // The file outlives each pass of the loop, so the value left by the previous pair has to go
      // first.
      store->deleteAll();
      writes[first](*store);
      expectOnly(*store, first);
      writes[second](*store);
      expectOnly(*store, second);
      // The new store is built before the assignment destroys the old one, so this read shows that
      // the write is visible to a second store while the first is still open.
      store = open();
      expectOnly(*store, second);
    }
  }
}

TEST_F(PreferenceStoreTest, NumbersRoundTripExactlyAcrossReopen) {
  const int ints[] = {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()};
  using F = std::numeric_limits<float>;
  // Zeroes, subnormals, extremes, infinities and NaNs (quiet, and signalling with a payload).
  const float floats[] = {0.0f,           -0.0f,
                          1.0f,           0.1f,
                          -3.14159274f,   F::denorm_min(),
                          F::min(),       F::max(),
                          F::lowest(),    F::epsilon(),
                          F::infinity(),  -F::infinity(),
                          F::quiet_NaN(), std::bit_cast<float>(0x7fa00001u)};
  {
    // The scope closes the writing store, so the reads further down have to come from the file.
    auto store = open();
    for (int v : ints) store->setInt("i" + std::to_string(v), v);
    // Keys are made from the bit pattern because 0.0f and -0.0f compare equal yet must be stored
    // apart: they become "f0" and "f2147483648".
    for (float v : floats) store->setFloat("f" + std::to_string(std::bit_cast<std::uint32_t>(v)), v);
  }
  auto store = open();
  for (int v : ints) EXPECT_EQ(store->getInt("i" + std::to_string(v), 12345), v);
  for (float v : floats) {
    std::uint32_t bits = std::bit_cast<std::uint32_t>(v);
    float read = store->getFloat("f" + std::to_string(bits), 99.0f);
    // Comparing bits is stricter than comparing floats: a NaN is unequal even to itself, and a
    // lost sign on zero would go unnoticed.
    EXPECT_EQ(std::bit_cast<std::uint32_t>(read), bits) << "wrote " << v << ", read " << read;
  }
}

TEST_F(PreferenceStoreTest, StringsAndKeysKeepTheirExactBytes) {
  // Each text serves as key and as part of its value. The one with an embedded NUL is given its
  // length, 3 + 1 + 6 = 10, because a plain literal would end at the NUL.
  const std::string texts[] = {
      "",
      "it's \"quoted\" `twice`",
      "'); DROP TABLE prefs; --",
      "ünïcødé ✓ 日本語 🎮",
      "\xff\xfe not utf-8 \xc3",
      std::string("nul\0inside", 10),
      "line\nbreak\ttab\r",
      std::string(100'000, 'x'),
  };
  {
    auto store = open();
    for (const auto& text : texts) store->setString(text, text + "|value");
    // A default string_view has a null data pointer, unlike "", and still has to be stored as an
    // empty string and not as an absent value.
    store->setString("viewWithoutData", std::string_view());
  }
  auto store = open();
  for (const auto& text : texts) {
    SCOPED_TRACE(text.substr(0, 40));
    EXPECT_EQ(store->getString(text, "default"), text + "|value");
  }
  EXPECT_EQ(store->getString("viewWithoutData", "default"), "");
  EXPECT_EQ(store->getString(std::string_view(), "default"), "|value");  // the key ""
  // This key would exist if "nul\0inside" had been cut at its NUL when it was bound.
  EXPECT_FALSE(store->hasKey("nul"));
}

TEST_F(PreferenceStoreTest, KeysAreCaseSensitive) {
  auto store = open();
  store->setInt("Volume", 1);
  store->setInt("volume", 2);
  store->setInt("VOLUME", 3);
  // Deleting the middle spelling checks that deletion matches case too, not just lookup.
  store->deleteKey("volume");
  EXPECT_EQ(store->getInt("Volume", 0), 1);
  EXPECT_FALSE(store->hasKey("volume"));
  EXPECT_EQ(store->getInt("VOLUME", 0), 3);
  // A collation that ignores trailing spaces would treat this as "volume", which has just been
  // deleted, so the key has to be absent under either reading.
  EXPECT_FALSE(store->hasKey("volume "));
}

TEST_F(PreferenceStoreTest, DeletesAreStoredLikeWrites) {
  LogCapture log;
  {
    auto store = open();
    store->setInt("a", 1);
    store->setFloat("b", 2.0f);
    store->setString("c", "3");
    store->deleteKey("b");
    // Deleting an absent key is no error: the log has to be empty at the end of the test.
    store->deleteKey("never-written");
    EXPECT_FALSE(store->hasKey("b"));
    EXPECT_EQ(store->getFloat("b", -1.0f), -1.0f);
  }
  {
    auto store = open();
    EXPECT_EQ(store->getInt("a", 0), 1);
    EXPECT_FALSE(store->hasKey("b"));
    EXPECT_EQ(store->getString("c", ""), "3");
    store->deleteAll();
    EXPECT_FALSE(store->hasKey("a"));
    EXPECT_FALSE(store->hasKey("c"));
  }
  auto store = open();
  EXPECT_FALSE(store->hasKey("a"));
  EXPECT_FALSE(store->hasKey("c"));
  EXPECT_TRUE(store->persistent());
  EXPECT_EQ(store->file(), file());
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PreferenceStoreTest, FlushPutsEveryWriteIntoTheMainFile) {
  // A copy of the main file alone (no -wal) sees only what has been checkpointed.
  auto store = open();
  store->setInt("score", 7);
  auto copyHas = [&](const char* name) {
    // copy_file throws if the target exists, hence a new name for each copy. The copied store
    // starts without the log, so a write still held there reads as the default 0.
    fs::copy_file(file(), dir_ / name);
    return PreferenceStore(dir_ / name).getInt("score", 0) == 7;
  };
  EXPECT_FALSE(copyHas("before.db"));
  store->flush();
  EXPECT_TRUE(copyHas("after.db"));
  store->setInt("score", 8);
  EXPECT_EQ(store->getInt("score", 0), 8);
}

// Kills a writing process with SIGKILL in three rounds and checks that each write it had reported
// is there on the next open. Keys carry the round number and the map is kept between rounds, so
// later rounds also recheck the writes of earlier ones.
TEST_F(PreferenceStoreTest, AcknowledgedWritesSurviveKill) {
  std::map<std::string, int> acknowledged;
  auto key = [](int round, int i) { return "r" + std::to_string(round) + "-" + std::to_string(i); };
  const int killAfter[] = {1, 200, 3000};
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    const int status = gbtest::runUntilKilled<int>(
        killAfter[round],
        [&](int fd) {
          PreferenceStore store(file());
          // The bound is far above the kill points, so that the child is still writing when it is
          // killed.
          for (int i = 0; i < 10'000'000; ++i) {
            // The report has to follow setInt: a value sent to the parent then stands for a call
            // that has returned. In the opposite order the parent could expect a write that was
            // not yet made.
            store.setInt(key(round, i), i);
            gbtest::report(fd, i);
          }
        },
        [&](int value) { acknowledged.emplace(key(round, value), value); });
    ASSERT_TRUE(gbtest::killedBySigkill(status)) << "status " << status;
    ASSERT_GE(acknowledged.size(), static_cast<std::size_t>(killAfter[round]));

    LogCapture log;
    PreferenceStore store(file());
    // A killed writer leaves no clean shutdown, and that must not be taken for damage. front() is
    // evaluated only when the check fails, so an empty log is no problem here.
    EXPECT_TRUE(log.lines().empty()) << log.lines().front();
    std::size_t missing = 0;
    // Each comparison adds 0 or 1. The default -1 can't be mistaken for a stored value, since the
    // child writes from 0 upwards.
    for (const auto& [k, v] : acknowledged) missing += store.getInt(k, -1) != v;
    EXPECT_EQ(missing, 0u) << "of " << acknowledged.size() << " acknowledged writes";
  }
}

// Each case damages a file in its own directory, then checks the same sequence: one log line, a
// working empty store, an aside file with identical bytes, and a quiet reopen that still has the
// new value.
TEST_F(PreferenceStoreTest, DamagedFileIsMovedAsideWithOneLogLine) {
  struct Case {
    const char* name;
    std::function<void(const fs::path&)> damage;
    const char* oldKey;  // written before the damage; must be gone afterwards
  };
  const Case cases[] = {
      {"short text", [](const fs::path& f) { writeBytes(f, "these are not the prefs\n"); }, nullptr},
      {"garbage with sidecars",
       [](const fs::path& f) {
         writeBytes(f, garbage(8192));
         writeBytes(plus(f, "-wal"), garbage(5000));
         writeBytes(plus(f, "-shm"), garbage(32768));
       },
       nullptr},
      {"damaged pages",
       [](const fs::path& f) {
         {
           // The scope closes the store before the bytes are read, as SQLite moves the log's
           // content into the main file when the last connection closes.
           PreferenceStore store(f);
           for (int i = 0; i < 400; ++i) store.setString("key-" + std::to_string(i), garbage(200));
         }
         std::string bytes = readBytes(f);
         ASSERT_GT(bytes.size(), 8u * 4096);
         // Overwrites bytes 20480 to 24575 and leaves the length alone. The size check above
         // ensures that this range lies inside the file and not at its end.
         bytes.replace(5 * 4096, 4096, garbage(4096));
         writeBytes(f, bytes);
       },
       "key-0"},
      {"database of another layout",
       [](const fs::path& f) { sqlExec(f, "CREATE TABLE prefs(name, setting);"); }, nullptr},
      // Opens, then every statement fails with "unsupported file format" (not a damage code).
      {"schema format byte 5",
       [](const fs::path& f) {
         PreferenceStore(f).setInt("key-0", 1);
         std::string bytes = readBytes(f);
         // The schema format is a four-byte big-endian number at offset 44, so its low byte is at
         // 47. SQLite knows formats up to 4.
         bytes[47] = 5;
         writeBytes(f, bytes);
       },
       "key-0"},
      {"truncated",
       [](const fs::path& f) {
         {
           PreferenceStore store(f);
           for (int i = 0; i < 400; ++i) store.setString("key-" + std::to_string(i), garbage(200));
         }
         // Keeps 12388 bytes, which is three blocks of 4096 and 100 bytes of the fourth, so the
         // file ends in the middle of a block.
         writeBytes(f, readBytes(f).substr(0, 3 * 4096 + 100));
       },
       "key-0"},
      {"a header and nothing else",
       [](const fs::path& f) {
         PreferenceStore(f).setInt("key-0", 1);
         writeBytes(f, readBytes(f).substr(0, 100));
       },
       "key-0"},
      {"a sound database with a huge value",
       [](const fs::path& f) {
         PreferenceStore(f).setInt("key-0", 1);
         // SQLite finds nothing wrong with this file; the refusal has to come from the store,
         // which treats the 20,000,000-byte value as damage.
         sqlExec(f, "UPDATE prefs SET type = 3, value = zeroblob(20000000);");
       },
       "key-0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fs::path f = dir_ / c.name / "prefs.db";
    fs::create_directories(f.parent_path());
    c.damage(f);
    // The snapshot must be taken before the store opens, because opening moves these files away.
    const std::string damaged = readBytes(f), wal = readBytes(plus(f, "-wal"));

    LogCapture log;
    {
      PreferenceStore store(f);
      // An assertion, not an expectation, because the lines below index lines()[0].
      ASSERT_EQ(log.lines().size(), 1u);
      EXPECT_TRUE(log.contains("damaged")) << log.lines()[0];
      EXPECT_EQ(log.lines()[0].find('\n'), std::string::npos) << log.lines()[0];
      EXPECT_TRUE(store.persistent());
      if (c.oldKey) EXPECT_FALSE(store.hasKey(c.oldKey));
      store.setInt("fresh", 5);
      EXPECT_EQ(store.getInt("fresh", 0), 5);
    }
    auto aside = asideFiles(f);
    ASSERT_EQ(aside.size(), 1u);
    EXPECT_TRUE(log.contains(aside[0].string())) << log.lines()[0];
    EXPECT_TRUE(readBytes(aside[0]) == damaged) << "the aside file differs from the damaged one";
    // Cases without a log gave an empty snapshot and are skipped. Where there was one, it has to
    // follow the main file under the matching aside name.
    if (!wal.empty()) EXPECT_TRUE(readBytes(plus(aside[0], "-wal")) == wal);

    log.clear();
    PreferenceStore reopened(f);
    EXPECT_TRUE(log.lines().empty());
    EXPECT_EQ(reopened.getInt("fresh", 0), 5);
  }
}

// What is at the store's path but is no file, or what cannot be written at all: moved aside when
// possible, else the store runs in memory, with one log line that warning() repeats. A file
// SQLite reads as an empty database is simply used.
TEST_F(PreferenceStoreTest, WhatCannotBeUsedIsMovedAsideOrTheStoreRunsInMemory) {
  // Used means opened with no log line, MovedAside means a fresh file with one line, and InMemory
  // means nothing is kept and warning() is set.
  enum class Outcome { Used, MovedAside, InMemory };
  struct Case {
    const char* name;
    std::function<fs::path(const fs::path& dir)> make;  // returns the store's path
    Outcome outcome;
  };
  const Case cases[] = {
      {"zero-length file",
       [](const fs::path& d) {
         writeBytes(d / "prefs.db", "");
         return d / "prefs.db";
       },
       Outcome::Used},
      {"a directory",
       [](const fs::path& d) {
         fs::create_directories(d / "prefs.db" / "inside");
         return d / "prefs.db";
       },
       Outcome::MovedAside},
      {"a named pipe (never opened: reading it would block)",
       [](const fs::path& d) {
         EXPECT_EQ(::mkfifo((d / "prefs.db").c_str(), 0600), 0);
         return d / "prefs.db";
       },
       Outcome::MovedAside},
      {"a write-ahead log that is a directory",
       [](const fs::path& d) {
         PreferenceStore(d / "prefs.db").setInt("x", 1);
         fs::create_directories(d / "prefs.db-wal");
         return d / "prefs.db";
       },
       Outcome::MovedAside},
      {"a location under a plain file",
       [](const fs::path& d) {
         // A plain file can't have children, so neither the directory nor the database can be
         // created, and there is nothing to move aside.
         writeBytes(d / "plain-file", "x");
         return d / "plain-file" / "prefs.db";
       },
       Outcome::InMemory},
      {"a location nothing can be created in",
       [](const fs::path&) { return fs::path("/proc/gearbolt-test/prefs.db"); }, Outcome::InMemory},
      {"a directory that cannot be moved aside", [](const fs::path&) { return fs::path("/proc/self/fd"); },
       Outcome::InMemory},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path d = dir_ / c.name;
    fs::create_directories(d);
    const fs::path f = c.make(d);
    // Capture starts after make(), since one of the cases opens a store of its own while
    // preparing.
    LogCapture log;
    {
      PreferenceStore store(f);
      EXPECT_EQ(store.persistent(), c.outcome != Outcome::InMemory);
      EXPECT_EQ(log.lines().size(), c.outcome == Outcome::Used ? 0u : 1u);
      if (c.outcome == Outcome::InMemory) {
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(store.warning(), log.lines()[0]);
        EXPECT_TRUE(log.contains(f.string())) << log.lines()[0];
        EXPECT_TRUE(log.contains("memory")) << log.lines()[0];
      } else {
        // Moving a file aside logs a line but leaves warning() empty, because the new store still
        // keeps its values.
        EXPECT_EQ(store.warning(), "");
      }
      if (c.outcome == Outcome::MovedAside) {
        ASSERT_EQ(log.lines().size(), 1u);
        EXPECT_TRUE(log.contains("damaged")) << log.lines()[0];
        EXPECT_EQ(asideFiles(f).size(), 1u);
      }
      store.setInt("fresh", 5);
      EXPECT_EQ(store.getInt("fresh", 0), 5);
    }
    if (c.outcome != Outcome::InMemory) EXPECT_EQ(PreferenceStore(f).getInt("fresh", 0), 5) << "kept";
  }
}

// Bytes of a sound store changed at random, mostly in its header: whatever the open makes of
// them, it never crashes, and the store it ends with keeps what is written to it.
TEST_F(PreferenceStoreTest, ArbitraryBytesNeverStopTheStoreFromWorking) {
  const fs::path source = dir_ / "source.db";
  {
    PreferenceStore store(source);
    for (int i = 0; i < 60; ++i) store.setString("key-" + std::to_string(i), garbage(300));
    store.setInt("coins", 500);
  }
  const std::string sound = readBytes(source);
  std::uint32_t x = 12345;
  // Returns the last of the three comma-separated steps, the new state. The state starts from a
  // constant and runs on between rounds, so a failing round fails again on the next run.
  auto next = [&x] { return x ^= x << 13, x ^= x >> 17, x ^= x << 5; };
  for (int round = 0; round < 100; ++round) {
    SCOPED_TRACE(testing::Message() << "round " << round);
    std::string bytes = sound;
    for (int flips = 1 + next() % 4; flips > 0; --flips) {
      // Odd rounds pick one of the first 100 bytes, SQLite's file header, and even rounds pick
      // from the whole file. Each round changes one to four positions.
      const std::size_t at = round % 2 ? next() % 100 : next() % bytes.size();
      bytes[at] = static_cast<char>(next());
    }
    const fs::path f = dir_ / ("mutant-" + std::to_string(round)) / "prefs.db";
    fs::create_directories(f.parent_path());
    writeBytes(f, bytes);
    LogCapture log;
    PreferenceStore store(f);
    EXPECT_LE(log.lines().size(), 1u) << testing::PrintToString(log.lines());
    EXPECT_TRUE(store.persistent()) << testing::PrintToString(log.lines());
    store.setInt("after", round);
    EXPECT_EQ(store.getInt("after", -1), round);
    // Opens a second store while the first is still alive, so the value has to come from the file.
    EXPECT_EQ(PreferenceStore(f).getInt("after", -1), round);
  }
}

TEST_F(PreferenceStoreTest, MovingAsideNeverOverwritesAnEarlierDamagedFile) {
  auto seconds =
      std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
          .count();
  // Earlier damaged files named for this second and the next.
  for (auto s : {seconds, seconds + 1}) writeBytes(plus(file(), ".damaged-" + std::to_string(s)), "earlier");
  LogCapture log;
  writeBytes(file(), "garbage 1");
  PreferenceStore(file()).setInt("x", 1);
  writeBytes(file(), "garbage 2");
  PreferenceStore(file()).setInt("x", 1);
  EXPECT_EQ(log.lines().size(), 2u);

  // A multiset, because directory order is unspecified and "earlier" has to be counted twice:
  // losing one copy would otherwise go unseen.
  std::multiset<std::string> contents;
  for (const auto& p : asideFiles(file())) contents.insert(readBytes(p));
  EXPECT_EQ(contents, (std::multiset<std::string>{"earlier", "earlier", "garbage 1", "garbage 2"}));
}

TEST_F(PreferenceStoreTest, UnopenableFileFallsBackToMemoryForThisRun) {
  writeBytes(dir_ / "plain-file", "x");
  const fs::path unreachable = dir_ / "plain-file" / "prefs.db";
  LogCapture log;
  {
    PreferenceStore store(unreachable);
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(unreachable.string())) << log.lines()[0];
    EXPECT_TRUE(log.contains("memory")) << log.lines()[0];
    EXPECT_FALSE(store.persistent());
    EXPECT_EQ(store.file(), unreachable);

    store.setInt("a", 1);
    store.setFloat("b", 0.0f);
    store.setString("c", "three");
    store.flush();
    EXPECT_EQ(store.getInt("a", 0), 1);
    // The default 9.0f tells a stored zero from a missing key.
    EXPECT_EQ(store.getFloat("b", 9.0f), 0.0f);
    EXPECT_EQ(store.getString("c", ""), "three");
    store.deleteKey("a");
    EXPECT_FALSE(store.hasKey("a"));
    store.deleteAll();
    EXPECT_FALSE(store.hasKey("c"));
    // Still the single line from opening: the writes, deletes and flush in memory add none.
    EXPECT_EQ(log.lines().size(), 1u);
  }
  EXPECT_FALSE(PreferenceStore(unreachable).hasKey("c"));
}

TEST_F(PreferenceStoreTest, MemoryStoreAskedForKeepsValuesInItselfOnly) {
  LogCapture log;
  for (const fs::path& path : {fs::path(":memory:"), fs::path()}) {
    PreferenceStore store(path);
    EXPECT_FALSE(store.persistent());
    store.setString("name", "Ada");
    EXPECT_EQ(store.getString("name", ""), "Ada");
    // The outer store is alive here, so two memory stores with the same path are shown not to
    // share data.
    EXPECT_FALSE(PreferenceStore(path).hasKey("name"));
  }
  EXPECT_FALSE(fs::exists(":memory:"));
  // Memory was requested, so there is no log line, unlike the fallback for an unreachable path.
  EXPECT_TRUE(log.lines().empty());
}

TEST_F(PreferenceStoreTest, SqliteErrorsAreLoggedAndCallsCarryOn) {
  auto store = open();
  store->setInt("kept", 1);
  store->setString("name", "Ada");
  // The store stays open while another connection removes its table, so its writes fail at the
  // statement and not at opening.
  sqlExec(file(), "DROP TABLE prefs;");  // every write now fails

  LogCapture log;
  // Each failed write leaves what was read before, and says so in one line.
  const std::vector<std::pair<std::string, std::function<void()>>> writes = {
      {"setInt(\"n\")", [&] { store->setInt("n", 2); }},
      {"setInt(\"kept\")", [&] { store->setInt("kept", 2); }},
      {"setFloat(\"n\")", [&] { store->setFloat("n", 2.0f); }},
      {"setString(\"name\")", [&] { store->setString("name", "Bob"); }},
      {"deleteKey(\"kept\")", [&] { store->deleteKey("kept"); }},
      {"deleteAll()", [&] { store->deleteAll(); }},
  };
  for (const auto& [name, run] : writes) {
    SCOPED_TRACE(name);
    // Cleared in each pass, so that the count of one belongs to this write alone.
    log.clear();
    EXPECT_NO_THROW(run());
    ASSERT_EQ(log.lines().size(), 1u);
    EXPECT_TRUE(log.contains(name)) << log.lines()[0];
    EXPECT_TRUE(log.contains("no such table")) << log.lines()[0];
    // Reads answer from memory: the last committed values, without touching the file.
    EXPECT_EQ(store->getInt("kept", -1), 1);
    EXPECT_EQ(store->getString("name", ""), "Ada");
    EXPECT_FALSE(store->hasKey("n"));
    EXPECT_EQ(log.lines().size(), 1u);
  }
  log.clear();
  // Flushing still succeeds silently, as it does not depend on the dropped table.
  store->flush();
  EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace eng
