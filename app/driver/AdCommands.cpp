// Driver-script commands for the game's ads: the ad inspector overlay, its pages and their actions.
#include "app/driver/ScriptRunner.h"
#include "engine/core/Runtime.h"
#include "game/ads/AdInspector.h"

namespace app {

// Names here share their first word, and ScriptCommands::find() takes the longest one that fits.
// "inspector page waterfall" therefore reaches the page command, while "inspector foo" falls back
// to plain "inspector", which takes no arguments, and fails the usage check before the script
// starts.
void ScriptCommands::addAdCommands() {
  add(ScriptCommand{"inspector", "inspector", 0, 0, false, [](ScriptContext&, const auto&) -> std::string {
                      gb::AdInspector* inspector = eng::Scenes::findObjectOfType<gb::AdInspector>();
                      if (!inspector) return "expected an ad inspector in the scenes, found none";
                      inspector->toggle();
                      return {};
                    }});
  // The page is a static member, so this works with no inspector object in the scenes, unlike the
  // toggle above.
  add(ScriptCommand{"inspector page", "inspector page overview|waterfall|test-suite", 1, 1, false,
                    [](ScriptContext&, const auto& a) -> std::string {
                      gb::AdInspector::Page page;
                      if (!gb::AdInspector::pageFromName(a[0], page))
                        return "expected overview, waterfall or test-suite, found " + a[0];
                      gb::AdInspector::page = page;
                      return {};
                    }});
  // The text forceAdapter() returns becomes the command's result: empty passes, anything else
  // fails the line.
  add(ScriptCommand{
      "inspector force", "inspector force ADAPTER|none", 1, 1, false,
      [](ScriptContext&, const auto& a) -> std::string { return gb::AdInspector::forceAdapter(a[0]); }});
  add(ScriptCommand{
      "inspector test", "inspector test KIND", 1, 1, false,
      [](ScriptContext&, const auto& a) -> std::string { return gb::AdInspector::testKind(a[0]); }});
  // A case-sensitive substring search. The failure message carries the whole report, so it can
  // span several lines.
  add(ScriptCommand{"expect inspector", "expect inspector TEXT", 1, 1, true,
                    [](ScriptContext&, const auto& a) -> std::string {
                      const std::string report = gb::AdInspector::report();
                      if (report.find(a[0]) != std::string::npos) return {};
                      return "expected the ad inspector's report to contain \"" + a[0] + "\", found:\n" +
                             report;
                    }});
}

}  // namespace app
