#pragma once
// CoinCounter: shows the stored "Coins" balance in the label on its own object, kept up to date
// every frame (a win or the doubled reward shows at once). Without a label it does nothing.
#include "engine/core/Component.h"

namespace content {

class CoinCounter final : public eng::Component {
 public:
  void update() override;

 private:
  int shown_ = -1;
};

}  // namespace content
