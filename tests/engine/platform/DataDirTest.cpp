// The data directory check: made when missing, refused where no file can be written.
#include "engine/platform/DataDir.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/RuntimeFixture.h"

namespace {

namespace fs = std::filesystem;

// Feeds eng::dataDirProblem a table of paths around one fresh temporary directory, where an empty
// answer means usable and any other text is the reason. The cases share that root and run in
// order, so the closing count covers what all of them left behind.
TEST(DataDir, UsableDirectoriesAreMadeAndUnusableOnesSayWhy) {
  const fs::path root = gbtest::freshTempDir();
  std::ofstream(root / "file") << "x";
  struct Case {
    const char* name;
    fs::path dir;
    bool usable;
  };
  const Case cases[] = {
      {"existing", root, true},
      {"missing, with missing parents", root / "a" / "b", true},
      {"under /proc", "/proc/gearbolt-data", false},
      {"below a regular file", root / "file" / "data", false},
      {"a regular file", root / "file", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string problem = eng::dataDirProblem(c.dir);
    EXPECT_EQ(problem.empty(), c.usable) << problem;
    if (c.usable) {
      EXPECT_TRUE(fs::is_directory(c.dir));
      // The root is exempt because it already holds "file".
      EXPECT_TRUE(fs::is_empty(c.dir) || c.dir == root) << "the check leaves no file behind";
    }
  }
  // Counts the top level alone: a/b adds one entry, a.
  EXPECT_EQ(std::distance(fs::directory_iterator(root), fs::directory_iterator()), 2) << "file and a/";
}

}  // namespace
