// Rich-text tags of log lines: stripped for plain readers, ANSI for a terminal; anything that is
// not one of the tags survives as written.
#include <gtest/gtest.h>

#include <string>

#include "engine/core/RichText.h"

namespace {

// One row gives the same input's expected plain and terminal forms. The name becomes part of the
// test's name, so it must be unique and hold only characters that GoogleTest accepts there.
struct Case {
  const char* name;
  const char* input;
  const char* plain;
  const char* ansi;
};

class RichTextTest : public ::testing::TestWithParam<Case> {};

TEST_P(RichTextTest, StripsAndRendersTags) {
  const Case& c = GetParam();
  EXPECT_EQ(eng::stripRichText(c.input), c.plain);
  EXPECT_EQ(eng::richTextToAnsi(c.input), c.ansi);
}

// An ANSI reset drops every style, so each colour or bold tag writes a reset and then the styles
// still open. In BoldInsideColour, the bold tag gives reset, bold and 255;128;0 again, and its
// close gives reset and the colour. Text that had such tags ends with one more reset; text without
// them gets no escapes. An unknown colour falls back to white, and size tags write nothing.
INSTANTIATE_TEST_SUITE_P(
    Cases, RichTextTest,
    ::testing::Values(Case{"Plain", "no tags here", "no tags here", "no tags here"},
                      Case{"NamedColour", "<color=Green>ok</color>", "ok",
                           "\x1b[0m\x1b[38;2;64;200;64mok\x1b[0m\x1b[0m"},
                      Case{"BoldInsideColour", "<color=#ff8000><b>AD</b></color>!", "AD!",
                           "\x1b[0m\x1b[38;2;255;128;0m\x1b[0m\x1b[1m\x1b[38;2;255;128;0mAD\x1b[0m\x1b[38;2;"
                           "255;128;0m\x1b[0m!\x1b[0m"},
                      Case{"StrayBrackets", "a < b and <not a tag> and 1<2>0",
                           "a < b and <not a tag> and 1<2>0", "a < b and <not a tag> and 1<2>0"},
                      Case{"UnclosedTag", "<color=red", "<color=red", "<color=red"},
                      Case{"UnknownColourAndSize", "<color=nosuch><size=14>x</size></color>", "x",
                           "\x1b[0m\x1b[38;2;255;255;255mx\x1b[0m\x1b[0m"},
                      Case{"CloseWithoutOpen", "</color></b>x", "x", "\x1b[0m\x1b[0mx\x1b[0m"}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
