#pragma once
// IOSRateMenuSupportManager: the notice rate dialog. While it is open the game stands still
// (time scale 0, kept there every frame). It shows txt_Loading first and, once `timer` has run
// out at 1.2 times real time (about 0.83 s for the initial 1 s), txt_Ok instead. The OK button
// closes it: time scale back to 1, the dialog's object destroyed.
#include "engine/core/Component.h"
#include "engine/core/Ref.h"

namespace eng {
class UiText;
}

namespace gb {

class IOSRateMenuSupportManager : public eng::Component {
 public:
  eng::Ref<eng::UiText> txt_Loading, txt_Ok;
  float timer = 1;

  void start() override;
  void update() override;

  void okButtonCLicked();
};

}  // namespace gb
