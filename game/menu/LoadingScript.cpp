/*
 * Fades an image by frame time once switched on; at 60 frames per second each frame takes about
 * 0.0017 off alpha.
 */
#include "game/menu/LoadingScript.h"

#include <algorithm>

#include "engine/core/Clock.h"
#include "engine/ui/UiImage.h"

namespace gb {

void LoadingScript::LoadingTranspaernt() { isloadingactive = true; }

void LoadingScript::update() {
  if (!isloadingactive) return;
  eng::UiImage* image = Loading.get();
  if (!image) return;
  image->color.a = std::max(0.0f, image->color.a - kFadePerSecond * eng::Time::deltaTime());
}

}  // namespace gb
