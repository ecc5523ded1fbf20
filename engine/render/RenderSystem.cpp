/*
 * Keeps lists of components it does not own and turns them into a FrameDescription for the
 * backend. drawScene advances the animations, then either describes and draws, or marks the
 * description stale for lastFrame to rebuild on demand. describe works over the previous items in
 * place, so itemStamps_ must stay parallel to them. Textures go their own way, from their stored
 * definitions through handOver to the backend.
 */
#include "engine/render/RenderSystem.h"

#include <algorithm>
#include <cassert>

#include "engine/core/Clock.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/render/Animation.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/Renderer.h"
#include "engine/render/StripRenderer.h"

namespace eng {

// Starting with a null backend object means backend_ can be used without a null check.
RenderSystem::RenderSystem() : backend_(std::make_unique<NullRenderBackend>()) {}
RenderSystem::~RenderSystem() = default;

void RenderSystem::setBackend(std::unique_ptr<RenderBackend> backend) {
  assert(backend && "setBackend needs a backend");
  backend_ = std::move(backend);
  // A new backend has received no textures yet, so the stored definitions are run again for it, in
  // name order.
  for (const auto& [name, definition] : textures_) handOver(name, definition);
}

void RenderSystem::defineTexture(const std::string& name, TextureDefinition definition) {
  assert(definition.make && "a texture needs a function that makes its picture");
  // The argument is moved from here, so what follows must use the stored definition.
  TextureDefinition& d = textures_[name] = std::move(definition);
  handOver(name, d);
}

void RenderSystem::handOver(const std::string& name, const TextureDefinition& definition) {
  // make is tested again because the assert in defineTexture is gone in builds with NDEBUG.
  if (!backend_->drawsFrames() || !definition.make) return;
  const TextureImage image = definition.make();
  // Four bytes per texel: 64 × 32 needs 8192. A rejected picture leaves its definition in place,
  // so hasTexture still answers true.
  if (image.empty() ||
      image.rgba.size() != static_cast<size_t>(image.width) * static_cast<size_t>(image.height) * 4) {
    Log::write("Texture '" + name +
               "': its picture is empty or of the wrong size; materials naming it draw without it");
    return;
  }
  backend_->addTexture(name, image, definition.metresPerRepeat);
}

bool RenderSystem::screenshot(const std::filesystem::path& path) {
  std::string error;
  if (backend_->screenshot(path, error)) return true;
  Log::write("Screenshot '" + path.string() + "' not taken: " + error);
  return false;
}

void RenderSystem::add(Renderer* r) { renderers_.push_back(r); }
// std::erase keeps the order of the rest, which describe relies on, and does nothing for a pointer
// that is not in the list.
void RenderSystem::remove(Renderer* r) { std::erase(renderers_, r); }
void RenderSystem::add(Camera* c) { cameras_.push_back(c); }
void RenderSystem::remove(Camera* c) { std::erase(cameras_, c); }
void RenderSystem::add(Light* l) { lights_.push_back(l); }
void RenderSystem::remove(Light* l) { std::erase(lights_, l); }
void RenderSystem::add(StripRenderer* s) { strips_.push_back(s); }
void RenderSystem::remove(StripRenderer* s) { std::erase(strips_, s); }
void RenderSystem::add(Animation* a) { animations_.push_back(a); }
void RenderSystem::remove(Animation* a) { std::erase(animations_, a); }

void RenderSystem::describe() {
  // Works on the kept frame so its vectors reuse their storage. Items are deliberately not cleared
  // below, because their old contents are compared.
  FrameDescription& frame = lastFrame_;
  frame.frame = Runtime::current().clock().frameCount;
  frame.ambient = ambientLight;
  frame.cameras.clear();
  frame.lights.clear();
  frame.strips.clear();
  const Camera* mainCamera = Camera::main();
  for (const Camera* c : cameras_) {
    if (!c->isActiveAndEnabled()) continue;
    const Transform& t = c->transform();
    frame.cameras.push_back(CameraView{c, t.position(), t.rotation(), c->fieldOfView, c->nearClipPlane,
                                       c->farClipPlane, c->backgroundColor, c->depth, c->viewportRect,
                                       c == mainCamera});
  }
  // Stable, so cameras of equal depth stay in the order they woke.
  std::stable_sort(frame.cameras.begin(), frame.cameras.end(),
                   [](const CameraView& a, const CameraView& b) { return a.depth < b.depth; });
  for (const Light* l : lights_) {
    if (!l->isActiveAndEnabled()) continue;
    frame.lights.push_back(LightView{l->type, l->transform().forward().normalized(), l->color, l->intensity});
  }
  // Items: the previous description's are kept where renderer, pose and material are unchanged.
  std::vector<DrawItem>& items = frame.items;
  itemStamps_.resize(items.size());
  size_t n = 0;
  for (const Renderer* r : renderers_) {
    if (!r->visible()) continue;
    const Transform& t = r->transform();
    const uint64_t stamp = t.worldStamp();
    // A fresh item has a null renderer, so the comparison below fails and all of it is filled in.
    if (n == items.size()) {
      items.emplace_back();
      itemStamps_.push_back(0);
    }
    DrawItem& item = items[n];
    // Compared slot by slot, and before item.renderer is overwritten. If B of A, B, C is hidden, C
    // lands in B's slot, differs and is written anew.
    const bool same = item.renderer == r;
    if (!same || itemStamps_[n] != stamp) {
      item.position = t.position();
      item.rotation = t.rotation();
      item.scale = t.lossyScale();
      itemStamps_[n] = stamp;
    }
    item.renderer = r;
    item.mesh = r->meshKind();
    const Material& m = r->drawnMaterial();
    if (!same || !(item.material == m)) item.material = m;
    ++n;
  }
  // Drops items left over from a longer previous frame, and their stamps with them.
  items.resize(n);
  itemStamps_.resize(n);
  for (const StripRenderer* s : strips_) {
    if (!s->isActiveAndEnabled()) continue;
    const std::vector<StripPoint>& points = s->stripPoints();
    // A single point has no direction to draw along. The points are copied into the frame.
    if (points.size() >= 2) frame.strips.push_back(StripItem{s, points});
  }
  described_ = true;
}

const FrameDescription& RenderSystem::lastFrame() {
  if (!described_) describe();
  return lastFrame_;
}

void RenderSystem::drawScene() {
  const float dt = Runtime::current().clock().deltaTime;
  // An animation's events may add animations: walk a snapshot. None is freed before the end of
  // the frame, and one being destroyed is no longer active and enabled.
  animationsWalked_.assign(animations_.begin(), animations_.end());
  for (Animation* a : animationsWalked_)
    if (a->isActiveAndEnabled()) a->advance(dt);
  if (!backend_->drawsFrames()) {
    // Left for lastFrame to describe, which saves the work when nobody asks.
    described_ = false;
    return;
  }
  describe();
  backend_->drawFrame(lastFrame_);
}

void RenderSystem::reset() {
  renderers_.clear();
  cameras_.clear();
  lights_.clear();
  animations_.clear();
  strips_.clear();
  ambientLight = kDefaultAmbient;
  // Goes together with itemStamps_ below, as the stamps describe these items.
  lastFrame_ = FrameDescription{};
  itemStamps_.clear();
  // Marks the emptied frame as current, so lastFrame returns it as it is instead of describing
  // again.
  described_ = true;
}

}  // namespace eng
