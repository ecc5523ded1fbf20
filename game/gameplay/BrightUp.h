#pragma once
// BrightUp: a fade from black over the image on its own object, counted in frames (not time).
//  - Each time it becomes enabled: takes the image, sets currentTrans to 255 and enables it.
//  - After every frame while currentTrans is above 0: the image turns black with opacity
//    currentTrans / 255, then currentTrans falls by 2.5 (so the fade takes 102 frames, opacity 1
//    in the first). Once it is 0 or below, the object is destroyed when isDestroyed is set, else
//    the image is disabled.
// Without an image on its object the count still runs and ends the same way (logged once).
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class UiImage;
}

namespace gb {

class BrightUp : public eng::Component {
 public:
  bool isDestroyed = true;
  eng::Ref<eng::UiImage> image;
  float currentTrans = 255;

  void onEnable() override;
  void lateUpdate() override;

 private:
  bool reported_ = false;
};

}  // namespace gb
