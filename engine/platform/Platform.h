#pragma once
// The device the game runs on: screen, application (focus, quit, URLs, version, low memory).
// Headless runs see a landscape phone-like 1280x720 screen; the window front-end keeps the
// screen in step with its window.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/System.h"
#include "engine/platform/Device.h"

namespace eng {

enum class ScreenOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

class PlatformSystem final : public System {
 public:
  int width = 1280;
  int height = 720;
  float dpi = 160;
  ScreenOrientation orientation = ScreenOrientation::LandscapeLeft;
  Rect safeArea{0, 0, 1280, 720};  // pixels, top-left origin
  int sleepTimeout = -2;           // -1 never sleep, -2 the system's setting
  std::string version = "0.1.0";
  std::string productName = "Gearbolt";
  std::vector<std::string> openedUrls;
  // The host's until a device file replaces it (loadDeviceFile); kept across a restart.
  DeviceInfo device = DeviceInfo::fromHost();

  // Sets the size; the safe area follows unless one was set on purpose.
  void resize(int w, int h);
  void setSafeArea(Rect area) {
    safeArea = area;
    customSafeArea_ = true;
  }
  void reset() override;

 private:
  bool customSafeArea_ = false;
};

struct Screen {
  static constexpr int kNeverSleep = -1;
  static int width();
  static int height();
  static float dpi();
  static ScreenOrientation orientation();
  static Rect safeArea();
  static int sleepTimeout();
  static void setSleepTimeout(int value);
};

struct Application {
  static bool isFocused();
  static void quit();
  // Records the URL (logged); nothing is fetched.
  static void openURL(const std::string& url);
  static std::string version();
  static std::string productName();
  static int subscribeLowMemory(std::function<void()> handler);
  static void unsubscribeLowMemory(int id);
};

}  // namespace eng
