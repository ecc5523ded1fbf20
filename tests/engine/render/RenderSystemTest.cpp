/*
 * Steps small scenes and checks the frame description made of them: which renderers, cameras and
 * lights it lists, in what order and with what world-space values. The fixture's helpers create
 * cameras and meshes and read the latest frame back from the render system. Where a drawing
 * backend is needed, a recording one is set, which copies frames and texture details into vectors
 * held by the test. One test applies a list of scene changes in turn and compares each new frame
 * with the live objects. The last two cover a restart, which drops components but keeps texture
 * definitions.
 */
#include "engine/render/RenderSystem.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Clock.h"

#include "engine/core/SceneObject.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::Camera;
using eng::MeshKind;
using eng::MeshRenderer;
using eng::SceneObject;
using eng::Vec2;
using eng::Vec3;

class RenderSystemTest : public gbtest::RuntimeTest {
 protected:
  eng::RenderSystem& render() { return rt().system<eng::RenderSystem>(); }
  // Refers to the system's own latest description, so the tests call it again after a step and do
  // not hold on to an earlier result.
  const eng::FrameDescription& frame() { return render().lastFrame(); }

  Camera* camera(const char* name, const char* tag, float depth = 0) {
    auto* o = SceneObject::create(name);
    o->tag = tag;
    auto* c = o->addComponent<Camera>();
    c->depth = depth;
    return c;
  }
  MeshRenderer* mesh(const char* name, MeshKind kind, SceneObject* parent = nullptr) {
    auto* r = SceneObject::create(name, parent)->addComponent<MeshRenderer>();
    r->mesh = kind;
    return r;
  }
};

// Turning through Euler angles leaves small float errors, so world-space values are compared to
// within 1e-4, not exactly.
void expectNear(Vec3 a, Vec3 b) {
  EXPECT_NEAR(a.x, b.x, 1e-4);
  EXPECT_NEAR(a.y, b.y, 1e-4);
  EXPECT_NEAR(a.z, b.z, 1e-4);
}

TEST_F(RenderSystemTest, MainCameraIsTheFirstEnabledActiveOneTaggedMainCamera) {
  EXPECT_EQ(Camera::main(), nullptr);
  Camera* untagged = camera("Side", "Untagged");
  Camera* first = camera("First", Camera::kMainTag);
  Camera* second = camera("Second", Camera::kMainTag);
  EXPECT_EQ(Camera::main(), first);
  // Disabling the component hands the role to the next tagged camera; switching off that one's
  // whole object then leaves only the untagged camera, which does not qualify.
  first->setEnabled(false);
  EXPECT_EQ(Camera::main(), second);
  second->gameObject().setActive(false);
  EXPECT_EQ(Camera::main(), nullptr) << "an untagged camera is never the main one";
  eng::destroy(&untagged->gameObject());
  first->setEnabled(true);
  step();
  EXPECT_EQ(Camera::main(), first);
  // The list still counts the second camera although its object is inactive; only the destroyed
  // one has left it.
  EXPECT_EQ(render().cameras().size(), 2u);
}

TEST_F(RenderSystemTest, FrameListsVisibleRenderersInWorldSpaceWithCamerasAndLights) {
  auto* rig = SceneObject::create("Rig");
  rig->transform().localPosition = {1, 2, 3};
  rig->transform().setEulerAngles({0, 90, 0});
  rig->transform().localScale = {2, 2, 2};
  MeshRenderer* wheel = mesh("Wheel", MeshKind::Cylinder, rig);
  wheel->transform().localPosition = {1, 0, 0};
  wheel->material.color = {1, 0, 0, 1};
  wheel->material.emission = eng::Color{0, 0, 1, 1};
  auto* body = SceneObject::create("Body", rig)->addComponent<eng::SkinnedMeshRenderer>();
  // The second material is left at its defaults, so picking the wrong one would show as a missing
  // texture name.
  body->materials = {{eng::Color{0, 1, 0, 1}, {}, "robot"}, {}};
  // Three renderers that must stay out of the frame, each for its own reason: disabled, on an
  // inactive object, and destroyed before the step. That leaves the wheel and the body, two items.
  mesh("Hidden", MeshKind::Box)->setEnabled(false);
  mesh("Off", MeshKind::Sphere)->gameObject().setActive(false);
  eng::destroy(&mesh("Gone", MeshKind::Plane)->gameObject());

  // The overlay is created first but has the greater depth, 5 against -1, so the order checked
  // below cannot come from creation order.
  Camera* overlay = camera("Overlay", "Untagged", 5);
  Camera* main = camera("Main", Camera::kMainTag, -1);
  main->transform().localPosition = {0, 1, -10};
  auto* sun = SceneObject::create("Sun")->addComponent<eng::Light>();
  // A pitch of 90 degrees turns the light's forward axis from +Z to straight down, the direction
  // expected in the frame.
  sun->transform().setEulerAngles({90, 0, 0});
  sun->intensity = 0.8f;
  render().ambientLight = {0.1f, 0.1f, 0.1f, 1};
  step();

  ASSERT_EQ(frame().items.size(), 2u);
  const eng::DrawItem& w = frame().items[0];
  EXPECT_EQ(w.renderer, wheel);
  EXPECT_EQ(w.mesh, MeshKind::Cylinder);
  expectNear(w.position, {1, 2, 1});  // one local unit along the rig's +X, turned to -Z, scaled 2
  expectNear(w.scale, {2, 2, 2});
  EXPECT_EQ(w.material, wheel->material);
  EXPECT_EQ(frame().items[1].material.texture, "robot") << "a skinned mesh draws its first material";
  EXPECT_EQ(frame().items[1].mesh, MeshKind::Capsule);

  ASSERT_EQ(frame().cameras.size(), 2u);
  EXPECT_EQ(frame().cameras[0].camera, main) << "cameras come in increasing depth";
  EXPECT_TRUE(frame().cameras[0].main);
  expectNear(frame().cameras[0].position, {0, 1, -10});
  EXPECT_EQ(frame().cameras[1].camera, overlay);
  EXPECT_FALSE(frame().cameras[1].main);
  ASSERT_EQ(frame().lights.size(), 1u);
  expectNear(frame().lights[0].direction, {0, -1, 0});
  EXPECT_EQ(frame().lights[0].intensity, 0.8f);
  EXPECT_EQ(frame().ambient, render().ambientLight);

  wheel->gameObject().setActive(false);
  step();
  ASSERT_EQ(frame().items.size(), 1u);
  EXPECT_EQ(frame().items[0].renderer, body);
}

struct AddedTexture {
  std::string name;
  int width = 0, height = 0;
  Vec2 metresPerRepeat;
};

// A backend that draws: it is handed every frame, and keeps a copy of each (and of what it is told
// of every texture, when given somewhere to keep that).
class RecordingBackend final : public eng::RenderBackend {
 public:
  // The vectors are not owned and must be alive whenever a frame is drawn or a texture is added. A
  // null textures pointer turns that recording off; frames has no such check.
  explicit RecordingBackend(std::vector<eng::FrameDescription>* frames,
                            std::vector<AddedTexture>* textures = nullptr)
      : frames_(frames), textures_(textures) {}
  void drawFrame(const eng::FrameDescription& frame) override { frames_->push_back(frame); }
  bool screenshot(const std::filesystem::path&, std::string&) override { return false; }
  void addTexture(const std::string& name, const eng::TextureImage& image, Vec2 metresPerRepeat) override {
    if (textures_) textures_->push_back({name, image.width, image.height, metresPerRepeat});
  }

 private:
  std::vector<eng::FrameDescription>* frames_;
  std::vector<AddedTexture>* textures_;
};

// What a frame must hold for the scene as it is: every visible renderer in order, in world space.
void expectDescribes(const eng::FrameDescription& frame, const std::vector<eng::Renderer*>& renderers,
                     const std::string& what) {
  // The expected list is worked out from the live renderers, so it follows each change without a
  // table of results to keep up to date.
  std::vector<const eng::Renderer*> visible;
  for (const eng::Renderer* r : renderers)
    if (r->visible()) visible.push_back(r);
  // A failed ASSERT leaves only this function, before the loop can index past the end of items;
  // the caller then goes on to its next change.
  ASSERT_EQ(frame.items.size(), visible.size()) << what;
  for (size_t i = 0; i < visible.size(); ++i) {
    const eng::DrawItem& item = frame.items[i];
    const eng::Transform& t = visible[i]->transform();
    EXPECT_EQ(item.renderer, visible[i]) << what << ", item " << i;
    EXPECT_EQ(item.mesh, visible[i]->meshKind()) << what << ", item " << i;
    // Position, rotation and scale are compared exactly, so the frame must hold the very values
    // the transform gives after the step.
    EXPECT_EQ(item.position, t.position()) << what << ", item " << i;
    EXPECT_EQ(item.rotation, t.rotation()) << what << ", item " << i;
    EXPECT_EQ(item.scale, t.lossyScale()) << what << ", item " << i;
    EXPECT_EQ(item.material, visible[i]->drawnMaterial()) << what << ", item " << i;
  }
}

TEST_F(RenderSystemTest, EachFrameDescribesTheSceneAsItIsAfterEveryKindOfChange) {
  std::vector<eng::FrameDescription> frames;
  render().setBackend(std::make_unique<RecordingBackend>(&frames));
  auto* rig = SceneObject::create("Rig");
  MeshRenderer* a = mesh("A", MeshKind::Box, rig);
  MeshRenderer* b = mesh("B", MeshKind::Sphere, rig);
  MeshRenderer* c = mesh("C", MeshKind::Capsule);
  a->transform().localPosition = {1, 0, 0};
  b->material.texture = "stone";
  // The changes add up and depend on their order: one entry shows again what the entry before it
  // hid, and the reparenting first switches the middle object back on. Moving or removing an entry
  // alters the scene that the later ones start from.
  const std::vector<std::pair<std::string, std::function<void()>>> changes = {
      {"nothing", [] {}},
      {"the parent moves",
       [&] {
         // Only the parent is touched, yet the children's world positions must follow: A, at local
         // (1, 0, 0), is now due at (1, 5, 0).
         rig->transform().localPosition = {0, 5, 0};
       }},
      {"the parent turns and grows",
       [&] {
         // Scale applies before the turn: A's offset of 1 grows to 2 along the rig's x and then
         // swings by 45 degrees, to about (1.41, 5, -1.41).
         rig->transform().setEulerAngles({0, 45, 0});
         rig->transform().localScale = {2, 1, 1};
       }},
      {"a child moves",
       [&] {
         b->transform().localPosition += eng::Vec3{0, 0, 3};
       }},
      {"a material changes",
       [&] {
         a->material.color = {0, 1, 0, 1};
       }},
      {"a texture changes", [&] { b->material.texture = "brick"; }},
      {"a mesh changes", [&] { c->mesh = MeshKind::Plane; }},
      {"the first is hidden", [&] { a->setEnabled(false); }},
      {"it is shown again", [&] { a->setEnabled(true); }},
      {"the middle one's object is off", [&] { b->gameObject().setActive(false); }},
      {"a reparenting",
       [&] {
         b->gameObject().setActive(true);
         c->gameObject().setParent(rig);
       }},
      {"one more renderer", [&] { mesh("D", MeshKind::Cylinder, rig); }},
      {"one destroyed", [&] { eng::destroy(&a->gameObject()); }},
  };
  for (const auto& [what, change] : changes) {
    change();
    // Emptied before the step, so that the single frame expected afterwards is the one describing
    // this change.
    frames.clear();
    step();
    ASSERT_EQ(frames.size(), 1u) << what;
    expectDescribes(frames[0], render().renderers(), what);
  }
}

TEST_F(RenderSystemTest, WithTheNullBackendTheFrameIsDescribedWhenRead) {
  MeshRenderer* box = mesh("Box", MeshKind::Box);
  // Nothing reads the frame of this first step; the move and the second step must still show in
  // the first read below.
  step();
  box->transform().localPosition = {0, 2, 0};
  step();
  ASSERT_EQ(frame().items.size(), 1u);
  EXPECT_EQ(frame().items[0].position, (Vec3{0, 2, 0}));
  EXPECT_EQ(frame().frame, rt().clock().frameCount);
  box->setEnabled(false);
  step();
  EXPECT_TRUE(frame().items.empty());
}

TEST_F(RenderSystemTest, RestartForgetsComponentsAndNullScreenshotSaysWhy) {
  mesh("Box", MeshKind::Box);
  camera("Main", Camera::kMainTag);
  // Changed before the restart, so that the later comparison with kDefaultAmbient shows the
  // restart putting it back.
  render().ambientLight = eng::Color::black();
  step();
  restart();
  EXPECT_TRUE(render().renderers().empty());
  EXPECT_TRUE(render().cameras().empty());
  EXPECT_EQ(render().ambientLight, eng::RenderSystem::kDefaultAmbient);
  step();
  // A further step after the restart shows that the old box is not drawn again.
  EXPECT_TRUE(frame().items.empty());

  EXPECT_FALSE(render().screenshot(dataDir / "shot.png"));
  EXPECT_TRUE(log.contains("screenshots need window mode"));
}

TEST_F(RenderSystemTest, TexturesArePicturedOnlyForABackendThatDrawsAndOutliveARestart) {
  int made = 0;
  // The counter goes up when the inner callback runs, not when a definition is made, so it tells
  // how many pictures were really built. That callback copies size, since the parameter no longer
  // exists by the time it is called.
  auto definition = [&made](int size, Vec2 repeat) {
    return eng::TextureDefinition{repeat, [&made, size] {
                                    ++made;
                                    return eng::TextureImage(size, size);
                                  }};
  };
  render().defineTexture("stone", definition(4, {2, 3}));
  EXPECT_TRUE(render().hasTexture("stone"));
  EXPECT_FALSE(render().hasTexture("brick"));
  EXPECT_EQ(made, 0) << "the headless renderer needs no pictures";

  std::vector<eng::FrameDescription> frames;
  std::vector<AddedTexture> added;
  render().setBackend(std::make_unique<RecordingBackend>(&frames, &added));
  ASSERT_EQ(added.size(), 1u) << "a backend that draws is given every texture defined before it";
  EXPECT_EQ(added[0].name, "stone");
  EXPECT_EQ(added[0].width, 4);
  EXPECT_EQ(added[0].metresPerRepeat, (Vec2{2, 3}));
  render().defineTexture("brick", definition(8, {1, 1}));
  ASSERT_EQ(added.size(), 2u) << "and each one defined while it is set";
  EXPECT_EQ(added[1].name, "brick");
  EXPECT_EQ(made, 2);

  restart();
  EXPECT_TRUE(render().hasTexture("stone")) << "definitions are content: a restart keeps them";
  EXPECT_EQ(made, 2) << "and the backend keeps its pictures";

  // This callback does not touch the counter, so the evidence is that the backend's list stays at
  // two and that the log names the texture.
  render().defineTexture("broken", {{1, 1}, [] { return eng::TextureImage{}; }});
  EXPECT_EQ(added.size(), 2u) << "an empty picture is not handed over";
  EXPECT_TRUE(log.contains("Texture 'broken'"));
}

}  // namespace
