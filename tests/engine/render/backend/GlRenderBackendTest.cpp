// Draws small frames with a real GL 3.3 core context (SDL's offscreen video driver) into a
// framebuffer object, as the window front-end does, and reads the pixels back.
#ifndef GL_GLEXT_PROTOTYPES
#define GL_GLEXT_PROTOTYPES 1
#endif
#include "engine/render/backend/GlRenderBackend.h"
#include "engine/render/backend/StaticBatcher.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "support/RuntimeFixture.h"

namespace {

using eng::CameraView;
using eng::Color;
using eng::DrawItem;
using eng::FrameDescription;
using eng::LightView;
using eng::MeshKind;
using eng::Quat;
using eng::Vec3;

constexpr int kW = 160, kH = 90;
constexpr Color kSky{0.1f, 0.2f, 0.3f, 1};
constexpr Color kRed{1, 0, 0, 1};

struct Rgb {
  int r = 0, g = 0, b = 0;
  int brightness() const { return r + g + b; }
};

std::ostream& operator<<(std::ostream& os, Rgb c) {
  return os << "(" << c.r << ", " << c.g << ", " << c.b << ")";
}

Rgb toRgb(Color c) {
  auto byte = [](float v) { return static_cast<int>(std::lround(std::min(std::max(v, 0.0f), 1.0f) * 255)); };
  return {byte(c.r), byte(c.g), byte(c.b)};
}

bool near(Rgb a, Rgb b, int tolerance = 3) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// Red dominates: what a lit or unlit red surface looks like.
bool reddish(Rgb c) { return c.r > 40 && c.g < 10 && c.b < 10; }

CameraView camera(Vec3 position = {0, 0, -5}, Quat rotation = Quat::identity(), Color clear = kSky) {
  CameraView c;
  c.position = position;
  c.rotation = rotation;
  c.clearColor = clear;
  return c;
}

DrawItem item(Vec3 position, Color color = kRed, Vec3 scale = Vec3::one(), MeshKind mesh = MeshKind::Box) {
  DrawItem d;
  d.mesh = mesh;
  d.position = position;
  d.scale = scale;
  d.material.color = color;
  return d;
}

// Colour given by emission alone: no ambient, no light.
DrawItem glowing(Vec3 position, Color color, Vec3 scale = Vec3::one()) {
  DrawItem d = item(position, color, scale);
  d.material.emission = Color{color.r, color.g, color.b, 1};
  return d;
}

FrameDescription frameOf(std::vector<CameraView> cameras, std::vector<DrawItem> items,
                         Color ambient = {0.2f, 0.2f, 0.2f, 1}) {
  FrameDescription f;
  f.cameras = std::move(cameras);
  f.items = std::move(items);
  f.ambient = ambient;
  return f;
}

FrameDescription darkFrame(std::vector<CameraView> cameras, std::vector<DrawItem> items) {
  FrameDescription f = frameOf(std::move(cameras), std::move(items), Color::black());
  f.lights.push_back(LightView{eng::LightType::Directional, {0, -1, 0}, Color::black(), 0});
  return f;
}

class GlRenderBackendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    videoUp_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
    window_ = SDL_CreateWindow("GlRenderBackendTest", 0, 0, kW, kH, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    context_ = SDL_GL_CreateContext(window_);
    ASSERT_NE(context_, nullptr) << SDL_GetError();

    // The front-end's target: colour and depth of the window's size.
    glGenFramebuffers(1, &fbo_);
    glGenRenderbuffers(2, rbo_.data());
    glBindRenderbuffer(GL_RENDERBUFFER, rbo_[0]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, kW, kH);
    glBindRenderbuffer(GL_RENDERBUFFER, rbo_[1]);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, kW, kH);
    glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, rbo_[0]);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rbo_[1]);
    ASSERT_EQ(glCheckFramebufferStatus(GL_FRAMEBUFFER), static_cast<GLenum>(GL_FRAMEBUFFER_COMPLETE));

    backend_ = std::make_unique<eng::GlRenderBackend>();
    backend_->setViewport(kW, kH);
    ASSERT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  void TearDown() override {
    backend_.reset();
    if (context_) {
      glDeleteFramebuffers(1, &fbo_);
      glDeleteRenderbuffers(2, rbo_.data());
      SDL_GL_DeleteContext(context_);
    }
    if (window_) SDL_DestroyWindow(window_);
    if (videoUp_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  }

  void draw(const FrameDescription& frame) {
    backend_->drawFrame(frame);
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  }

  // A pixel of the target, top-left origin.
  Rgb at(int x, int y) const {
    std::array<unsigned char, 4> p{};
    glReadPixels(x, kH - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    return {p[0], p[1], p[2]};
  }
  Rgb centre() const { return at(kW / 2, kH / 2); }
  std::vector<Rgb> pixels() const {
    std::vector<unsigned char> p(static_cast<size_t>(kW) * kH * 4);
    glReadPixels(0, 0, kW, kH, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
    std::vector<Rgb> out;
    for (size_t i = 0; i < p.size(); i += 4) out.push_back({p[i], p[i + 1], p[i + 2]});
    return out;
  }

  std::unique_ptr<eng::GlRenderBackend> backend_;

 private:
  bool videoUp_ = false;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  GLuint fbo_ = 0;
  std::array<GLuint, 2> rbo_{};
};

TEST_F(GlRenderBackendTest, ClearColourShowsAroundABoxInFrontOfTheCamera) {
  draw(frameOf({camera()}, {item({0, 0, 0})}));
  EXPECT_TRUE(reddish(centre())) << centre();
  for (auto [x, y] :
       std::initializer_list<std::pair<int, int>>{{0, 0}, {kW - 1, 0}, {0, kH - 1}, {kW - 1, kH - 1}})
    EXPECT_TRUE(near(at(x, y), toRgb(kSky), 1)) << x << "," << y << ": " << at(x, y);

  draw(frameOf({}, {item({0, 0, 0})}));
  EXPECT_TRUE(near(centre(), {0, 0, 0}, 0)) << "a frame with no camera clears to black, got " << centre();
}

// Where a small box lands on screen: engine axes are x right, y up, z forward, and the image is
// not mirrored. Pixel expectations follow from a 60° vertical field of view at 16:9.
struct PlacementCase {
  const char* name;
  Vec3 cameraPosition;
  Quat cameraRotation;
  Vec3 boxPosition;
  float fieldOfView;
  std::pair<int, int> expectedPixel;  // top-left origin
  friend void PrintTo(const PlacementCase& c, std::ostream* os) { *os << c.name; }
};

class GlPlacementTest : public GlRenderBackendTest, public ::testing::WithParamInterface<PlacementCase> {};

TEST_P(GlPlacementTest, BoxAppearsWhereThePerspectivePutsIt) {
  const PlacementCase& c = GetParam();
  CameraView cam = camera(c.cameraPosition, c.cameraRotation);
  cam.fieldOfView = c.fieldOfView;
  draw(frameOf({cam}, {item(c.boxPosition, kRed, {0.3f, 0.3f, 0.3f})}));
  const auto [x, y] = c.expectedPixel;
  EXPECT_TRUE(reddish(at(x, y))) << "at " << x << "," << y << ": " << at(x, y);
  // The same spot mirrored through the centre shows the sky.
  EXPECT_TRUE(near(at(kW - 1 - x, kH - 1 - y), toRgb(kSky), 1)) << at(kW - 1 - x, kH - 1 - y);
}

// Box at (1, 0.5, 5) from the origin, fov 60: f = 1.732, x = 80 + 80 · f/aspect · 0.2 ≈ 95.6,
// y = 45 − 45 · f · 0.1 ≈ 37.2. At fov 30, f = 3.732: x ≈ 113.6, y ≈ 28.2.
INSTANTIATE_TEST_SUITE_P(
    Cases, GlPlacementTest,
    ::testing::Values(
        PlacementCase{"RightAndUp", {0, 0, 0}, Quat::identity(), {1, 0.5f, 5}, 60, {95, 37}},
        PlacementCase{"LeftAndDown", {0, 0, 0}, Quat::identity(), {-1, -0.5f, 5}, 60, {64, 52}},
        PlacementCase{"NarrowFieldOfView", {0, 0, 0}, Quat::identity(), {1, 0.5f, 5}, 30, {113, 28}},
        // Turned 90° right, the camera looks along +X: a box ahead and to its left lies at +Z.
        PlacementCase{"YawedCamera", {0, 0, 0}, Quat::euler(0, 90, 0), {5, 0.5f, 1}, 60, {64, 37}},
        // Pitched down 90°, the camera looks along −Y with +Z at the top of the image.
        PlacementCase{"PitchedCamera", {0, 0, 0}, Quat::euler(90, 0, 0), {1, -5, 0.5f}, 60, {95, 37}},
        PlacementCase{"MovedCamera", {10, 20, 30}, Quat::identity(), {11, 20.5f, 35}, 60, {95, 37}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlRenderBackendTest, NearAndFarPlanesClip) {
  CameraView cam = camera({0, 0, 0});
  cam.nearClip = 2;
  cam.farClip = 8;
  draw(frameOf({cam}, {item({0, 0, 1}, kRed, {0.5f, 0.5f, 0.5f}), item({0, 0, 9})}));
  EXPECT_TRUE(near(centre(), toRgb(kSky), 1)) << centre();
  draw(frameOf({cam}, {item({0, 0, 5})}));
  EXPECT_TRUE(reddish(centre())) << centre();
}

TEST_F(GlRenderBackendTest, EveryMeshKindDraws) {
  // From above and behind, looking at the origin, so the plane shows too.
  const CameraView cam = camera({0, 3, -4}, Quat::lookRotation(Vec3{0, -3, 4}));
  for (MeshKind kind :
       {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder, MeshKind::Plane}) {
    draw(frameOf({cam}, {item({0, 0, 0}, kRed, Vec3::one(), kind)}));
    EXPECT_TRUE(reddish(centre())) << eng::meshKindName(kind) << ": " << centre();
  }
}

// A plane seen from straight above, white; the ambient is 0.2 grey.
struct LightingCase {
  const char* name;
  std::vector<LightView> lights;
  std::optional<Color> emission;
  Rgb expected;
  friend void PrintTo(const LightingCase& c, std::ostream* os) { *os << c.name; }
};

class GlLightingTest : public GlRenderBackendTest, public ::testing::WithParamInterface<LightingCase> {};

TEST_P(GlLightingTest, DiffusePlusAmbientPlusEmission) {
  const LightingCase& c = GetParam();
  FrameDescription f = frameOf({camera({0, 5, 0}, Quat::euler(90, 0, 0))},
                               {item({0, 0, 0}, Color::white(), Vec3::one(), MeshKind::Plane)});
  f.lights = c.lights;
  f.items[0].material.emission = c.emission;
  draw(f);
  EXPECT_TRUE(near(centre(), c.expected)) << centre() << " expected " << c.expected;
}

const LightView kUpwards{eng::LightType::Directional, {0, 1, 0}, Color::white(), 1};
const LightView kDownwardsRedHalf{eng::LightType::Directional, {0, -1, 0}, {1, 0, 0, 1}, 0.5f};
const LightView kSlanted{eng::LightType::Directional, Vec3{1, -1, 0}.normalized(), Color::white(), 1};

INSTANTIATE_TEST_SUITE_P(
    Cases, GlLightingTest,
    ::testing::Values(
        // No light: a default one shines from above, at 0.2 + n·l past full white.
        LightingCase{"DefaultFromAbove", {}, std::nullopt, {255, 255, 255}},
        LightingCase{"LitFromBelowShowsAmbientOnly", {kUpwards}, std::nullopt, {51, 51, 51}},
        LightingCase{"ColourTimesIntensity", {kDownwardsRedHalf}, std::nullopt, {179, 51, 51}},
        LightingCase{"SlantedLight", {kSlanted}, std::nullopt, {231, 231, 231}},  // 0.2 + cos 45°
        LightingCase{
            "OnlyTheFirstDirectionalLightCounts", {kUpwards, kDownwardsRedHalf}, std::nullopt, {51, 51, 51}},
        LightingCase{"EmissionIgnoresLighting", {kUpwards}, Color{0, 0, 0.5f, 1}, {51, 51, 179}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlRenderBackendTest, FaceTurnedToTheLightIsBrighterThanTheOtherFace) {
  // Yawed 45°, the box shows its −Z face on the left of the image and its +X face on the right;
  // light travelling +X strikes only the left one.
  FrameDescription f = frameOf({camera({0, 0, -4})}, {item({0, 0, 0}, Color::white())});
  f.items[0].rotation = Quat::euler(0, 45, 0);
  f.lights.push_back(LightView{eng::LightType::Directional, {1, 0, 0}, Color::white(), 1});
  draw(f);
  const Rgb lit = at(kW / 2 - 8, kH / 2), unlit = at(kW / 2 + 8, kH / 2);
  EXPECT_TRUE(near(lit, toRgb({0.2f + 0.7071f, 0.2f + 0.7071f, 0.2f + 0.7071f, 1}))) << lit;
  EXPECT_TRUE(near(unlit, {51, 51, 51})) << unlit;
}

TEST_F(GlRenderBackendTest, ScaledItemsKeepUnitNormals) {
  // Seen from above under light from straight above: a stretched box and one flattened to nothing
  // in Y both show their top at 0.2 ambient + 0.5 diffuse.
  const LightView down{eng::LightType::Directional, {0, -1, 0}, {0.5f, 0.5f, 0.5f, 1}, 1};
  for (Vec3 scale : {Vec3{4, 3, 0.5f}, Vec3{4, 0, 4}}) {
    FrameDescription f =
        frameOf({camera({0, 5, 0}, Quat::euler(90, 0, 0))}, {item({0, 0, 0}, Color::white(), scale)});
    f.lights.push_back(down);
    draw(f);
    EXPECT_TRUE(near(centre(), {179, 179, 179})) << "scale y " << scale.y << ": " << centre();
  }
}

TEST_F(GlRenderBackendTest, NearerBoxHidesFartherOneWhateverTheOrder) {
  const DrawItem nearBox = item({0, 0, 0}, {0, 1, 0, 1});
  const DrawItem farBox = item({0, 0, 4}, kRed, {8, 8, 1});  // larger on screen than the near one
  for (bool nearFirst : {true, false}) {
    draw(frameOf({camera()}, nearFirst ? std::vector{nearBox, farBox} : std::vector{farBox, nearBox}));
    const Rgb c = centre();
    EXPECT_TRUE(c.g > 40 && c.r < 10) << "near first " << nearFirst << ": " << c;
    EXPECT_TRUE(reddish(at(kW / 2, 25))) << "the far box shows around the near one: " << at(kW / 2, 25);
  }
}

TEST_F(GlRenderBackendTest, LaterCameraClearsDepthOnlyAndDrawsOverTheFirst) {
  // The green box is a unit in front of the first camera and behind the second; the red box far
  // ahead of both, hidden by the green one for the first camera. The second camera's image of the
  // red box lands on the green one only if the depth was cleared in between.
  CameraView first = camera({0, 0, -5});
  CameraView second = camera({0, 0, -3}, Quat::identity(), {1, 1, 0, 1});
  const DrawItem green = item({0, 0, -4}, {0, 1, 0, 1}, {0.2f, 0.2f, 0.2f});
  const DrawItem red = item({0, 0, 5});
  draw(frameOf({first, second}, {green, red}));
  EXPECT_TRUE(reddish(centre())) << centre();
  const Rgb edgeOfGreen = at(kW / 2, kH / 2 - 7);  // outside the red box's image, inside the green's
  EXPECT_TRUE(edgeOfGreen.g > 40 && edgeOfGreen.r < 10) << edgeOfGreen;
  EXPECT_TRUE(near(at(0, 0), toRgb(kSky), 1)) << "only the first camera clears colour: " << at(0, 0);
}

TEST_F(GlRenderBackendTest, TranslucentItemsBlendOverOpaqueOnesWhateverTheOrder) {
  const DrawItem glass = glowing({0, 0, 0}, {1, 0, 0, 0.5f});
  const DrawItem wall = glowing({0, 0, 3}, {0, 0, 1, 1}, {6, 6, 1});
  for (bool glassFirst : {true, false}) {
    draw(darkFrame({camera()}, glassFirst ? std::vector{glass, wall} : std::vector{wall, glass}));
    EXPECT_TRUE(near(centre(), {128, 0, 128}, 2)) << "glass first " << glassFirst << ": " << centre();
  }
  // Two panes, farther drawn first: the nearer tints last.
  const DrawItem farPane = glowing({0, 0, 1}, {0, 1, 0, 0.5f}, {2, 2, 0.1f});
  draw(darkFrame({camera()}, {glass, farPane, wall}));
  EXPECT_TRUE(near(centre(), {128, 64, 64}, 2)) << centre();
  // Fully transparent: nothing.
  draw(darkFrame({camera()}, {glowing({0, 0, 0}, {1, 0, 0, 0}), wall}));
  EXPECT_TRUE(near(centre(), {0, 0, 255}, 1)) << centre();
}

TEST_F(GlRenderBackendTest, BackFacesAreCulledAndMirroredItemsKeepTheirOutside) {
  for (Vec3 sign : {Vec3{1, 1, 1}, Vec3{-1, 1, 1}, Vec3{-1, -1, 1}}) {
    draw(frameOf({camera()}, {item({0, 0, 0}, kRed, sign)}));
    EXPECT_TRUE(reddish(centre())) << "outside, scale x " << sign.x << ": " << centre();
    // From inside a box only its back faces face the camera.
    draw(frameOf({camera()}, {item({0, 0, -5}, kRed, sign * 4)}));
    EXPECT_TRUE(near(centre(), toRgb(kSky), 1)) << "inside, scale x " << sign.x << ": " << centre();
  }
}

TEST_F(GlRenderBackendTest, LeavesTheStateA2dPassSetsForItselfAtItsDefaults) {
  // With cameras and without; whatever the caller left enabled before.
  for (const FrameDescription& f : {frameOf({camera()}, {item({0, 0, 0}), item({1, 0, 0}, {0, 1, 0, 0.5f})}),
                                    frameOf({}, {item({0, 0, 0})})}) {
    for (GLenum cap : {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_SCISSOR_TEST}) glEnable(cap);
    glDepthMask(GL_FALSE);
    draw(f);
    const bool withCameras = !f.cameras.empty();
    for (GLenum cap : {GL_DEPTH_TEST, GL_CULL_FACE, GL_BLEND, GL_SCISSOR_TEST})
      EXPECT_FALSE(glIsEnabled(cap)) << "cap " << cap << ", cameras " << withCameras;
    GLint value = -1;
    glGetIntegerv(GL_DEPTH_WRITEMASK, &value);
    EXPECT_EQ(value, GL_TRUE);
    glGetIntegerv(GL_FRONT_FACE, &value);
    EXPECT_EQ(value, GL_CCW);
    glGetIntegerv(GL_CURRENT_PROGRAM, &value);
    EXPECT_EQ(value, 0);
    glGetIntegerv(GL_VERTEX_ARRAY_BINDING, &value);
    EXPECT_EQ(value, 0);
  }
}

TEST_F(GlRenderBackendTest, UnusableCameraIsReportedOnceAndStillDraws) {
  eng::LogCapture log;
  CameraView cam = camera();
  cam.fieldOfView = 0;
  cam.nearClip = -1;
  for (int i = 0; i < 3; ++i) draw(frameOf({cam}, {item({0, 0, 0})}));
  EXPECT_TRUE(reddish(centre())) << centre();
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("field of view 0"), std::string::npos) << log.lines()[0];
}

TEST_F(GlRenderBackendTest, ScreenshotWritesThePngTopRowFirst) {
  // A box high in the image: the top of the PNG is red, the bottom sky.
  draw(frameOf({camera()}, {item({0, 1.5f, 0})}));
  const std::filesystem::path file = gbtest::freshTempDir("gl-screenshot") / "shot.png";
  std::string error;
  ASSERT_TRUE(backend_->screenshot(file, error)) << error;

  int w = 0, h = 0, channels = 0;
  unsigned char* png = stbi_load(file.string().c_str(), &w, &h, &channels, 3);
  ASSERT_NE(png, nullptr) << stbi_failure_reason();
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  auto pixel = [&](int x, int y) {
    const unsigned char* p = png + (static_cast<size_t>(y) * kW + static_cast<size_t>(x)) * 3;
    return Rgb{p[0], p[1], p[2]};
  };
  for (int y : {20, 70})
    EXPECT_TRUE(near(pixel(kW / 2, y), at(kW / 2, y), 0)) << y << ": " << pixel(kW / 2, y);
  EXPECT_TRUE(reddish(pixel(kW / 2, 20))) << pixel(kW / 2, 20);
  EXPECT_TRUE(near(pixel(kW / 2, 70), toRgb(kSky), 1)) << pixel(kW / 2, 70);
  stbi_image_free(png);
}

TEST_F(GlRenderBackendTest, ScreenshotFailsWithAReason) {
  draw(frameOf({camera()}, {}));
  std::string error;
  EXPECT_FALSE(
      backend_->screenshot(gbtest::freshTempDir("gl-screenshot") / "missing-dir" / "shot.png", error));
  EXPECT_NE(error.find("could not write"), std::string::npos) << error;

  backend_->setViewport(0, 0);
  error.clear();
  EXPECT_FALSE(backend_->screenshot(gbtest::freshTempDir("gl-screenshot") / "shot.png", error));
  EXPECT_NE(error.find("empty"), std::string::npos) << error;
}

TEST_F(GlRenderBackendTest, CornerCameraDrawsItsOwnViewInItsRectangleOverTheMainOne) {
  // The main camera sees a red box ahead; the corner camera, above a green box far away, looks
  // down at it from the top-right corner (x 120..160, y 0..27 of the 160 × 90 target).
  constexpr Color kMapGround{0.5f, 0.5f, 0, 1};
  CameraView map = camera({100, 10, 0}, Quat::euler(90, 0, 0), kMapGround);
  map.viewport = {0.75f, 0, 0.25f, 0.3f};
  map.depth = 1;
  const DrawItem green = glowing({100, 0, 0}, {0, 1, 0, 1}, {6, 0.1f, 6});
  draw(darkFrame({camera(), map}, {item({0, 0, 0}), green}));
  EXPECT_TRUE(near(at(140, 13), {0, 255, 0}, 2)) << "the corner's centre: " << at(140, 13);
  EXPECT_TRUE(near(at(122, 2), toRgb(kMapGround), 1))
      << "the corner clears to its own colour: " << at(122, 2);
  EXPECT_TRUE(near(at(117, 13), toRgb(kSky), 1)) << "left of the corner: " << at(117, 13);
  EXPECT_TRUE(near(at(140, 30), toRgb(kSky), 1)) << "below the corner: " << at(140, 30);
  // Square on the ground, square in the corner: the rectangle's own aspect ratio.
  int wide = 0, high = 0;
  for (int x = 120; x < kW; ++x) wide += near(at(x, 13), {0, 255, 0}, 2);
  for (int y = 0; y < 27; ++y) high += near(at(140, y), {0, 255, 0}, 2);
  EXPECT_NEAR(wide, high, 1);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  EXPECT_EQ(viewport[2], kW);
  EXPECT_EQ(viewport[3], kH);
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
}

TEST_F(GlRenderBackendTest, FirstCameraOfPartOfTheTargetLeavesTheRestBlackAndEmptyOnesArePassedOver) {
  CameraView left = camera();
  left.viewport = {0, 0, 0.5f, 1};
  CameraView empty = camera({0, 0, -5}, Quat::identity(), {1, 1, 1, 1});
  empty.viewport = {0.5f, 0.5f, 0, 0.5f};
  draw(frameOf({empty, left}, {}));
  EXPECT_TRUE(near(at(20, 45), toRgb(kSky), 1)) << at(20, 45);
  EXPECT_TRUE(near(at(140, 45), {0, 0, 0}, 0)) << at(140, 45);
}

TEST_F(GlRenderBackendTest, RibbonFacesTheCameraInItsVertexColoursAndBlends) {
  // Across the view, half a unit wide, red fading to transparent from left to right, over a
  // blue wall.
  eng::StripItem ribbon;
  ribbon.points = {
      {{-2, 0, 0}, 0.5f, {1, 0, 0, 1}}, {{0, 0, 0}, 0.5f, {1, 0, 0, 0.5f}}, {{2, 0, 0}, 0.5f, {1, 0, 0, 0}}};
  FrameDescription f = darkFrame({camera()}, {glowing({0, 0, 3}, {0, 0, 1, 1}, {20, 20, 1})});
  f.strips.push_back(ribbon);
  draw(f);
  EXPECT_TRUE(near(centre(), {128, 0, 128}, 3)) << centre();
  EXPECT_TRUE(near(at(kW / 2, 20), {0, 0, 255}, 1)) << "above the ribbon: " << at(kW / 2, 20);
  // Seen from above, a ribbon along z shows its face too.
  ribbon.points = {{{0, 0, -2}, 0.5f, {0, 1, 0, 1}}, {{0, 0, 2}, 0.5f, {0, 1, 0, 1}}};
  FrameDescription top = darkFrame({camera({0, 5, 0}, Quat::euler(90, 0, 0))}, {});
  top.strips.push_back(ribbon);
  draw(top);
  EXPECT_TRUE(near(centre(), {0, 255, 0}, 1)) << centre();
}

}  // namespace

namespace {

// What the camera at (0, 0, -5) looking along +Z sees of an item that only reaches into its view,
// or lies just outside it: the view volume's test keeps the first kind whole and drops the second.
struct ReachCase {
  const char* name;
  DrawItem item;
  bool seenAtCentre;
};

}  // namespace

TEST_F(GlRenderBackendTest, ItemsCentredOutOfViewStillDrawWhatReachesIntoIt) {
  const ReachCase cases[] = {
      // A long wall centred far to the right, stretching across the view.
      {"wide box", item({30, 0, 0}, kRed, {62, 1, 1}), true},
      // A tall pole centred below the view, its top through the centre (a cylinder is 2 tall).
      {"tall cylinder", item({0, -20, 0}, kRed, {0.5f, 21, 0.5f}, MeshKind::Cylinder), true},
      // A floor centred behind the camera reaching forward under it (a plane is 10 x 10), seen from above.
      {"plane behind", item({0, -0.5f, -40}, kRed, {10, 1, 10}, MeshKind::Plane), false},
      {"box behind the camera", item({0, 0, -8}), false},
  };
  for (const ReachCase& c : cases) {
    SCOPED_TRACE(c.name);
    draw(frameOf({camera()}, {c.item}));
    EXPECT_EQ(reddish(centre()), c.seenAtCentre) << centre();
  }
  // The floor, seen from above its far end, fills the lower half.
  CameraView above = camera({0, 2, -5}, Quat::euler(20, 0, 0));
  draw(frameOf({above}, {item({0, -0.5f, -40}, kRed, {10, 1, 10}, MeshKind::Plane)}));
  EXPECT_TRUE(reddish(at(kW / 2, kH - 5))) << at(kW / 2, kH - 5);
}

TEST_F(GlRenderBackendTest, ACornerViewFollowsItsSceneWithinThreeFrames) {
  constexpr Color kMapGround{0.5f, 0.5f, 0, 1};
  CameraView map = camera({100, 10, 0}, Quat::euler(90, 0, 0), kMapGround);
  map.viewport = {0.75f, 0, 0.25f, 0.3f};
  map.depth = 1;
  const DrawItem green = glowing({100, 0, 0}, {0, 1, 0, 1}, {6, 0.1f, 6});
  const DrawItem blue = glowing({100, 0, 0}, {0, 0, 1, 1}, {6, 0.1f, 6});
  draw(darkFrame({camera(), map}, {green}));
  EXPECT_TRUE(near(at(140, 13), {0, 255, 0}, 2)) << at(140, 13);
  // Whatever frame the view is redrawn in, the main view is drawn every frame and the corner
  // shows the new scene after at most three.
  for (int i = 0; i < 3; ++i) {
    draw(darkFrame({camera(), map}, {blue, glowing({0, 0, 0}, kRed)}));
    EXPECT_TRUE(reddish(centre())) << "frame " << i << ": " << centre();
  }
  EXPECT_TRUE(near(at(140, 13), {0, 0, 255}, 2)) << at(140, 13);
  // Moved to another corner (a new size), it is drawn at once.
  map.viewport = {0, 0.7f, 0.3f, 0.3f};
  draw(darkFrame({camera(), map}, {green}));
  EXPECT_TRUE(near(at(24, 76), {0, 255, 0}, 2)) << at(24, 76);
}

// ---- textures

constexpr Color kBlue{0, 0, 1, 1};

// Left half red paint (alpha 0), right half white that lets the material show (alpha 1).
eng::TextureImage halfPaint() {
  eng::TextureImage image(16, 16);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 8; ++x) image.set(x, y, {1, 0, 0, 0});
  return image;
}

DrawItem texturedItem(Vec3 position, Vec3 scale, const char* texture, Color color = kBlue) {
  DrawItem d = item(position, color, scale);
  d.material.texture = texture;
  return d;
}

// Lit by an ambient light of 1 and nothing else: what shows is the surface's own colour.
FrameDescription flatLit(std::vector<CameraView> cameras, std::vector<DrawItem> items) {
  FrameDescription f = frameOf(std::move(cameras), std::move(items), Color::white());
  f.lights.push_back(LightView{eng::LightType::Directional, {0, -1, 0}, Color::black(), 0});
  return f;
}

enum class Hue { Red, Blue, Other };
Hue hueOf(Rgb c) {
  if (c.r > c.b + 60 && c.g < 60) return Hue::Red;
  if (c.b > c.r + 60 && c.g < 60) return Hue::Blue;
  return Hue::Other;
}

// Red runs met along a line of pixels (each a whole repeat of halfPaint on the face).
int redRuns(const std::vector<Rgb>& line) {
  int runs = 0;
  Hue last = Hue::Other;
  for (Rgb c : line) {
    const Hue h = hueOf(c);
    if (h == Hue::Other) continue;
    if (h == Hue::Red && last != Hue::Red) ++runs;
    last = h;
  }
  return runs;
}

struct RepeatCase {
  const char* name;
  float width;  // of the box facing the camera, metres
  eng::Vec2 metresPerRepeat;
  int repeats;
  friend void PrintTo(const RepeatCase& c, std::ostream* os) { *os << c.name; }
};

class GlTextureRepeatTest : public GlRenderBackendTest, public ::testing::WithParamInterface<RepeatCase> {};

TEST_P(GlTextureRepeatTest, AFaceShowsTheWholeNumberOfRepeatsNearestToItsSize) {
  const RepeatCase& c = GetParam();
  backend_->addTexture("half", halfPaint(), c.metresPerRepeat);
  draw(flatLit({camera()}, {texturedItem({0, 0, 0}, {c.width, 1, 1}, "half")}));
  std::vector<Rgb> row;
  for (int x = 0; x < kW; ++x) row.push_back(at(x, kH / 2));
  EXPECT_EQ(redRuns(row), c.repeats);
  // Paint shows its own colour, the rest the material's colour times the texel (white).
  bool sawRed = false, sawBlue = false;
  for (Rgb px : row) {
    sawRed = sawRed || near(px, {255, 0, 0}, 4);
    sawBlue = sawBlue || near(px, {0, 0, 255}, 4);
  }
  EXPECT_TRUE(sawRed && sawBlue);
}

INSTANTIATE_TEST_SUITE_P(Sizes, GlTextureRepeatTest,
                         ::testing::Values(RepeatCase{"FourMetresByOne", 4, {1, 1}, 4},
                                           RepeatCase{"FourMetresByTwo", 4, {2, 1}, 2},
                                           RepeatCase{"NearestWholeNumber", 2.6f, {1, 1}, 3},
                                           RepeatCase{"AtLeastOnce", 0.6f, {2, 1}, 1}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(GlRenderBackendTest, ATopFaceRepeatsAlongItsLongerSide) {
  backend_->addTexture("half", halfPaint(), {1, 1});
  // Looking straight down at a plank 1 m wide (x) and 3 m long (z): screen up is +z.
  const CameraView down = camera({0, 5, 0}, Quat::euler(90, 0, 0));
  for (const bool longAlongZ : {true, false}) {
    const Vec3 scale = longAlongZ ? Vec3{1, 0.1f, 3} : Vec3{3, 0.1f, 1};
    draw(flatLit({down}, {texturedItem({0, 0, 0}, scale, "half")}));
    // A line along the long side, a quarter of a repeat off the middle (clear of a border there).
    std::vector<Rgb> line;
    for (int i = 0; i < (longAlongZ ? kH : kW); ++i)
      line.push_back(longAlongZ ? at(kW / 2 + 4, i) : at(i, kH / 2 + 4));
    EXPECT_EQ(redRuns(line), 3) << "long along z " << longAlongZ;
  }
}

TEST_F(GlRenderBackendTest, GlowShowsWhereTheMaterialShowsAndPaintNeverGlows) {
  backend_->addTexture("half", halfPaint(), {1, 1});
  DrawItem glowingBox = texturedItem({0, 0, 0}, {1, 1, 1}, "half");
  glowingBox.material.emission = kBlue;
  draw(darkFrame({camera()}, {glowingBox}));
  // The box spans about x 71..89 at the middle row: paint on its left half, glow on its right.
  EXPECT_TRUE(near(at(74, kH / 2), {0, 0, 0}, 4)) << at(74, kH / 2);
  EXPECT_TRUE(near(at(86, kH / 2), {0, 0, 255}, 4)) << at(86, kH / 2);
}

TEST_F(GlRenderBackendTest, AnUnknownTextureDrawsTheColourAloneAndIsReportedOncePerName) {
  eng::LogCapture log;
  for (int i = 0; i < 3; ++i)
    draw(flatLit({camera()}, {texturedItem({0, 0, 0}, {1, 1, 1}, "nowhere", kRed),
                              texturedItem({3, 0, 0}, {1, 1, 1}, "nowhere", kRed)}));
  EXPECT_TRUE(near(centre(), {255, 0, 0}, 3)) << centre();
  ASSERT_EQ(log.lines().size(), 1u);
  EXPECT_NE(log.lines()[0].find("no texture 'nowhere'"), std::string::npos) << log.lines()[0];

  // Added later, the same name draws from then on; a second upload under a name replaces the first.
  eng::TextureImage green(4, 4, {0, 1, 0, 0});
  backend_->addTexture("nowhere", green, {1, 1});
  backend_->addTexture("nowhere", halfPaint(), {1, 1});
  draw(flatLit({camera()}, {texturedItem({0, 0, 0}, {1, 1, 1}, "nowhere")}));
  EXPECT_EQ(hueOf(at(74, kH / 2)), Hue::Red) << at(74, kH / 2);
  EXPECT_EQ(hueOf(at(86, kH / 2)), Hue::Blue) << at(86, kH / 2);
  GLint value = -1;
  glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
  EXPECT_EQ(value, 0) << "no texture is left bound";
  glGetIntegerv(GL_ACTIVE_TEXTURE, &value);
  EXPECT_EQ(value, GL_TEXTURE0);
}

TEST_F(GlRenderBackendTest, TexturedAndPlainItemsDrawSideBySide) {
  // A plain item drawn after a textured one is not textured (and the other way round).
  backend_->addTexture("half", halfPaint(), {1, 1});
  draw(flatLit({camera()}, {texturedItem({-1.2f, 0, 0}, {1, 1, 1}, "half"), item({0, 0, 0}, kBlue),
                            texturedItem({1.2f, 0, 0}, {1, 1, 1}, "half")}));
  EXPECT_TRUE(near(centre(), {0, 0, 255}, 3)) << centre();
  // Each textured box's front: red paint on its left half, the material on its right.
  for (auto [x, hue] : std::initializer_list<std::pair<int, Hue>>{
           {55, Hue::Red}, {64, Hue::Blue}, {96, Hue::Red}, {105, Hue::Blue}})
    EXPECT_EQ(hueOf(at(x, kH / 2)), hue) << x << ": " << at(x, kH / 2);
}

// Static batches: what stays the same for StaticBatcher::kSteadyFrames frames draws from them.
const eng::Renderer* rendererTag(size_t k) {
  static std::array<char, 16> tags{};
  return reinterpret_cast<const eng::Renderer*>(&tags.at(k));  // a name only: never looked into
}

// A row of boxes at y = 0 (at x −3, −1.5, 0, 1.5, 3: pixels 33, 57, 80, 103, 127 of row 45) over a
// ground plane, one textured, one mirrored, one glowing, a sphere above, lit from the side, with a
// corner view from above; the boxes left of x = 0 lie in another cell than the rest.
FrameDescription batchScene() {
  CameraView above = camera({0, 8, 0}, Quat::euler(90, 0, 0));
  above.viewport = {0.7f, 0, 0.3f, 0.3f};
  above.depth = 1;
  DrawItem mirrored = item({1.5f, 0, 0}, {0.9f, 0.6f, 0.1f, 1}, {-1, 1, 1});
  mirrored.rotation = Quat::euler(0, 30, 0);
  DrawItem sphere = item({0, 1.5f, 0}, {0.2f, 0.8f, 0.3f, 1}, Vec3::one(), MeshKind::Sphere);
  DrawItem ground = item({0, -1, 2}, {0.5f, 0.5f, 0.5f, 1}, {1, 1, 1}, MeshKind::Plane);
  ground.material.texture = "half";
  FrameDescription f =
      frameOf({camera(), above}, {ground, item({-3, 0, 0}, {0.7f, 0.2f, 0.9f, 1}),
                                  texturedItem({-1.5f, 0, 0}, {1, 1, 1}, "half"), item({0, 0, 0}), mirrored,
                                  glowing({3, 0, 0}, kBlue), sphere});
  f.lights.push_back(
      LightView{eng::LightType::Directional, Vec3{1, -1, 0.5f}.normalized(), Color::white(), 0.8f});
  for (size_t k = 0; k < f.items.size(); ++k) f.items[k].renderer = rendererTag(k);
  return f;
}

// Pixels of two pictures further apart than a rounding step in some channel.
int differingPixels(const std::vector<Rgb>& a, const std::vector<Rgb>& b) {
  int n = 0;
  for (size_t i = 0; i < a.size(); ++i) n += !near(a[i], b[i], 2);
  return n;
}

// Before its cells are built, the frame draws from the batch made for each view; the cells then
// keep the same picture.
TEST_F(GlRenderBackendTest, StaticBatchesDrawTheSamePictureAsTheFrameBeforeThem) {
  backend_->addTexture("half", halfPaint(), {1, 1});
  const FrameDescription f = batchScene();
  draw(f);
  EXPECT_EQ(backend_->batchedItems(), 0u);
  const std::vector<Rgb> unbuilt = pixels();
  for (int64_t i = 0; i <= eng::StaticBatcher::kSteadyFrames; ++i) draw(f);
  EXPECT_EQ(backend_->batchedItems(), f.items.size());
  const std::vector<Rgb> batched = pixels();
  EXPECT_LE(differingPixels(unbuilt, batched), kW * kH / 500);
  // Items without a renderer to know them by are never batched.
  FrameDescription anonymous = f;
  for (DrawItem& d : anonymous.items) d.renderer = nullptr;
  for (int64_t i = 0; i <= eng::StaticBatcher::kSteadyFrames; ++i) draw(anonymous);
  EXPECT_EQ(backend_->batchedItems(), 0u);
  EXPECT_EQ(differingPixels(unbuilt, pixels()), 0);
}

TEST_F(GlRenderBackendTest, AnItemThatChangesOrVanishesLeavesItsBatchAtOnce) {
  backend_->addTexture("half", halfPaint(), {1, 1});
  FrameDescription f = batchScene();
  for (int64_t i = 0; i <= eng::StaticBatcher::kSteadyFrames; ++i) draw(f);
  ASSERT_EQ(backend_->batchedItems(), f.items.size());
  ASSERT_EQ(hueOf(centre()), Hue::Red) << centre();

  // The centre box turns blue: it shows so in the very frame, and its cell is built anew later.
  f.items[3].material.color = kBlue;
  draw(f);
  EXPECT_EQ(hueOf(centre()), Hue::Blue) << centre();
  EXPECT_LT(backend_->batchedItems(), f.items.size());
  // The glowing box goes; its renderer's name comes back on a red box where the sky showed.
  ASSERT_EQ(hueOf(at(127, 45)), Hue::Blue) << at(127, 45);
  ASSERT_TRUE(near(at(33, 20), toRgb(kSky), 1)) << at(33, 20);
  f.items.erase(f.items.begin() + 5);
  f.items.push_back(item({-3, 1.6f, 0}));
  f.items.back().renderer = rendererTag(5);
  draw(f);
  EXPECT_TRUE(near(at(127, 45), toRgb(kSky), 1)) << at(127, 45);
  EXPECT_TRUE(reddish(at(33, 20))) << at(33, 20);

  // Steady again, everything draws from batches, as it now is.
  for (int64_t i = 0; i <= eng::StaticBatcher::kSteadyFrames; ++i) draw(f);
  EXPECT_EQ(backend_->batchedItems(), f.items.size());
  EXPECT_EQ(hueOf(centre()), Hue::Blue) << centre();
  EXPECT_TRUE(near(at(127, 45), toRgb(kSky), 1)) << at(127, 45);
  EXPECT_TRUE(reddish(at(33, 20))) << at(33, 20);
}
