#pragma once
// Test support for the window front-end: a fresh runtime per test with a real window open on it
// (SDL's offscreen video driver, silent sound), frames stepped at a fixed dt and presented, SDL
// events pushed as a device would send them, and pixels of the presented frame read back.
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "engine/core/SceneObject.h"
#include "engine/ui/UiSystem.h"
#include "engine/window/WindowFrontEnd.h"
#include "support/RuntimeFixture.h"

namespace gbtest {

struct Rgb {
  int r = 0, g = 0, b = 0;
  friend bool operator==(Rgb, Rgb) = default;
};

inline std::ostream& operator<<(std::ostream& os, Rgb c) {
  return os << "rgb(" << c.r << ", " << c.g << ", " << c.b << ")";
}

inline Rgb toRgb(eng::Color c) {
  auto byte = [](float v) {
    return static_cast<int>(std::lround(std::fmin(std::fmax(v, 0.0f), 1.0f) * 255));
  };
  return {byte(c.r), byte(c.g), byte(c.b)};
}

inline bool near(Rgb a, Rgb b, int tolerance = 2) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

// A presented frame read back whole (through a screenshot), top-left origin.
struct Capture {
  int width = 0, height = 0;
  std::vector<unsigned char> rgb;
  Rgb at(int x, int y) const {
    const unsigned char* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return {p[0], p[1], p[2]};
  }
};

// The bounding box of the pixels that pass a test (empty: count 0).
struct PixelBox {
  int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1;  // inclusive
  int count = 0;
  int width() const { return count ? x1 - x0 + 1 : 0; }
  int height() const { return count ? y1 - y0 + 1 : 0; }
};

template <class Pred>
PixelBox boxOf(const Capture& c, Pred pred) {
  PixelBox b;
  for (int y = 0; y < c.height; ++y)
    for (int x = 0; x < c.width; ++x)
      if (pred(c.at(x, y))) {
        b.x0 = std::min(b.x0, x), b.y0 = std::min(b.y0, y), b.x1 = std::max(b.x1, x),
        b.y1 = std::max(b.y1, y);
        ++b.count;
      }
  return b;
}

class WindowTest : public RuntimeTest {
 protected:
  static constexpr int kW = 640, kH = 360;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);  // when the binary runs outside ctest
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    RuntimeTest::SetUp();
    eng::WindowOptions options;
    options.width = kW;
    options.height = kH;
    options.vsync = false;
    configure(options);
    std::string error;
    window = eng::WindowFrontEnd::open(rt(), options, error);
    ASSERT_TRUE(window) << error;
  }

  void TearDown() override {
    window.reset();
    RuntimeTest::TearDown();
  }

  virtual void configure(eng::WindowOptions& options) {}

  // What the app does per frame: a step of the runtime, then present.
  void frame(int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      step();
      window->present();
    }
  }

  Rgb at(int x, int y) const {
    eng::Color c;
    EXPECT_TRUE(window->pixel(x, y, c)) << x << "," << y;
    return toRgb(c);
  }

  Capture capture() {
    Capture c;
    const auto file = dataDir / "capture.png";
    std::string error;
    EXPECT_TRUE(window->screenshot(file, error)) << error;
    int n = 0;
    unsigned char* data = stbi_load(file.string().c_str(), &c.width, &c.height, &n, 3);
    EXPECT_NE(data, nullptr);
    if (data) c.rgb.assign(data, data + static_cast<size_t>(c.width) * c.height * 3);
    stbi_image_free(data);
    return c;
  }

  // The rect the last drawing phase gave the first draw item of the object at path.
  eng::Rect drawnRect(const std::string& path) {
    for (const auto& item : rt().system<eng::UiSystem>().drawList())
      if (item.object && item.object->path() == path) return item.rect;
    ADD_FAILURE() << "nothing drawn for " << path;
    return {};
  }

  static Uint32 windowId() { return SDL_GetWindowID(SDL_GL_GetCurrentWindow()); }

  static void push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

  static void key(SDL_Keycode sym, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    e.key.windowID = windowId();
    e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    e.key.keysym.sym = sym;
    e.key.keysym.scancode = SDL_GetScancodeFromKey(sym);
    push(e);
  }

  static void windowEvent(SDL_WindowEventID event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.windowID = windowId();
    e.window.event = event;
    push(e);
  }

  static void motion(int x, int y, int dx, int dy) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.windowID = windowId();
    e.motion.x = x;
    e.motion.y = y;
    e.motion.xrel = dx;
    e.motion.yrel = dy;
    push(e);
  }

  std::unique_ptr<eng::WindowFrontEnd> window;
};

}  // namespace gbtest
