/*
 * Deactivates the object it sits on when a binding calls Hide().
 */
#include "game/gameplay/HideObject.h"

#include "engine/core/SceneObject.h"

namespace gb {

void HideObject::Hide() { gameObject().setActive(false); }

}  // namespace gb
