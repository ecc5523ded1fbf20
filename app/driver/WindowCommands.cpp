// Driver-script commands that need the window front-end.
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "app/driver/ScriptRunner.h"
#include "engine/window/WindowFrontEnd.h"

namespace app {
namespace {

constexpr const char* kNeedsWindow =
    "needs the window: run without --headless (under xvfb-run where there is no display)";

}  // namespace

// Both handlers return an empty string on success and otherwise the text of what went wrong. They
// ask the host for its window first, since a run may have none, and check their arguments before
// acting on it.
void ScriptCommands::addWindowCommands() {
  add(ScriptCommand{"tap", "tap X Y", 2, 2, false, [](ScriptContext& c, const auto& a) -> std::string {
                      eng::WindowFrontEnd* w = c.host.window();
                      if (!w) return kNeedsWindow;
                      double x, y;
                      if (!parseNumber(a[0], x) || !parseNumber(a[1], y))
                        return "expected pixel coordinates, found " + a[0] + " " + a[1];
                      // The far edges are excluded: in a 1280x720 window an x of 1279.5 passes and
                      // 1280 is refused.
                      if (x < 0 || y < 0 || x >= w->width() || y >= w->height())
                        return "expected a point inside the " + std::to_string(w->width()) + "x" +
                               std::to_string(w->height()) + " window, found " + a[0] + "," + a[1];
                      // Press in one frame, release in the next: the path a mouse click takes.
                      w->injectPointer(static_cast<float>(x), static_cast<float>(y), true);
                      // The press needs a frame of its own; injected back to back, press and
                      // release would both come before the next frame.
                      c.host.runFrames(1);
                      w->injectPointer(static_cast<float>(x), static_cast<float>(y), false);
                      c.host.runFrames(1);
                      return {};
                    }});
  add(ScriptCommand{"expect pixel", "expect pixel X Y R G B [TOLERANCE]", 5, 6, false,
                    [](ScriptContext& c, const auto& a) -> std::string {
                      eng::WindowFrontEnd* w = c.host.window();
                      if (!w) return kNeedsWindow;
                      // Whole pixels here, unlike tap, which takes fractions.
                      int x, y;
                      if (!parseInt(a[0], x) || !parseInt(a[1], y))
                        return "expected pixel coordinates, found " + a[0] + " " + a[1];
                      // Slots line up with the arguments, so a[i] fills v[i]; with five arguments
                      // v[5] keeps its default of 24.
                      double v[6] = {0, 0, 0, 0, 0, 24};  // [2..4] the colour, [5] the tolerance, 0-255 each
                      for (size_t i = 2; i < a.size(); ++i)
                        if (!parseNumberIn(a[i], 0, 255, v[i]))
                          return "expected a number from 0 to 255, found " + a[i];
                      eng::Color px;
                      if (!w->pixel(x, y, px))
                        return "expected a pixel inside the window, found " + a[0] + "," + a[1] + " outside";
                      const double got[3] = {px.r * 255.0, px.g * 255.0, px.b * 255.0};
                      bool ok = true;
                      // Each channel is judged alone, limit included: 0.5 scales to 127.5, which
                      // at tolerance 24 passes against 110 (17.5 off) and fails against 100 (27.5
                      // off).
                      for (int i = 0; i < 3; ++i) ok = ok && std::fabs(got[i] - v[2 + i]) <= v[5];
                      if (ok) return {};
                      std::ostringstream s;
                      // The found colour is rounded only for the message, so 124.4 against 100
                      // fails at tolerance 24 yet is reported as 124.
                      s << "expected rgb(" << a[2] << ", " << a[3] << ", " << a[4] << ") within " << v[5]
                        << ", found rgb(" << std::lround(got[0]) << ", " << std::lround(got[1]) << ", "
                        << std::lround(got[2]) << ")";
                      return s.str();
                    }});
}

}  // namespace app
