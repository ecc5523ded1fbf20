/*
 * Writes every field of a picture to the image on each call, so a reused image keeps nothing of
 * the promotion it showed before.
 */
#include "game/ads/AdPicture.h"

#include "engine/core/SceneObject.h"
#include "engine/ui/UiImage.h"
#include "engine/ui/UiText.h"

namespace gb {

void showPicture(eng::UiImage* image, const AdPicture& picture) {
  if (!image) return;
  image->color = picture ? picture.color : eng::Color::clear();
  image->sprite = picture ? picture.sprite : std::string();
  if (eng::SceneObject* caption = image->gameObject().findChild("Caption"))
    if (auto* label = caption->getComponent<eng::UiText>())
      label->text = picture ? picture.caption : std::string();
}

}  // namespace gb
