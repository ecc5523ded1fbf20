#pragma once
// VideoAdWidget: a self-running video widget that rotates through its own promotion clips. Every
// cycle it picks the next entry (skipping games already installed on the device, and destroying
// its own object when every one is), plays its clip, enables its button, shows its areas 1 s
// later until the clip has ended, hides them and starts again. The button opens the store page of
// the game shown.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RunStatic.h"
#include "engine/core/Sequence.h"
#include "game/ads/PromoVideoPlayer.h"

namespace eng {
class SceneObject;
class UiButton;
}  // namespace eng

namespace gb {

class VideoAdWidget : public eng::Component {
 public:
  struct CustomVideoWidget {
    PromoVideoClip videoClip;
    std::string bundleId;
    std::string appId;
  };

  // Index of the entry shown; shared by all video widgets for the run.
  static inline eng::RunStatic<int> customWidetSequence{0};

  // ---- settings
  eng::Ref<PromoVideoPlayer> videoplayer;
  eng::Ref<eng::UiButton> clickableButton;
  eng::Ref<eng::SceneObject> adAread, videoArea;
  std::vector<CustomVideoWidget> customAds;

  // ---- state: package id of the game shown
  std::string appId;

  void start() override;

  // Reports "CP_WIDGET" and opens the store page of appId.
  void DownloadButtonClicked();
  // Picks the next entry and puts its clip in the player; false when nothing is left to promote
  // (the widget's object is then being destroyed).
  bool CreateNewVideo();
  void EnableDisbaleBanner(bool value);
  eng::Sequence CreatingAdWidget();
};

}  // namespace gb
