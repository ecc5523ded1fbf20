// Files a person names: only a regular file of bounded size is read, and nothing in its place
// (a folder, a device, a pipe with no writer, a file too big) blocks or reads without end.
#include "engine/core/FileRead.h"

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <fstream>

#include "support/RuntimeFixture.h"

namespace {

using ::testing::HasSubstr;
namespace fs = std::filesystem;

TEST(FileRead, ReadsARegularFileWithinItsLimitAndRefusesEverythingElse) {
  const fs::path dir = gbtest::freshTempDir();
  std::ofstream(dir / "ok.txt") << "hello\n";
  std::ofstream(dir / "empty.txt");
  std::ofstream(dir / "limit.txt") << std::string(100, 'x');
  std::ofstream(dir / "over.txt") << std::string(101, 'x');
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_symlink(dir / "ok.txt", dir / "link.txt");

  struct Case {
    fs::path file;
    const char* text;  // nullptr: refused
    const char* why;
  } cases[] = {
      {dir / "ok.txt", "hello\n", ""},
      {dir / "empty.txt", "", ""},
      {dir / "limit.txt", nullptr, ""},  // filled in below: exactly the limit is read
      {dir / "link.txt", "hello\n", ""},
      {dir / "over.txt", nullptr, "is larger than 100 bytes"},
      {dir / "missing.txt", nullptr, "No such file or directory"},
      {dir, nullptr, "is a directory"},
      {"/dev/zero", nullptr, "is not a regular file"},
      {"/dev/null", nullptr, "is not a regular file"},
      {dir / "pipe", nullptr, "is not a regular file"},
      {"", nullptr, "No such file or directory"},
  };
  const std::string limit(100, 'x');
  cases[2].text = limit.c_str();
  for (const auto& c : cases) {
    std::string text = "untouched", why;
    const bool ok = eng::readRegularFile(c.file, 100, text, why);
    if (c.text) {
      EXPECT_TRUE(ok) << c.file << ": " << why;
      EXPECT_EQ(text, c.text) << c.file;
    } else {
      EXPECT_FALSE(ok) << c.file;
      EXPECT_THAT(why, HasSubstr(c.why)) << c.file;
      EXPECT_EQ(text, "untouched") << c.file;
    }
  }
  EXPECT_EQ(eng::byteSizeText(std::size_t{4} << 20), "4 MiB");
  EXPECT_EQ(eng::byteSizeText(512 * 1024), "512 KiB");
}

}  // namespace
