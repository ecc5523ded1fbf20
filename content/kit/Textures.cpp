/*
 * Describes the city's surfaces as recipes and hands them to the RenderSystem by name. A recipe
 * pairs the metres that one repeat covers with a function that generates the texels; these
 * functions capture nothing, so they stay valid after registerTextures() has returned. Materials
 * refer to a texture by the same name, which textured() writes into an object's MeshRenderer, so
 * the name is the link between the two.
 */
#include "content/kit/Textures.h"

#include <cassert>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ProceduralTextures.h"
#include "engine/render/RenderSystem.h"

namespace content::kit {
namespace {

namespace tx = eng::textures;

// Asphalt's grain, shared by the road and its markings so that the two meet unseen: the same
// texels per metre (51) and the same blotches per metre.
constexpr tx::Grain kAsphaltGrain{0.26f, 6, 0.25f, 11};
// Alpha 0 goes with paint that keeps its own colour, as in the window and stripe colours below;
// the parts meant to take the material's colour are near-white instead.
constexpr eng::Color kRoadPaint{0.93f, 0.93f, 0.88f, 0};

// Keeps the third value at the asphalt's 0.25. The callers pass different seeds, so their surfaces
// do not share one pattern of blotches.
tx::Grain grain(float depth, int blotches, uint32_t seed) { return {depth, blotches, 0.25f, seed}; }

}  // namespace

void registerTextures(eng::Runtime& runtime) {
  auto& render = runtime.system<eng::RenderSystem>();
  render.defineTexture(kAsphalt, {{5, 5}, [] { return tx::grain(256, 256, kAsphaltGrain); }});
  // 512 texels over 10 m and 256 over 5 m both give 51.2 per metre, the same as the plain
  // asphalt's 256 over 5 m. Change a size on one side alone and the grain no longer meets unseen.
  render.defineTexture(kRoadMarkings,
                       {{5, 10}, [] {
                          tx::Lines lines;
                          // Edge lines 0.35 m in from each side, 0.15 m wide; the centre
                          // line dashed over half of every 5 m.
                          lines.lines = {{0.05f, 0.015f, 1}, {0.95f, 0.015f, 1}, {0.5f, 0.015f, 0.5f}};
                          lines.paint = kRoadPaint;
                          lines.grain = kAsphaltGrain;
                          return tx::paintedLines(256, 512, lines);
                        }});
  // The slab size follows from the repeat: 3 m over 4 columns is 0.75 m.
  render.defineTexture(kPavement, {{3, 3}, [] {
                                     tx::Slabs s;
                                     s.columns = s.rows = 4;
                                     s.grain = grain(0.12f, 8, 21);
                                     return tx::slabs(256, 256, s);
                                   }});
  render.defineTexture(kPlaza, {{5, 5}, [] {
                                  tx::Slabs s;
                                  s.columns = s.rows = 4;
                                  s.staggered = true;
                                  s.joint = 0.03f;
                                  s.jointShade = 0.8f;
                                  s.grain = grain(0.1f, 8, 31);
                                  return tx::slabs(256, 256, s);
                                }});
  // Two blocks in 2.4 m and two courses in 1.2 m make 1.2 × 0.6 m stones; 128 × 64 texels keep the
  // density equal both ways.
  render.defineTexture(kStoneWall, {{2.4f, 1.2f}, [] {
                                      tx::Slabs s;
                                      s.columns = 2;
                                      s.rows = 2;
                                      s.staggered = true;
                                      s.joint = 0.08f;
                                      s.jointShade = 0.65f;
                                      s.shadeVariation = 0.15f;
                                      s.grain = grain(0.18f, 6, 41);
                                      return tx::slabs(128, 64, s);
                                    }});
  render.defineTexture(kGrass, {{4, 4}, [] { return tx::grain(128, 128, {0.3f, 8, 0.3f, 51}); }});
  render.defineTexture(kFacade, {{6, 6.4f}, [] {
                                   tx::Windows w;
                                   w.columns = w.rows = 2;
                                   w.paneWidth = 0.5f;
                                   w.paneHeight = 0.5f;
                                   w.pane = {0.26f, 0.32f, 0.4f, 0};
                                   w.paneVariation = 0.3f;
                                   w.seed = 61;
                                   w.grain = grain(0.1f, 8, 62);
                                   return tx::windowGrid(128, 128, w);
                                 }});
  // The facade's roles are swapped here: the wall is the paint, with alpha 0, and the white panes
  // take the material's colour. Four columns over 6 m set the panes 1.5 m apart, and two rows over
  // 6.4 m keep the facade's 3.2 m floors.
  render.defineTexture(kCurtainWall, {{6, 6.4f}, [] {
                                        tx::Windows w;
                                        w.columns = 4;
                                        w.rows = 2;
                                        w.paneWidth = 0.84f;
                                        w.paneHeight = 0.8f;
                                        w.wall = {0.58f, 0.6f, 0.62f, 0};
                                        w.pane = eng::Color::white();
                                        w.paneVariation = 0.45f;
                                        w.seed = 71;
                                        w.grain = grain(0.05f, 8, 72);
                                        return tx::windowGrid(128, 128, w);
                                      }});
  render.defineTexture(kHazardStripes, {{1, 1}, [] { return tx::diagonalStripes(64, {}); }});
  render.defineTexture(kBarrierStripes, {{1.2f, 1.1f}, [] {
                                           tx::Stripes s;
                                           s.second = {0.93f, 0.93f, 0.93f, 0};
                                           return tx::diagonalStripes(64, s);
                                         }});
}

// The texture goes on a renderer the object already has, so call this after paint() or part().
// Without one a debug build stops at the assert, while a build with NDEBUG returns the object
// unchanged.
eng::SceneObject* textured(eng::SceneObject* o, const std::string& texture) {
  auto* r = o->getComponent<eng::MeshRenderer>();
  assert(r && "textured() needs an object with a MeshRenderer");
  if (r) r->material.texture = texture;
  return o;
}

}  // namespace content::kit
