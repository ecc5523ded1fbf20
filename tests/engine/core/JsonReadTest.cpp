// The bounded JSON reader every outside document goes through: documents within the limits
// parse as they would anyway; too large, too deep or malformed ones are refused alike; files
// that are no regular files are never read.
#include "engine/core/JsonRead.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <string>

#include "support/RuntimeFixture.h"

namespace {

// Opens depth arrays and closes them again: nested(2) is "[[]]".
std::string nested(int depth) { return std::string(depth, '[') + std::string(depth, ']'); }

TEST(JsonRead, DocumentsAreRefusedBeyondTheirLimits) {
  const eng::JsonLimits limits{100, 4};
  struct Case {
    const char* name;
    std::string text;
    bool accepted;
  };
  // With 100 bytes and depth 4, 98 letters plus two quotes just fit and 99 do not. Three objects
  // around one array make depth 4; the 1 inside adds nothing, but a {} in its place makes 5.
  const Case cases[] = {
      {"depth at the limit", nested(4), true},
      {"depth over the limit", nested(5), false},
      {"objects count as arrays do", R"({"a": {"b": {"c": [1]}}})", true},
      {"objects over the limit", R"({"a": {"b": {"c": [{}]}}})", false},
      {"size at the limit", "\"" + std::string(98, 'x') + "\"", true},
      {"size over the limit", "\"" + std::string(99, 'x') + "\"", false},
      {"a million deep", nested(1000000), false},
      {"malformed", "{\"a\": ", false},
      {"empty", "", false},
      {"number overflow", "1e400", false},
      {"invalid UTF-8", "\"\xff\"", false},
      {"scalar", "3", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both document types must give the same verdict, whether or not they keep the key order.
    nlohmann::json plain;
    nlohmann::ordered_json ordered;
    EXPECT_EQ(eng::parseJson(c.text, plain, limits), c.accepted);
    EXPECT_EQ(eng::parseJson(c.text, ordered, limits), c.accepted);
    // A refused document is left as a discarded value, so the result can be told from the document
    // as well as from the return value.
    EXPECT_EQ(plain.is_discarded(), !c.accepted);
    if (c.accepted) EXPECT_EQ(plain, nlohmann::json::parse(c.text));
  }
}

TEST(JsonRead, OnlyRegularFilesAreReadAndNeverPastTheLimit) {
  const auto dir = gbtest::freshTempDir();
  std::ofstream(dir / "good.json") << R"({"a": [1, 2]})";
  std::ofstream(dir / "big.json") << "\"" << std::string(200, 'x') << "\"";
  std::ofstream(dir / "bad.json") << "{";
  // A plain blocking open of a pipe for reading waits for a writer, so a reader that did that
  // would hang here instead of failing.
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  const eng::JsonLimits limits{100, 4};
  struct Case {
    const char* name;
    std::filesystem::path file;
    eng::JsonFileResult result;
  };
  // Invalid is for regular files whose content is refused, by size or syntax; Unreadable is for
  // paths that are missing or are no regular file.
  const Case cases[] = {
      {"good", dir / "good.json", eng::JsonFileResult::Ok},
      {"over the size", dir / "big.json", eng::JsonFileResult::Invalid},
      {"malformed", dir / "bad.json", eng::JsonFileResult::Invalid},
      {"missing", dir / "none.json", eng::JsonFileResult::Unreadable},
      {"directory", dir, eng::JsonFileResult::Unreadable},
      {"endless device", "/dev/zero", eng::JsonFileResult::Unreadable},
      {"pipe without a writer", dir / "pipe", eng::JsonFileResult::Unreadable},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    nlohmann::json doc;
    std::string why;
    EXPECT_EQ(eng::readJsonFile(c.file, doc, why, limits), c.result);
    // The reason is filled in for Unreadable alone; an Invalid result leaves it empty, just as Ok
    // does.
    EXPECT_EQ(why.empty(), c.result != eng::JsonFileResult::Unreadable) << why;
    if (c.result == eng::JsonFileResult::Ok) EXPECT_EQ(doc, nlohmann::json({{"a", {1, 2}}}));
  }
}

}  // namespace
