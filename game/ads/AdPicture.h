#pragma once
// AdPicture: the pictures of the ad package (promotion art, icons, star images). There are no
// texture assets: a picture is a colour fill with an optional caption drawn over it, and a sprite
// name that makes the front-end round its corners. A default-constructed picture is absent.
#include <string>

#include "engine/core/Math.h"

namespace eng {
class UiImage;
}

namespace gb {

struct AdPicture {
  eng::Color color = eng::Color::clear();
  std::string caption;
  std::string sprite;
  bool present = false;

  static AdPicture of(eng::Color color, std::string caption = "", std::string sprite = "rounded") {
    return AdPicture{color, std::move(caption), std::move(sprite), true};
  }
  explicit operator bool() const { return present; }
};

// Puts the picture on the image: its colour and sprite, and its caption into the label of the
// image's child "Caption" when there is one. An absent picture leaves the image fully transparent
// and the caption empty. A missing image is ignored.
void showPicture(eng::UiImage* image, const AdPicture& picture);

}  // namespace gb
