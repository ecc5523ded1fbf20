/*
 * Chooses the drawn material; the default is static so its reference stays valid.
 */
#include "engine/render/SkinnedMeshRenderer.h"

namespace eng {

const Material& SkinnedMeshRenderer::drawnMaterial() const {
  static const Material kDefault;
  return materials.empty() ? kDefault : materials.front();
}

}  // namespace eng
