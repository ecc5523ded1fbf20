// Warnings for the person running the program: one stderr line per cause, also in the log.
#include "engine/core/UserWarning.h"

#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Log.h"

namespace {

TEST(UserWarning, EachTopicWarnsOnceOnOneLineAndInTheLog) {
  std::ostringstream out;
  eng::setUserWarningStream(&out);
  eng::resetUserWarnings();
  eng::LogCapture log;

  eng::warnUser(eng::kDataDirWarning, "the data directory /x cannot be written");
  eng::warnUser(eng::kDataDirWarning, "cannot save the remote configuration");  // same cause
  eng::warnUser(eng::kServicesWarning, "--services http://127.0.0.1:1 cannot be reached");

  EXPECT_EQ(out.str(), std::string(program_invocation_short_name) +
                           ": warning: the data directory /x cannot be written\n" +
                           program_invocation_short_name +
                           ": warning: --services http://127.0.0.1:1 cannot be reached\n");
  EXPECT_EQ(log.lines().size(), 2u);
  EXPECT_TRUE(log.contains("Warning: the data directory /x cannot be written"));

  eng::resetUserWarnings();
  eng::setUserWarningStream(nullptr);
}

}  // namespace
