// Driver scripts: the parser and line checker over any text, and the strict number parsing of
// command arguments (a number that parses is finite).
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
      if (app::parseNumber(word, number) && !std::isfinite(number)) fuzz::fail("parseNumber accepted " + word);
      int whole = 0;
      app::parseInt(word, whole);
    }
  }
  return 0;
}
