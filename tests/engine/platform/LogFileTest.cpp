// The log file: every line as written with its level, warnings on disk at once, rotation by size.
#include <gmock/gmock.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/LogFile.h"
#include "support/RuntimeFixture.h"

namespace {

std::string readFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(LogFileTest, KeepsEveryLineAsWrittenWithItsLevel) {
  const auto dir = gbtest::freshTempDir("logfile-lines");
  std::string error;
  auto file = eng::LogFile::open(dir, error);
  ASSERT_TRUE(file) << error;
  eng::Log::write("<color=Green><b>AD LOADED</b></color>");
  eng::Log::warn("the ads config could not be read");
  // A warning reaches the disk at once, with the lines before it.
  const std::string early = readFile(dir / "gearbolt.log");
  EXPECT_THAT(early, ::testing::HasSubstr("[info] <color=Green><b>AD LOADED</b></color>\n"));
  EXPECT_THAT(early, ::testing::HasSubstr("[warning] the ads config could not be read\n"));
  eng::Log::error("stored progress moved aside");
  file.reset();
  EXPECT_THAT(readFile(dir / "gearbolt.log"), ::testing::HasSubstr("[error] stored progress moved aside\n"));
  eng::Log::write("after the file closed");
  EXPECT_THAT(readFile(dir / "gearbolt.log"), ::testing::Not(::testing::HasSubstr("after the file closed")));
}

TEST(LogFileTest, RotatesAtItsSizeKeepingThreeOlderFiles) {
  const auto dir = gbtest::freshTempDir("logfile-rotate");
  std::string error;
  auto file = eng::LogFile::open(dir, error);
  ASSERT_TRUE(file) << error;
  const std::string line(1000, 'x');
  for (std::size_t i = 0; i < 5 * eng::LogFile::kMaxBytes / line.size(); ++i) eng::Log::write(line);
  file.reset();
  for (const char* name : {"gearbolt.log", "gearbolt.1.log", "gearbolt.2.log", "gearbolt.3.log"}) {
    ASSERT_TRUE(std::filesystem::exists(dir / name)) << name;
    EXPECT_LE(std::filesystem::file_size(dir / name), eng::LogFile::kMaxBytes + 2 * line.size()) << name;
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "gearbolt.4.log"));
}

TEST(LogFileTest, AnUnusableFolderIsReportedNotFatal) {
  const auto dir = gbtest::freshTempDir("logfile-bad");
  std::ofstream(dir / "not-a-dir") << "x";
  std::string error;
  EXPECT_FALSE(eng::LogFile::open(dir / "not-a-dir", error));
  EXPECT_FALSE(error.empty());
}

}  // namespace
