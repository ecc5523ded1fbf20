#pragma once
// GCCollector: a memory clean-up when its object goes away (typically with its scene). When
// destroyed it asks the engine to release every loaded asset that nothing references any more,
// then runs a full garbage collection.
#include "engine/core/Component.h"

namespace gb {

class GCCollector : public eng::Component {
 public:
  void onDestroy() override;
};

}  // namespace gb
