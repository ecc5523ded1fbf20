/*
 * Shows random hints on a label through one looping sequence that start() launches. The switch and
 * the label are checked once in start(), so turning the switch on later does not wake a component
 * that has already started.
 */
#include "game/gameplay/Hint_Populate_Data.h"

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiText.h"

namespace gb {

void Hint_Populate_Data::start() {
  if (!enableHints) return;
  previousHint = -1;
  if (!getComponent<eng::UiText>()) {
    eng::Log::write("Hint_Populate_Data on '" + gameObject().path() +
                    "': no UiText on its object, no hints shown");
    return;
  }
  if (hint_data.size() < static_cast<size_t>(kMinHints))
    eng::Log::write("Hint_Populate_Data on '" + gameObject().path() +
                    "': " + std::to_string(hint_data.size()) + " hints, the rotation needs at least " +
                    std::to_string(kMinHints) + "; the first one (if any) is shown once");
  startSequence(rotate());
}

eng::Sequence Hint_Populate_Data::rotate() {
  while (true) {
    // The count is read again each round, so a list emptied during a wait ends the rotation.
    const int count = static_cast<int>(hint_data.size());
    if (count == 0) co_return;
    const int pick = eng::Random::range(0, count - 1);
    display_hintNumber = pick;
    if (pick == previousHint) {
      // With fewer than three hints no other index can come up: stop rather than redraw forever.
      if (count < kMinHints) co_return;
      // Redraws without waiting: with three hints the draw gives 0 or 1, so the two alternate.
      continue;
    }
    if (auto* label = getComponent<eng::UiText>()) label->text = "Hint: " + hint_data[pick];
    previousHint = pick;
    co_await eng::WaitSeconds{kHintSeconds};
  }
}

}  // namespace gb
