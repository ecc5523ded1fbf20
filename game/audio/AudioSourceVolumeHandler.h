#pragma once
// AudioSourceVolumeHandler: gives the audio source on its own object the stored volume once, in
// awake() (stored "MusicVolume" when `music` is true, else "GameVolume"). Later changes of the
// settings do not reach that source. The audio source must be on the object before this
// component wakes; without one a line is logged and nothing changes.
#include "engine/core/Component.h"

namespace gb {

class AudioSourceVolumeHandler : public eng::Component {
 public:
  // True for a music source, false for an effect source.
  bool music = false;

  void awake() override;
};

}  // namespace gb
