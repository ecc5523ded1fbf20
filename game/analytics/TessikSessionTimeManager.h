#pragma once
// TessikSessionTimeManager: reports how long the game has been running, in real (unscaled) time
// since the application started. It sends one bare event on the app-analytics service the first
// time the running time reaches each threshold (2, 5, 10, ... `maxSessionThreshold` minutes), in
// ascending order and at most one per check, then stops. Checks run once a second of real time
// (mode TimedSequence) or each frame (mode EachFrame).
//
// Lifecycle: when it wakes it builds its thresholds and begins checking; it keeps nothing across
// runs and is not kept across scene loads (a new instance starts again from the first threshold).
// A failure of the service client is caught and logged. Main thread.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace gb {

class TessikSessionTimeManager : public eng::Component {
 public:
  enum class SessionTimeMethods { TimedSequence = 0, EachFrame = 1 };
  // The event of a threshold; its value name is the event name. Values beyond Session_50_Plus
  // (thresholds above 50 minutes) have no name: their event name is the value's number.
  enum class SessionThreshold {
    Session_2_Minutes = 0,
    Session_5_Minutes = 1,
    Session_10_Minutes = 2,
    Session_15_Minutes = 3,
    Session_20_Minutes = 4,
    Session_25_Minutes = 5,
    Session_30_Minutes = 6,
    Session_35_Minutes = 7,
    Session_40_Minutes = 8,
    Session_45_Minutes = 9,
    Session_50_Plus = 10,
  };
  struct SessionThresholdProperity {
    int SessionThreshold = 0;  // minutes
    TessikSessionTimeManager::SessionThreshold thresholdsState{};
    bool isDone = false;
  };

  // ---- settings (read when it wakes)
  SessionTimeMethods sessionTimeMethod = SessionTimeMethods::TimedSequence;
  int maxSessionThreshold = 50;

  // ---- state
  bool startSession = false;
  float sessionTime = 0;  // whole seconds of real time since start-up, at the last check
  float sessionMinutes = 0;
  float sessionSeconds = 0;
  std::vector<SessionThresholdProperity> sessionThresholds;
  int currentThresholdIndex = 0;

  void awake() override;
  void update() override;

  // Appends {2, Session_2_Minutes}, then every multiple of 5 from 2 to maxSessionThreshold with
  // the next value.
  void setUpThresholds();
  void BeginSession();
  // One check: reports the next threshold once the whole minutes reach it; when all are
  // reported, clears startSession.
  void CalculateSession();
  void SendAnalytics(const std::string& eventName);

  static std::string thresholdName(SessionThreshold value);

 private:
  eng::Sequence AnalyzeSession();
};

}  // namespace gb
