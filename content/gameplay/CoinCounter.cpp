/*
 * Copies the wallet balance into a text label, rewriting it only when the number changes.
 */
#include "content/gameplay/CoinCounter.h"

#include <string>

#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiText.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/Wallet.h"

namespace content {

void CoinCounter::update() {
  const int coins = gb::Wallet::balance();
  if (coins == shown_) return;
  auto* label = gameObject().getComponent<eng::UiText>();
  if (!label) return;
  // Remembered only once a label is found, so a label added later still gets the balance.
  shown_ = coins;
  label->text = std::to_string(coins);
}

}  // namespace content
