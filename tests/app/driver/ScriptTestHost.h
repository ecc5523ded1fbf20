#pragma once
// Test support for driver scripts: a fresh runtime that is also the script's host, so a test runs
// script text against it headless and reads what the script printed.
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/driver/ScriptRunner.h"
#include "support/RuntimeFixture.h"

namespace gbtest {

class ScriptHostTest : public RuntimeTest, public app::ScriptHost {
 protected:
  eng::Runtime& runtime() override { return rt(); }
  void runFrames(int n) override {
    framesRun += n;
    step(n);
  }
  double fixedDt() const override { return kDt; }
  void restart() override { RuntimeTest::restart(); }
  std::string screenshot(const std::filesystem::path&) override { return "no window"; }
  std::vector<std::string> logLines() const override { return log.lines(); }

  // Runs text; returns the exit status, with what it printed (or the parse error) in `out`.
  int run(const std::string& text) {
    app::Script script;
    std::string error;
    if (!script.parse(text, "t.gbs", error)) {
      out = error;
      return -1;
    }
    std::ostringstream o;
    const int status = script.run(*this, o);
    out = o.str();
    return status;
  }

  int framesRun = 0;
  std::string out;
};

}  // namespace gbtest
