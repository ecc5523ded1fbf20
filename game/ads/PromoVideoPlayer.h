#pragma once
// PromoVideoPlayer: the video widget's player. The engine plays no video, so a clip is a named
// length of real time with a picture that stands for its frames: play() starts it, and the player
// reports playing until the clip's length of real time has passed (or stop()). The picture goes
// to `screen` while it plays.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "game/ads/AdPicture.h"

namespace eng {
class UiImage;
}

namespace gb {

struct PromoVideoClip {
  std::string name;
  float length = 0;  // seconds of real time
  AdPicture picture;
};

class PromoVideoPlayer : public eng::Component {
 public:
  PromoVideoClip clip;
  eng::Ref<eng::UiImage> screen;

  void play();
  void stop();
  bool isPlaying() const;

 private:
  bool started_ = false;
  double startedAt_ = 0;
};

}  // namespace gb
