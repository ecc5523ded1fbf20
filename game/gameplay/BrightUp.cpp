/*
 * Counts an opacity value down once a frame, writes it to the image, and then removes or hides
 * what it covered the screen with.
 */
#include "game/gameplay/BrightUp.h"

#include "engine/core/Log.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiImage.h"

namespace gb {

void BrightUp::onEnable() {
  image = getComponent<eng::UiImage>();
  currentTrans = 255;
  if (image) {
    image->setEnabled(true);
  } else if (!reported_) {
    eng::Log::write("BrightUp on '" + gameObject().path() + "': no UiImage on its object, nothing to fade");
    reported_ = true;
  }
}

void BrightUp::lateUpdate() {
  if (currentTrans > 0) {
    // The colour is written before the step down, so the first frame has 255 / 255 and the last
    // 2.5 / 255, about 0.01.
    if (image) image->color = {0, 0, 0, currentTrans / 255};
    currentTrans -= 2.5f;
    return;
  }
  if (isDestroyed)
    eng::destroy(&gameObject());
  else if (image)
    image->setEnabled(false);
}

}  // namespace gb
