// The window front-end on a real window: what it installs into the runtime, how the platform
// follows the window, the frame it presents, and SDL's keyboard, mouse and window events as the
// engine's input sees them.
#include "engine/window/WindowFrontEnd.h"

#include <stb_image.h>

#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/core/Component.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/backend/SdlInput.h"
#include "engine/platform/backend/WindowTestFixture.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiBuild.h"

namespace gbtest {
namespace {

using eng::Color;
using eng::Key;
namespace ui = eng::ui;

constexpr Color kTeal{0.2f, 0.6f, 0.4f, 1};

class FocusProbe final : public eng::Component {
 public:
  void onApplicationFocus(bool hasFocus) override { seen.push_back(hasFocus); }
  std::vector<bool> seen;
};

// A canvas whose reference units are the window's pixels, with one teal panel at (100, 50)
// 200x100 and a button at (480, 240) 160x80.
class WindowFrontEndTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    if (HasFatalFailure()) return;
    loadScene("Scene", [&] {
      auto* canvas = ui::makeCanvas("Canvas");
      canvas->referenceResolution = {kW, kH};
      canvas->match = eng::UiScaleMatch::Height;  // a portrait resize below keeps the height scale
      ui::makePanel(canvas, "Panel", ui::Place::at({0, 0}, {100, 50}, {200, 100}), kTeal);
      auto* button = ui::makeButton(canvas, "Button", ui::Place::at({0, 0}, {480, 240}, {160, 80}), "GO");
      button->onClick.addListener([this] { ++clicks; });
      probe = canvas->gameObject().addComponent<FocusProbe>();
    });
  }

  eng::InputSystem& input() { return rt().system<eng::InputSystem>(); }
  eng::PlatformSystem& platform() { return rt().system<eng::PlatformSystem>(); }

  int clicks = 0;
  FocusProbe* probe = nullptr;
};

TEST_F(WindowFrontEndTest, OpenInstallsTheWindowsBackendsAndFillsThePlatform) {
  EXPECT_EQ(window->width(), kW);
  EXPECT_EQ(window->height(), kH);
  EXPECT_EQ(platform().width, kW);
  EXPECT_EQ(platform().height, kH);
  EXPECT_EQ(platform().orientation, eng::ScreenOrientation::LandscapeLeft);
  EXPECT_GT(platform().dpi, 0);  // the offscreen driver reports none: the 96 dpi fallback
  EXPECT_EQ(platform().safeArea, (eng::Rect{0, 0, kW, kH}));
  EXPECT_EQ(dynamic_cast<eng::NullRenderBackend*>(&rt().system<eng::RenderSystem>().backend()), nullptr);
  // SDL_AUDIODRIVER=dummy opens a device: the mixer plays (silently) instead of the null backend.
  EXPECT_EQ(dynamic_cast<eng::NullAudioBackend*>(&rt().system<eng::AudioSystem>().backend()), nullptr)
      << ::testing::PrintToString(log.lines());
}

class WindowSafeAreaTest : public WindowFrontEndTest {
  void configure(eng::WindowOptions& options) override {
    options.safeArea = eng::Rect{44, 0, kW - 88, kH - 20};
  }
};

TEST_F(WindowSafeAreaTest, TheSimulatedNotchStaysThroughAResize) {
  EXPECT_EQ(platform().safeArea, (eng::Rect{44, 0, kW - 88, kH - 20}));
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 300, 500);
  frame();
  EXPECT_EQ(platform().width, 300);
  EXPECT_EQ(platform().safeArea, (eng::Rect{44, 0, kW - 88, kH - 20}));
}

TEST_F(WindowFrontEndTest, AResizeReachesThePlatformTheUiAndTheFrame) {
  SDL_SetWindowSize(SDL_GL_GetCurrentWindow(), 360, 640);
  frame();
  EXPECT_EQ(window->width(), 360);
  EXPECT_EQ(window->height(), 640);
  EXPECT_EQ(platform().width, 360);
  EXPECT_EQ(platform().height, 640);
  EXPECT_EQ(platform().orientation, eng::ScreenOrientation::Portrait);
  EXPECT_EQ(platform().safeArea, (eng::Rect{0, 0, 360, 640}));
  // The canvas matches the height: 640 / 360 pixels per unit, and the frame has the new size.
  const eng::Rect panel = drawnRect("Canvas/Panel");
  EXPECT_NEAR(panel.height, 100 * 640.0f / 360, 0.01);
  EXPECT_TRUE(
      near(at(static_cast<int>(panel.x + panel.width / 2), static_cast<int>(panel.y + panel.height / 2)),
           toRgb(kTeal)));
  eng::Color c;
  EXPECT_TRUE(window->pixel(359, 639, c));
  EXPECT_FALSE(window->pixel(360, 100, c));
}

TEST_F(WindowFrontEndTest, ScreenshotWritesThePresentedFrameAsPng) {
  frame();
  const auto file = dataDir / "shot.png";
  std::string error;
  ASSERT_TRUE(window->screenshot(file, error)) << error;
  int w = 0, h = 0, n = 0;
  unsigned char* png = stbi_load(file.string().c_str(), &w, &h, &n, 3);
  ASSERT_NE(png, nullptr);
  EXPECT_EQ(w, kW);
  EXPECT_EQ(h, kH);
  auto pngAt = [&](int x, int y) {
    const unsigned char* p = png + (y * w + x) * 3;
    return Rgb{p[0], p[1], p[2]};
  };
  // Top-left origin in both; the panel's pixels in the file are the window's.
  for (auto [x, y] : {std::pair{150, 75}, std::pair{10, 10}, std::pair{299, 149}, std::pair{300, 150}})
    EXPECT_EQ(pngAt(x, y), at(x, y)) << x << "," << y;
  EXPECT_TRUE(near(pngAt(150, 75), toRgb(kTeal))) << pngAt(150, 75);
  EXPECT_EQ(pngAt(10, 10), (Rgb{0, 0, 0}));
  stbi_image_free(png);

  EXPECT_FALSE(window->screenshot(dataDir / "no-such-dir" / "shot.png", error));
  EXPECT_NE(error.find("no-such-dir"), std::string::npos) << error;
}

TEST_F(WindowFrontEndTest, PixelsShowTheLastPresentedFrameWhateverTheAppDoesBetween) {
  EXPECT_EQ(at(150, 75), (Rgb{0, 0, 0}));  // nothing presented yet
  frame();
  ASSERT_TRUE(near(at(150, 75), toRgb(kTeal)));
  rt().world().findByPath("Canvas/Panel")->setActive(false);
  step();  // a frame drawn but not presented...
  EXPECT_TRUE(near(at(150, 75), toRgb(kTeal)));
  step();  // ...is dropped when the next one begins
  window->present();
  EXPECT_EQ(at(150, 75), (Rgb{0, 0, 0}));
  window->present();  // presenting again shows the same frame
  EXPECT_EQ(at(150, 75), (Rgb{0, 0, 0}));
}

// ---- pointer

struct TapCase {
  const char* name;
  int pressX, pressY, releaseX, releaseY;
  bool sameFrame;  // press and release injected before one frame
  int clicks;
};

TEST_F(WindowFrontEndTest, InjectedPointerClicksGoThroughTheUiSystem) {
  const TapCase cases[] = {
      {"press and release on the button", 560, 280, 560, 280, false, 1},
      {"both within one frame", 560, 280, 565, 285, true, 1},
      {"released off the button", 560, 280, 150, 75, false, 0},
      {"pressed off the button", 150, 75, 560, 280, false, 0},
  };
  for (const TapCase& c : cases) {
    SCOPED_TRACE(c.name);
    clicks = 0;
    window->injectPointer(c.pressX, c.pressY, true);
    if (!c.sameFrame) {
      frame();
      EXPECT_TRUE(input().pointerDown());
      EXPECT_EQ(input().pointer(), (eng::Vec2{static_cast<float>(c.pressX), static_cast<float>(c.pressY)}));
    }
    window->injectPointer(c.releaseX, c.releaseY, false);
    frame(3);
    EXPECT_FALSE(input().pointerDown());
    EXPECT_EQ(clicks, c.clicks);
  }
}

TEST_F(WindowFrontEndTest, MouseAxesFollowMotionWhileAButtonIsHeldOrTheCursorIsLocked) {
  window->injectPointer(100, 100, false);
  frame();
  window->injectPointer(130, 80, false);  // no button: the pointer moves, the axes stay
  frame();
  EXPECT_EQ(input().pointer(), (eng::Vec2{130, 80}));
  EXPECT_EQ(input().axis("Mouse X"), 0);
  window->injectPointer(130, 80, true);
  frame();
  window->injectPointer(150, 70, true);  // a drag: 20 px right, 10 px up
  frame();
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), 20 * eng::SdlInputState::kMouseAxisPerPixel);
  EXPECT_FLOAT_EQ(input().axis("Mouse Y"), 10 * eng::SdlInputState::kMouseAxisPerPixel);
  frame();
  EXPECT_EQ(input().axis("Mouse X"), 0);  // no motion this frame
  window->injectPointer(150, 70, false);
  frame();

  eng::Input::setCursorLocked(true);
  motion(150, 70, -30, 40);
  frame();
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), -30 * eng::SdlInputState::kMouseAxisPerPixel);
  EXPECT_FLOAT_EQ(input().axis("Mouse Y"), -40 * eng::SdlInputState::kMouseAxisPerPixel);
  eng::Input::setCursorLocked(false);
  motion(150, 70, -30, 40);
  frame();
  EXPECT_EQ(input().axis("Mouse X"), 0);
}

// ---- keyboard

struct AxisCase {
  SDL_Keycode key;
  const char* axis;
  float value;
};

TEST_F(WindowFrontEndTest, KeysMoveTheAxesWhileHeld) {
  const AxisCase cases[] = {
      {SDLK_d, "Horizontal", 1},     {SDLK_RIGHT, "Horizontal", 1}, {SDLK_a, "Horizontal", -1},
      {SDLK_LEFT, "Horizontal", -1}, {SDLK_w, "Vertical", 1},       {SDLK_UP, "Vertical", 1},
      {SDLK_s, "Vertical", -1},      {SDLK_DOWN, "Vertical", -1},
  };
  for (const AxisCase& c : cases) {
    SCOPED_TRACE(SDL_GetKeyName(c.key));
    key(c.key, true);
    frame();
    EXPECT_EQ(input().axis(c.axis), c.value);
    frame();
    EXPECT_EQ(input().axis(c.axis), c.value);  // held
    key(c.key, false);
    frame();
    EXPECT_EQ(input().axis(c.axis), 0);
  }
  key(SDLK_d, true);
  key(SDLK_LEFT, true);
  frame();
  EXPECT_EQ(input().axis("Horizontal"), 0);  // opposite keys cancel
  key(SDLK_LEFT, false);
  frame();
  EXPECT_EQ(input().axis("Horizontal"), 1);
}

TEST_F(WindowFrontEndTest, AKeyGoesDownForOneFrameAndIsHeldUntilReleased) {
  key(SDLK_ESCAPE, true);
  frame();
  EXPECT_TRUE(input().keyDown(Key::Escape));
  key(SDLK_ESCAPE, true, /*repeat=*/true);
  frame();
  EXPECT_FALSE(input().keyDown(Key::Escape));  // a repeat is no new press
  EXPECT_TRUE(input().key(Key::Escape));
  key(SDLK_ESCAPE, false);
  frame();
  EXPECT_FALSE(input().key(Key::Escape));

  key(SDLK_AC_BACK, true);  // a phone's back key
  key(SDLK_AC_BACK, false);
  key(SDLK_SPACE, true);
  key(SDLK_SPACE, false);
  frame();
  EXPECT_TRUE(input().keyDown(Key::Escape));
  EXPECT_TRUE(input().keyDown(Key::Space));  // pressed and released within the frame
  frame();
  EXPECT_FALSE(input().key(Key::Space));
}

// ---- game controllers

void padButton(Uint8 button, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
  e.cbutton.button = button;
  e.cbutton.state = down ? SDL_PRESSED : SDL_RELEASED;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

void padAxis(Uint8 axis, Sint16 value) {
  SDL_Event e{};
  e.type = SDL_CONTROLLERAXISMOTION;
  e.caxis.axis = axis;
  e.caxis.value = value;
  ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
}

struct PadButtonCase {
  Uint8 button;
  Key key;
};

TEST_F(WindowFrontEndTest, ControllerButtonsPressTheDesktopKeys) {
  const PadButtonCase cases[] = {{SDL_CONTROLLER_BUTTON_A, Key::Space},
                                 {SDL_CONTROLLER_BUTTON_X, Key::Q},
                                 {SDL_CONTROLLER_BUTTON_Y, Key::E},
                                 {SDL_CONTROLLER_BUTTON_B, Key::R},
                                 {SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, Key::F},
                                 {SDL_CONTROLLER_BUTTON_BACK, Key::Escape}};
  for (const PadButtonCase& c : cases) {
    SCOPED_TRACE(eng::keyName(c.key));
    padButton(c.button, true);
    frame();
    EXPECT_TRUE(input().keyDown(c.key));
    frame();
    EXPECT_FALSE(input().keyDown(c.key));
    EXPECT_TRUE(input().key(c.key));  // held
    padButton(c.button, false);
    frame();
    EXPECT_FALSE(input().key(c.key));
  }
  // The right trigger fires while pulled past half way; the shoulder and the trigger together
  // hold fire until both let go.
  padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 30000);
  padButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, true);
  frame();
  EXPECT_TRUE(input().keyDown(Key::F));
  padAxis(SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 1000);
  frame();
  EXPECT_TRUE(input().key(Key::F));
  padButton(SDL_CONTROLLER_BUTTON_RIGHTSHOULDER, false);
  frame();
  EXPECT_FALSE(input().key(Key::F));
}

TEST_F(WindowFrontEndTest, ControllerSticksMoveAndLookPastTheirDeadZone) {
  padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  padAxis(SDL_CONTROLLER_AXIS_LEFTY, -32767);  // pushed up
  padAxis(SDL_CONTROLLER_AXIS_RIGHTX, -32767);
  frame();
  EXPECT_FLOAT_EQ(input().axis("Horizontal"), 1);
  EXPECT_FLOAT_EQ(input().axis("Vertical"), 1);
  EXPECT_FLOAT_EQ(input().axis("Mouse X"), -eng::SdlInputState::kStickLookPerFrame);
  frame();
  EXPECT_FLOAT_EQ(input().axis("Mouse X"),
                  -eng::SdlInputState::kStickLookPerFrame);  // every frame it is held
  key(SDLK_a, true);                                         // a key moving wins over the stick
  frame();
  EXPECT_EQ(input().axis("Horizontal"), -1);
  EXPECT_EQ(input().axis("Vertical"), 0);
  key(SDLK_a, false);
  // Inside the dead zone nothing moves; past it the stick's way is rescaled from its edge.
  padAxis(SDL_CONTROLLER_AXIS_LEFTX, 5000);
  padAxis(SDL_CONTROLLER_AXIS_LEFTY, 0);
  padAxis(SDL_CONTROLLER_AXIS_RIGHTX, 0);
  padAxis(SDL_CONTROLLER_AXIS_RIGHTY, 32767 * 6 / 10);  // pulled down: look down
  frame();
  EXPECT_EQ(input().axis("Horizontal"), 0);
  EXPECT_EQ(input().axis("Mouse X"), 0);
  EXPECT_NEAR(input().axis("Mouse Y"), -0.5f * eng::SdlInputState::kStickLookPerFrame, 1e-3);
  // A focus loss centres the sticks (their motion may never come).
  padAxis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  frame();
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  frame();
  EXPECT_EQ(input().axis("Horizontal"), 0);
  EXPECT_EQ(input().axis("Mouse Y"), 0);
}

// ---- window events

TEST_F(WindowFrontEndTest, F11AndAltEnterToggleFullscreenAndTheChoiceIsKept) {
  auto fullscreen = [] {
    return (SDL_GetWindowFlags(SDL_GL_GetCurrentWindow()) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
  };
  ASSERT_FALSE(fullscreen());
  key(SDLK_F11, true);
  key(SDLK_F11, false);
  frame();
  EXPECT_TRUE(fullscreen());
  EXPECT_EQ(eng::Prefs::getInt("Window.Fullscreen"), 1);
  SDL_Event altEnter{};
  altEnter.type = SDL_KEYDOWN;
  altEnter.key.windowID = windowId();
  altEnter.key.state = SDL_PRESSED;
  altEnter.key.keysym.sym = SDLK_RETURN;
  altEnter.key.keysym.mod = KMOD_LALT;
  push(altEnter);
  frame();
  EXPECT_FALSE(fullscreen());
  EXPECT_EQ(eng::Prefs::getInt("Window.Fullscreen"), 0);
  EXPECT_FALSE(input().keyDown(Key::Return)) << "the window's key, not the game's";

  // The next window opens as the player left it.
  key(SDLK_F11, true);
  frame();
  window.reset();
  std::string error;
  eng::WindowOptions options;
  options.width = kW;
  options.height = kH;
  options.vsync = false;
  window = eng::WindowFrontEnd::open(rt(), options, error);
  ASSERT_TRUE(window) << error;
  EXPECT_TRUE(fullscreen());
}

TEST_F(WindowFrontEndTest, FocusEventsReachTheRuntimeAndReleaseHeldKeys) {
  frame();
  key(SDLK_w, true);
  frame();
  ASSERT_EQ(input().axis("Vertical"), 1);
  windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
  frame();
  EXPECT_FALSE(rt().focused());
  EXPECT_EQ(input().axis("Vertical"), 0);  // its key-up may never come
  windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  frame();
  EXPECT_TRUE(rt().focused());
  EXPECT_EQ(probe->seen, (std::vector<bool>{false, true}));
}

TEST_F(WindowFrontEndTest, ClosingTheWindowRequestsQuit) {
  frame();
  windowEvent(SDL_WINDOWEVENT_CLOSE);
  frame();
  EXPECT_TRUE(rt().quitRequested());
  restart();
  ASSERT_FALSE(rt().quitRequested());
  SDL_Event quit{};
  quit.type = SDL_QUIT;
  push(quit);
  frame();
  EXPECT_TRUE(rt().quitRequested());
}

TEST_F(WindowFrontEndTest, ClosingTheFrontEndPutsTheNullBackendsBack) {
  window->injectPointer(560, 280, true);
  frame();
  ASSERT_TRUE(input().pointerDown());
  window.reset();
  step(2);
  EXPECT_NE(dynamic_cast<eng::NullRenderBackend*>(&rt().system<eng::RenderSystem>().backend()), nullptr);
  EXPECT_NE(dynamic_cast<eng::NullAudioBackend*>(&rt().system<eng::AudioSystem>().backend()), nullptr);
  EXPECT_FALSE(eng::Gui::button({0, 0, kW, kH}, "anything"));
  // And a window opens again on the same runtime.
  std::string error;
  window =
      eng::WindowFrontEnd::open(rt(), eng::WindowOptions{.width = 320, .height = 200, .vsync = false}, error);
  ASSERT_TRUE(window) << error;
  frame();
  EXPECT_EQ(platform().width, 320);
}

}  // namespace
}  // namespace gbtest
