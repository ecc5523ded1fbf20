/*
 * Holds screen and application state in the PlatformSystem of the current Runtime, which the
 * static Screen and Application calls look up each time, while focus, quitting and low-memory
 * handlers go to the Runtime itself.
 */
#include "engine/platform/Platform.h"

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"

namespace eng {

void PlatformSystem::resize(int w, int h) {
  width = w;
  height = h;
  // Equal sides count as landscape: 720x720 gives LandscapeLeft, 720x1280 gives Portrait.
  orientation = w >= h ? ScreenOrientation::LandscapeLeft : ScreenOrientation::Portrait;
  if (!customSafeArea_) safeArea = {0, 0, static_cast<float>(w), static_cast<float>(h)};
}

// Puts back only the sleep setting and the list of opened URLs; the size, orientation and safe
// area stay as last set.
void PlatformSystem::reset() {
  sleepTimeout = -2;
  openedUrls.clear();
}

namespace {
PlatformSystem& platform() { return Runtime::current().system<PlatformSystem>(); }
}  // namespace

int Screen::width() { return platform().width; }
int Screen::height() { return platform().height; }
float Screen::dpi() { return platform().dpi; }
ScreenOrientation Screen::orientation() { return platform().orientation; }
Rect Screen::safeArea() { return platform().safeArea; }
int Screen::sleepTimeout() { return platform().sleepTimeout; }
void Screen::setSleepTimeout(int value) { platform().sleepTimeout = value; }

bool Application::isFocused() { return Runtime::current().focused(); }
void Application::quit() {
  Log::write("Application quit");
  Runtime::current().requestQuit();
}
void Application::openURL(const std::string& url) {
  Log::write("Open URL: " + url);
  // The list grows with each call, repeats included, until reset() empties it.
  platform().openedUrls.push_back(url);
}
std::string Application::version() { return platform().version; }
std::string Application::productName() { return platform().productName; }
int Application::subscribeLowMemory(std::function<void()> handler) {
  return Runtime::current().subscribeLowMemory(std::move(handler));
}
void Application::unsubscribeLowMemory(int id) { Runtime::current().unsubscribeLowMemory(id); }

}  // namespace eng
