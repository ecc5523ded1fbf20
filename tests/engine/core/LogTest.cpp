// The log: captured lines in order, several captures at once, and writers on other threads.
#include <gmock/gmock.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/core/Log.h"

namespace {

using eng::Log;
using eng::LogCapture;
using ::testing::ElementsAre;

// Captures nest rather than replace each other: a line goes to both live captures. The inner one
// therefore holds only "one" and "two", and clearing it takes nothing from outer, which ends with
// all four lines.
TEST(LogTest, CapturesEveryLineWrittenWhileItLives) {
  LogCapture outer;
  Log::write("before");
  {
    LogCapture inner;
    Log::write("one");
    Log::write(std::string("two"));
    EXPECT_THAT(inner.lines(), ElementsAre("one", "two"));
    EXPECT_TRUE(inner.contains("tw"));
    EXPECT_FALSE(inner.contains("before"));
    inner.clear();
    EXPECT_THAT(inner.lines(), ::testing::IsEmpty());
  }
  Log::write("after");
  EXPECT_THAT(outer.lines(), ElementsAre("before", "one", "two", "after"));
}

TEST(LogThreads, LinesFromSeveralThreadsAreEachCapturedWhole) {
  LogCapture capture;
  std::vector<std::thread> writers;
  for (int t = 0; t < 4; ++t)
    writers.emplace_back([t] {
      for (int i = 0; i < 500; ++i) Log::write("writer " + std::to_string(t) + " line " + std::to_string(i));
    });
  // The capture is read after the joins, so the expected 4 * 500 = 2000 lines have all been
  // written.
  for (auto& w : writers) w.join();
  const auto lines = capture.lines();
  ASSERT_EQ(lines.size(), 2000u);
  for (int t = 0; t < 4; ++t) {
    int next = 0;  // each writer's lines keep their order
    const std::string prefix = "writer " + std::to_string(t) + " line ";
    // Lines of different writers may interleave, so order is checked per prefix. A torn or swapped
    // line breaks the match with next, and the final 500 catches a lost one.
    for (const auto& line : lines)
      if (line.starts_with(prefix)) EXPECT_EQ(line, prefix + std::to_string(next++));
    EXPECT_EQ(next, 500);
  }
}

}  // namespace
