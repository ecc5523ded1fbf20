// Warnings for the person running the program: one warning line per cause.
#include "engine/core/UserWarning.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

TEST(UserWarning, EachTopicWarnsOnceAsAWarningLine) {
  // Clears which topics have already warned, so that a topic marked earlier in the process cannot
  // swallow the first line expected below.
  eng::resetUserWarnings();
  std::vector<std::pair<eng::LogLevel, std::string>> lines;
  const int sink = eng::Log::addLevelSink(
      [&](eng::LogLevel level, std::string_view line) { lines.emplace_back(level, std::string(line)); });

  eng::warnUser(eng::kDataDirWarning, "the data directory /x cannot be written");
  eng::warnUser(eng::kDataDirWarning, "cannot save the remote configuration");  // the same cause
  eng::warnUser(eng::kServicesWarning, "--services http://127.0.0.1:1 cannot be reached");
  // The sink writes to the vector by reference, so it is removed before that vector goes out of
  // scope.
  eng::Log::removeSink(sink);

  // Three calls give two lines: the second call shares its topic with the first, so its different
  // text is dropped.
  const std::vector<std::pair<eng::LogLevel, std::string>> expected{
      {eng::LogLevel::Warning, "the data directory /x cannot be written"},
      {eng::LogLevel::Warning, "--services http://127.0.0.1:1 cannot be reached"}};
  EXPECT_EQ(lines, expected);
  eng::resetUserWarnings();
}

}  // namespace
