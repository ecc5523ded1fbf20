#pragma once
// Reference: an empty marker. The gameplay scene puts it on its reference camera object so that
// LevelHandler can find that object at creation; it has no behaviour of its own.
#include "engine/core/Component.h"

namespace gb {

class Reference : public eng::Component {};

}  // namespace gb
