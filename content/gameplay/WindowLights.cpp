/*
 * Once, at the start, recolours the window bands if the ambient light is dim enough. The choice
 * depends only on the order in which the bands are found, so no random numbers are drawn.
 */
#include "content/gameplay/WindowLights.h"

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"

namespace content {

void WindowLights::start() {
  auto* render = eng::Runtime::current().findSystem<eng::RenderSystem>();
  if (!render) return;
  const eng::Color a = render->ambientLight;
  if ((a.r + a.g + a.b) / 3 >= darkAmbient) return;
  constexpr eng::Color kWarm{0.95f, 0.78f, 0.42f, 1};
  constexpr eng::Color kCool{0.55f, 0.75f, 0.95f, 1};
  unsigned n = 0;
  for (eng::MeshRenderer* r : gameObject().getComponentsInChildren<eng::MeshRenderer>(false)) {
    if (r->gameObject().name() != "Windows") continue;
    // The product wraps at 32 bits and its top four bits are kept: the first three bands get 9
    // (warm), 3 (dark) and 13 (cool).
    const unsigned pick = (++n * 2654435761u) >> 28;  // 0..15, spread along the city
    if (pick < 4) continue;                           // dark offices
    const eng::Color glow = pick < 12 ? kWarm : kCool;
    const eng::Color dim{glow.r * 0.5f, glow.g * 0.5f, glow.b * 0.5f, 1};
    r->material.color = dim;
    r->material.emission = dim;
  }
}

}  // namespace content
