// Driver scripts: the parser and line checker over any text, and the strict number parsing of
// command arguments (a number that parses is finite, and within the range asked for).
#include <cmath>
#include <string>
#include <vector>

#include "app/driver/ScriptRunner.h"
#include "fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool registered = [] {
    fuzz::quietLogs();
    app::ScriptCommands::addBuiltins();
    app::ScriptCommands::addWindowCommands();
    app::ScriptCommands::addServiceCommands();
    app::ScriptCommands::addAdCommands();
    return true;
  }();
  (void)registered;
  const std::string text(fuzz::text(data, size));
  app::Script script;
  std::string error;
  script.parse(text, "fuzz.gbs", error);

  std::vector<std::string> words;
  if (app::splitWords(text, words)) {
    for (const std::string& word : words) {
      double number = 0;
      if (app::parseNumber(word, number) && !std::isfinite(number))
        fuzz::fail("parseNumber accepted " + word);
      if (app::parseNumberIn(word, -1e6, 1e6, number) && !(number >= -1e6 && number <= 1e6))
        fuzz::fail("parseNumberIn accepted " + word + " outside its range");
      int whole = 0;
      app::parseInt(word, whole);
      if (app::parseIntIn(word, 0, 1000, whole) && (whole < 0 || whole > 1000))
        fuzz::fail("parseIntIn accepted " + word + " outside its range");
      float single = 0;
      if (app::parseFloat(word, single) && !std::isfinite(single)) fuzz::fail("parseFloat accepted " + word);
    }
  }
  return 0;
}
