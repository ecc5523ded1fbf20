#pragma once
// AdInspector: the ads debugger overlay, for whoever tests the ads on a device or in the window.
// F2 (or the driver command `inspector`) toggles it, buttons along its top turn its pages; while
// visible it draws the page on the right side of the screen each frame. Three pages:
//   overview    the ad manager's state (report of the overview);
//   waterfall   the mediation debugger: per recent ad request the adapters tried in order, their
//               latency, fill or no fill, the winner and the paid value; one adapter may be forced
//               for every later load ("force" buttons, or forceAdapter);
//   test suite  each ad kind with its state, and a button per kind that requests it and shows it
//               as soon as it is loaded (testKind).
// Only the waterfall's force and the test suite change ad state; the overview never does.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RunStatic.h"

namespace gb {

class AdInspector : public eng::Component {
 public:
  enum class Page { Overview = 0, Waterfall = 1, TestSuite = 2 };
  // "overview", "waterfall", "test-suite"
  static const char* pageName(Page page);
  static bool pageFromName(const std::string& name, Page& out);
  // The kinds of the test suite: "banner", "adaptive-banner", "native-banner", "static",
  // "interstitial", "rewarded", "rewarded-interstitial", "app-open".
  static const std::vector<std::string>& testKinds();

  static inline eng::RunStatic<Page> page{Page::Overview};

  bool visible = false;

  void update() override;
  void onGui() override;
  void toggle() { visible = !visible; }

  // The page shown now, as text.
  static std::string report();
  static std::string report(Page page);
  // The overview: per ad kind its state (empty, loading, ready, counting, on screen) and flags,
  // the deferral list, canShowAds, the first-flow flag, the internet status, the device-profile
  // verdict, consent and pacing, the reward flags and the last SDK callbacks. "No ad manager"
  // when AdController::instance is none (on every page).
  static std::string overview();
  static std::string waterfall();
  static std::string testSuite();

  // Forces every later load to the adapter ("" or "none": the whole waterfall again). Returns an
  // error text when the SDK reported no such adapter.
  static std::string forceAdapter(const std::string& name);
  // Requests the kind and shows it once it is loaded (banners: shown as they load). Returns an
  // error text for an unknown kind or without an ad manager.
  static std::string testKind(const std::string& kind);

 private:
  // Test-suite kinds waiting to be shown once loaded (this run).
  static inline eng::RunStatic<std::vector<std::string>> waitingToShow_;
  static bool showWhenLoaded(const std::string& kind);
};

}  // namespace gb
