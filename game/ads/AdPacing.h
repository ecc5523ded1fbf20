#pragma once
// AdPacing: the frequency caps of the full-screen ads the game puts up on its own (static,
// interstitial and app-open). Four limits, each off when 0:
//   minIntervalSeconds       no such ad sooner than this after the last one was shown;
//   sessionCap               at most this many in one run of the app;
//   firstSessionGraceSeconds in the first run on the device, none before this much run time;
//   afterRewardedSeconds     none sooner than this after a rewarded kind was closed.
// Rewarded kinds are the player's own choice and are never refused; they only start the last
// limit. Times are seconds of the runtime's unscaled clock since start-up; the owner tells the
// pacing what happened, and asks before each show. Main thread; plain state, no engine objects.
#include <optional>
#include <string>

namespace gb {

struct AdPacingLimits {
  double minIntervalSeconds = 0;
  int sessionCap = 0;
  double firstSessionGraceSeconds = 0;
  double afterRewardedSeconds = 0;
  bool any() const {
    return minIntervalSeconds > 0 || sessionCap > 0 || firstSessionGraceSeconds > 0 ||
           afterRewardedSeconds > 0;
  }
};

class AdPacing {
 public:
  // A new run of the app; firstSession when no earlier run on this device showed the game.
  void startSession(bool firstSession);
  // Why a paced kind may not be shown at `now` under `limits` ("session cap of 3 reached"), or
  // none when it may.
  std::optional<std::string> refusal(double now, const AdPacingLimits& limits) const;
  // A paced kind reached the screen at `now`.
  void fullScreenShown(double now);
  // A rewarded kind was closed at `now`.
  void rewardedClosed(double now);

  int shownThisSession() const { return shown_; }
  bool firstSession() const { return firstSession_; }

 private:
  bool firstSession_ = false;
  int shown_ = 0;
  std::optional<double> lastShown_;
  std::optional<double> lastRewardedClosed_;
};

}  // namespace gb
