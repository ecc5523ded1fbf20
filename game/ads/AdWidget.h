#pragma once
// AdWidget: a self-running picture widget that rotates through promotions of the developer's
// games: either its own entries (isCustomWidget) or the cross-promotion manager's cards. Every
// cycle (real time) it picks the next entry, enables its button after 0.2 s, shows the picture
// 1 s later for 60 s, hides it and starts again. Games already installed on the device are
// skipped; a widget with nothing left to promote destroys its own object. The button opens the
// store page of the game shown.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"
#include "engine/core/RunStatic.h"
#include "engine/core/Sequence.h"
#include "game/ads/AdPicture.h"
#include "game/ads/CrossPromoCreater.h"

namespace eng {
class UiButton;
class UiImage;
}  // namespace eng

namespace gb {

class AdWidget : public eng::Component {
 public:
  struct CustomAdWidget {
    AdPicture adRender;
    std::string bundleId;
    std::string appId;
  };

  // Index of the custom entry shown; shared by all picture widgets for the run.
  static inline eng::RunStatic<int> customWidetSequence{0};

  // ---- settings
  bool isCustomWidget = false;
  std::vector<CustomAdWidget> customAds;
  eng::Ref<eng::UiImage> renderImage, adLogo, downloadButton;
  eng::Ref<eng::UiButton> clickableButton;

  // ---- state
  // The cross-promotion manager's cards, taken at the first frame.
  std::vector<CrossPromoCard> crossPromos;
  // Package id of the game shown.
  std::string appId;

  void start() override;

  // Reports "CP_WIDGET" and opens the store page of appId.
  void DownloadButtonClicked();
  // Picks and shows the next entry; false when nothing is left to promote (the widget's object
  // is then being destroyed).
  bool CreateNewAdWidget();
  void EnableDisbaleBanner(bool value);
  eng::Sequence CreatingAdWidget();

 private:
  bool pickCustom();
  bool pickCard();
};

}  // namespace gb
