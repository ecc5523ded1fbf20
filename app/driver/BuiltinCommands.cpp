// The engine-level commands of driver scripts.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/driver/ScriptRunner.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiDriver.h"

namespace app {
namespace {

// Escapes newlines and quotes so that a found text stays on one line of the failure message.
std::string quoted(const std::string& s) {
  std::string out = "\"";
  for (char c : s) {
    if (c == '\n')
      out += "\\n";
    else if (c == '"')
      out += "\\\"";
    else
      out += c;
  }
  return out + "\"";
}

// Uses the stream's default six significant digits, so a stored float 0.1 prints as 0.1 and not as
// the longer value it has once widened to double.
std::string formatFloat(double v) {
  std::ostringstream s;
  s << v;
  return s.str();
}

eng::World& world(ScriptContext& c) { return c.host.runtime().world(); }

// Turns a UI result into the convention of script commands, where an empty string means success.
std::string uiError(const eng::UiResult& r) { return r.ok ? std::string() : r.error; }

// Spares the callers below from spelling out ScriptCommand. The std::function parameter also fixes
// the argument type, which lets them pass lambdas taking const auto&.
void addCommand(std::string name, std::string usage, int minArgs, int maxArgs, bool lastIsText,
                std::function<std::string(ScriptContext&, const std::vector<std::string>&)> run) {
  ScriptCommands::add(
      ScriptCommand{std::move(name), std::move(usage), minArgs, maxArgs, lastIsText, std::move(run)});
}

// The longest `wait`: a day of game time (under 2^31 frames at the smallest step).
constexpr double kMaxWaitSeconds = 86400;

// Rounds up to whole frames, so at least the requested time passes: at a step of 1/60, 0.11 s is
// 6.6 steps and runs 7 frames. The 1e-9 absorbs division error, since a quotient of
// 6.000000000000001 would otherwise run a seventh frame. Zero seconds runs no frames.
void runFor(ScriptContext& c, double seconds) {
  c.host.runFrames(static_cast<int>(std::ceil(seconds / c.host.fixedDt() - 1e-9)));
}

}  // namespace

// Has to run before a script is parsed, because Script::parse() looks up each line's command in
// the registry and rejects names it does not find.
void ScriptCommands::addBuiltins() {
  addCommand("wait", "wait SECONDS", 1, 1, false, [](ScriptContext& c, const auto& a) -> std::string {
    double s;
    // The upper bound also protects runFor(), whose cast to int needs a frame count that fits.
    if (!parseNumberIn(a[0], 0, kMaxWaitSeconds, s))
      return "expected a number of seconds from 0 to 86400, found " + a[0];
    runFor(c, s);
    return {};
  });
  addCommand("frames", "frames N", 1, 1, false, [](ScriptContext& c, const auto& a) -> std::string {
    int n;
    // Zero is accepted and passes without advancing the game.
    if (!parseInt(a[0], n) || n < 0) return "expected a number of frames, found " + a[0];
    c.host.runFrames(n);
    return {};
  });
  addCommand("click", "click PATH", 1, 1, false,
             [](ScriptContext& c, const auto& a) { return uiError(eng::ui::click(a[0])); });
  addCommand("drag", "drag PATH DX", 2, 2, false, [](ScriptContext& c, const auto& a) -> std::string {
    float dx;
    if (!parseFloat(a[1], dx)) return "expected a number of pixels, found " + a[1];
    return uiError(eng::ui::drag(a[0], dx));
  });
  addCommand("slider", "slider PATH VALUE", 2, 2, false, [](ScriptContext& c, const auto& a) -> std::string {
    float v;
    if (!parseFloat(a[1], v)) return "expected a slider value, found " + a[1];
    return uiError(eng::ui::setSlider(a[0], v));
  });
  addCommand("axis", "axis NAME VALUE", 2, 2, false, [](ScriptContext& c, const auto& a) -> std::string {
    // Names must match exactly, case included. The two with a space have to be quoted in the
    // script: axis "Mouse X" 0.5 gives two arguments, while the unquoted form gives three and
    // fails the usage check.
    static const char* kAxes[] = {"Horizontal", "Vertical", "Mouse X", "Mouse Y"};
    bool known = false;
    for (const char* name : kAxes) known = known || a[0] == name;
    if (!known) return "expected an axis (Horizontal, Vertical, \"Mouse X\", \"Mouse Y\"), found " + a[0];
    float v;
    if (!parseFloat(a[1], v)) return "expected an axis value, found " + a[1];
    c.host.runtime().system<eng::InputSystem>().holdAxis(a[0], v);
    return {};
  });
  addCommand("key", "key NAME", 1, 1, false, [](ScriptContext& c, const auto& a) -> std::string {
    eng::Key key;
    if (!eng::keyFromName(a[0], key))
      return "expected a key name (Escape, Space, Return, W, ...), found " + a[0];
    c.host.runtime().system<eng::InputSystem>().pressKey(key);
    return {};
  });
  addCommand("focus", "focus lost|gained", 1, 1, false, [](ScriptContext& c, const auto& a) -> std::string {
    // Without this check any misspelling would count as "lost", since the call below only compares
    // with "gained".
    if (a[0] != "lost" && a[0] != "gained") return "expected lost or gained, found " + a[0];
    c.host.runtime().setFocus(a[0] == "gained");
    return {};
  });
  addCommand("lowmemory", "lowmemory", 0, 0, false, [](ScriptContext& c, const auto&) -> std::string {
    c.host.runtime().lowMemory();
    return {};
  });
  addCommand("restart", "restart", 0, 0, false, [](ScriptContext& c, const auto&) -> std::string {
    c.host.restart();
    return {};
  });
  addCommand("load", "load SCENE", 1, 1, false, [](ScriptContext& c, const auto& a) -> std::string {
    // Checked first so that a misspelled scene is reported as a script error and loadNow() gets
    // registered names only.
    if (!world(c).hasScene(a[0])) return "expected a registered scene, found no scene named " + quoted(a[0]);
    world(c).loadNow(a[0]);
    return {};
  });
  // VALUE is a text argument, so "pref string title hello world" stores "hello world" without
  // quotes. The numeric kinds get the same joined text, and "pref int lives 3 4" fails because "3
  // 4" is not an int.
  addCommand("pref", "pref int|float|string KEY VALUE", 3, 3, true,
             [](ScriptContext& c, const auto& a) -> std::string {
               if (a[0] == "int") {
                 int v;
                 if (!parseInt(a[2], v)) return "expected an int value, found " + a[2];
                 eng::Prefs::setInt(a[1], v);
               } else if (a[0] == "float") {
                 float v;
                 if (!parseFloat(a[2], v)) return "expected a float value, found " + a[2];
                 eng::Prefs::setFloat(a[1], v);
               } else if (a[0] == "string") {
                 eng::Prefs::setString(a[1], a[2]);
               } else {
                 return "expected int, float or string, found " + a[0];
               }
               return {};
             });

  addCommand("expect scene", "expect scene NAME", 1, 1, false,
             [](ScriptContext& c, const auto& a) -> std::string {
               const std::string& active = world(c).activeSceneName();
               if (active == a[0]) return {};
               return "expected scene " + quoted(a[0]) + ", found " + quoted(active);
             });
  // Builds the check for both commands. The flag is captured by value because the returned lambda
  // lives on in the registry after this function's locals are gone.
  auto activeCheck = [](bool wanted) {
    return [wanted](ScriptContext& c, const std::vector<std::string>& a) -> std::string {
      eng::SceneObject* o = world(c).findByPath(a[0]);
      // A missing object fails both forms, so "expect inactive" cannot pass on a mistyped path.
      if (!o) return "expected an object at " + a[0] + ", found none";
      if (o->activeInHierarchy() == wanted) return {};
      return std::string("expected ") + (wanted ? "active" : "inactive") + ", found " +
             (wanted ? "inactive" : "active");
    };
  };
  addCommand("expect active", "expect active PATH", 1, 1, false, activeCheck(true));
  addCommand("expect inactive", "expect inactive PATH", 1, 1, false, activeCheck(false));
  addCommand("expect text", "expect text PATH TEXT", 2, 2, true,
             [](ScriptContext& c, const auto& a) -> std::string {
               const auto r = eng::ui::text(a[0]);
               if (!r.ok) return r.error;
               // The whole text must be equal, unlike the substring match of "expect log".
               // Expected text with blanks at its end needs quotes, since the parser trims the
               // line.
               if (r.value == a[1]) return {};
               return "expected text " + quoted(a[1]) + ", found " + quoted(r.value);
             });
  // Same pattern as activeCheck. A failed lookup returns its own error in both forms, so "expect
  // not-interactable" needs a successful query too.
  auto interactableCheck = [](bool wanted) {
    return [wanted](ScriptContext& c, const std::vector<std::string>& a) -> std::string {
      const auto r = eng::ui::isInteractable(a[0]);
      if (!r.ok) return r.error;
      const bool found = r.value;
      if (found == wanted) return {};
      return std::string("expected ") + (wanted ? "interactable" : "not interactable") + ", found " +
             (found ? "interactable" : "not interactable");
    };
  };
  addCommand("expect interactable", "expect interactable PATH", 1, 1, false, interactableCheck(true));
  addCommand("expect not-interactable", "expect not-interactable PATH", 1, 1, false,
             interactableCheck(false));
  addCommand("expect pref", "expect pref int|float|string KEY VALUE", 3, 3, true,
             [](ScriptContext& c, const auto& a) -> std::string {
               if (a[0] == "int") {
                 int want;
                 if (!parseInt(a[2], want)) return "expected an int value in the script, found " + a[2];
                 // The fallback handed to getInt() must differ from the wanted value, or a missing
                 // key would pass as a match. Wanting 5 uses INT32_MIN; wanting INT32_MIN itself
                 // uses INT32_MAX.
                 const int sentinel = want == INT32_MIN ? INT32_MAX : INT32_MIN;
                 const int got = eng::Prefs::getInt(a[1], sentinel);
                 if (got == want) return {};
                 if (got == sentinel) return "expected " + a[1] + " = " + a[2] + ", found no int stored";
                 return "expected " + a[1] + " = " + a[2] + ", found " + std::to_string(got);
               }
               if (a[0] == "float") {
                 // Read as a double so that the comparison below is made against the number as
                 // written in the script, not one already rounded to float.
                 double want;
                 if (!parseNumber(a[2], want)) return "expected a float value in the script, found " + a[2];
                 // NaN can serve as the "nothing stored" mark because parseNumber() accepts finite
                 // numbers only, so it never equals a wanted value.
                 const float got = eng::Prefs::getFloat(a[1], NAN);
                 if (std::isnan(got)) return "expected " + a[1] + " = " + a[2] + ", found no float stored";
                 // The tolerance is absolute up to size 1 and relative above it: wanting 0.5
                 // allows 0.00001 either way, wanting 1000 allows 0.01. This covers the rounding
                 // of a decimal value to float.
                 if (std::fabs(got - want) <= 1e-5 * std::max(1.0, std::fabs(want))) return {};
                 return "expected " + a[1] + " = " + a[2] + ", found " + formatFloat(got);
               }
               if (a[0] == "string") {
                 // Tells a key that is absent from one that holds something other than a string,
                 // which the fallback below detects.
                 if (!eng::Prefs::hasKey(a[1]))
                   return "expected " + a[1] + " = " + quoted(a[2]) + ", found nothing stored";
                 const std::string got = eng::Prefs::getString(a[1], "\x01");
                 if (got == a[2]) return {};
                 if (got == "\x01")
                   return "expected " + a[1] + " = " + quoted(a[2]) + ", found no string stored";
                 return "expected " + a[1] + " = " + quoted(a[2]) + ", found " + quoted(got);
               }
               return "expected int, float or string, found " + a[0];
             });
  // Successive uses check order as well as presence: each search starts after the line the
  // previous one matched. A script that expects A and then B fails if B was logged only before A.
  addCommand("expect log", "expect log TEXT", 1, 1, true, [](ScriptContext& c, const auto& a) -> std::string {
    const auto lines = c.host.logLines();
    for (size_t i = c.logCursor; i < lines.size(); ++i)
      if (lines[i].find(a[0]) != std::string::npos) {
        // Steps past the matched line so that one log line cannot satisfy two expectations. A
        // match at index 4 leaves the cursor at 5; a failed search leaves it where it was.
        c.logCursor = i + 1;
        return {};
      }
    // Quotes the newest line only if it lies after the cursor; an older one was already passed and
    // would mislead.
    std::string last = c.logCursor < lines.size() ? quoted(lines.back()) : "no line";
    // The min keeps the unsigned subtraction from wrapping if the log is shorter than the cursor.
    // With 7 lines and the cursor at 5 it reports 2 lines since.
    return "expected a log line containing " + quoted(a[0]) + " after the last one matched, found none (" +
           std::to_string(lines.size() - std::min(lines.size(), c.logCursor)) + " lines since, the last " +
           last + ")";
  });
  // No line after the last one `expect log` matched contains TEXT (the cursor does not move).
  addCommand("expect no-log", "expect no-log TEXT", 1, 1, true,
             [](ScriptContext& c, const auto& a) -> std::string {
               // Covers only what has been logged up to now, so a script must first run the frames
               // in which the unwanted line could appear. Lines scanned here stay available to a
               // later "expect log".
               const auto lines = c.host.logLines();
               for (size_t i = c.logCursor; i < lines.size(); ++i)
                 if (lines[i].find(a[0]) != std::string::npos)
                   return "expected no log line containing " + quoted(a[0]) +
                          " after the last one matched, found " + quoted(lines[i]);
               return {};
             });
  // FILE is a text argument, so a path with spaces needs no quotes. The host's error text is
  // passed on as the result.
  addCommand("screenshot", "screenshot FILE", 1, 1, true,
             [](ScriptContext& c, const auto& a) { return c.host.screenshot(a[0]); });
}

}  // namespace app
