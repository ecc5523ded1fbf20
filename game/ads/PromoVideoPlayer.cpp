/*
 * Imitates playback with a clock: play() notes the real time, and isPlaying() compares the time
 * elapsed since then with the clip's length.
 */
#include "game/ads/PromoVideoPlayer.h"

#include "engine/core/Clock.h"
#include "engine/ui/UiImage.h"

namespace gb {

void PromoVideoPlayer::play() {
  started_ = true;
  startedAt_ = eng::Time::realtimeSinceStartup();
  showPicture(screen.get(), clip.picture);
}

void PromoVideoPlayer::stop() { started_ = false; }

bool PromoVideoPlayer::isPlaying() const {
  return started_ && eng::Time::realtimeSinceStartup() - startedAt_ < clip.length;
}

}  // namespace gb
