#pragma once
// GameSplash: a video splash. At its first frame, when `videoName` is set, the video is asked to
// play full screen on black, cancelled by a touch; then, 0.01 s of game time later, the scene
// "Main_Menu" is loaded (an unregistered name is logged by the engine and nothing is loaded).
//
// The engine has no full-screen video player: the request is written to the log and the splash
// moves on at once. Main thread.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Sequence.h"

namespace gb {

class GameSplash : public eng::Component {
 public:
  // Path of the video; empty: no video.
  std::string videoName;

  void start() override;

 private:
  eng::Sequence LoadMenu();
};

}  // namespace gb
