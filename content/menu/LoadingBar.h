#pragma once
// LoadingBar: the moving part of the loading art. Over `seconds` of game time it widens `fill` from
// nothing to `fullWidth` reference units, writes the share done into `percent` ("42%") and walks
// the dots after `caption`'s word ("LOADING", "LOADING.", up to three dots, two steps a second).
// It only draws: when the scene moves on is decided by the scene's own component. Missing widgets
// are skipped.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class UiRect;
class UiText;
}  // namespace eng

namespace content {

class LoadingBar final : public eng::Component {
 public:
  eng::Ref<eng::UiRect> fill;
  float fullWidth = 0;
  float seconds = 1;
  eng::Ref<eng::UiText> caption;
  std::string word = "LOADING";
  eng::Ref<eng::UiText> percent;

  void start() override;
  void update() override;

 private:
  void show();
  float elapsed_ = 0;
};

}  // namespace content
