#pragma once
// Hint_Populate_Data: rotates random hints on the text label of its own object, while the static
// switch `enableHints` is on. The switch starts off and nothing in the game turns it on, so the
// label normally keeps the text placed in the scene.
//  - start(), with the switch on: `previousHint` = -1 and the rotation starts.
//  - Rotation: an index is drawn uniformly from 0 to the hint count - 2 (the last hint is never
//    drawn) into `display_hintNumber`. A new index is shown as "Hint: " + that hint, copied into
//    `previousHint`, and the next draw comes 2 seconds of scaled time later; an index equal to
//    `previousHint` is drawn again at once.
//  - Fewer than three hints: only index 0 can ever be drawn, so hint 0 (if any) is shown once,
//    a line is logged, and the rotation ends instead of redrawing the same index for ever.
// A missing label is logged and the rotation does not start. Main thread.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/RunStatic.h"
#include "engine/core/Sequence.h"

namespace gb {

class Hint_Populate_Data : public eng::Component {
 public:
  static constexpr float kHintSeconds = 2.0f;  // scaled time each hint stands
  static constexpr int kMinHints = 3;

  static inline eng::RunStatic<bool> enableHints{false};

  std::vector<std::string> hint_data;
  int display_hintNumber = 0;
  int previousHint = -1;

  void start() override;

 private:
  eng::Sequence rotate();
};

}  // namespace gb
