#include "engine/window/WindowFrontEnd.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <imgui.h>
#include <stb_image_write.h>

#include <algorithm>
#include <cassert>
#include <chrono>
#include <cmath>
#include <exception>
#include <thread>
#include <vector>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/NullAudioBackend.h"
#include "engine/audio/backend/SdlMixerAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/input/Input.h"
#include "engine/platform/Platform.h"
#include "engine/platform/backend/SdlInput.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/NullRenderBackend.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/backend/GlRenderBackend.h"
#include "engine/ui/Gui.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/backend/ImGuiFonts.h"
#include "engine/ui/backend/ImGuiGlDraw.h"
#include "engine/ui/backend/ImGuiUiRenderer.h"
#include "engine/window/WindowModule.h"

namespace eng {
namespace {

bool g_windowOpen = false;  // one window front-end at a time (one ImGui context, one GUI slot)

// The player's choice of a fullscreen window, kept across runs (1: fullscreen).
constexpr const char* kFullscreenKey = "Window.Fullscreen";

// The window stands for a phone's screen: its dots per inch follow the window's size as the UI's
// scale does (UiScaleMatch::Fit against 1280x720), so what the game sizes in dp — the ads SDK's
// banners, the banner frames — grows and shrinks with the rest of the UI. 96 at 1280x720.
constexpr float kDpiAt1280x720 = 96;

float windowDpi(int width, int height) {
  const float scale = std::min(static_cast<float>(width) / 1280.0f, static_cast<float>(height) / 720.0f);
  return scale > 0 ? kDpiAt1280x720 * scale : kDpiAt1280x720;
}

std::string sdlError(const char* what) { return std::string(what) + ": " + SDL_GetError(); }

class SdlWindowFrontEnd;

// The InputSystem's backend: the window pumps its events and starts the frame's drawing here.
class WindowInputBackend final : public InputBackend {
 public:
  explicit WindowInputBackend(SdlWindowFrontEnd& window) : window_(window) {}
  void poll(InputFrame& frame) override;
  void setCursorLocked(bool locked) override;
  void setCursorVisible(bool visible) override;

 private:
  SdlWindowFrontEnd& window_;
};

// Frame sequencing, as the app drives it (Runtime::step, then present):
//  1. InputSystem::beginFrame → poll(): SDL events (window, keyboard, mouse) are applied, the
//     frame's target is bound and cleared, and an ImGui frame begins.
//  2. RenderSystem::drawScene → GlRenderBackend draws the 3D into the bound target.
//  3. World::runGui → the Gui calls add to ImGui's foreground list.
//  4. UiSystem::drawUi → the retained UI goes onto ImGui's background list.
//  5. present(): ImGui's lists are drawn; the frame is complete in the window's back buffer.
//  6. The next poll(): the window swaps (after the frame cap's wait), then step 1 goes on.
// Every frame is drawn straight into the window's back buffer, and the swap waits for the next
// frame's input phase, so that screenshot() and pixel() read a presented frame from the back
// buffer until the next step begins. A read also asks for a copy of that frame (made just before
// the swap), which later reads use until the next present(): the last presented frame stays
// readable whatever the app does in between, and a frame that nobody reads costs no copy.
class SdlWindowFrontEnd final : public WindowFrontEnd {
 public:
  explicit SdlWindowFrontEnd(Runtime& runtime) : runtime_(runtime) { g_windowOpen = true; }
  ~SdlWindowFrontEnd() override;

  bool create(const WindowOptions& options, std::string& error);
  void install(const WindowOptions& options);

  void poll(InputFrame& frame);
  void setCursorLocked(bool locked);
  void setCursorVisible(bool visible);

  void present() override;
  bool screenshot(const std::filesystem::path& file, std::string& error) override;
  bool pixel(int x, int y, Color& out) const override;
  void injectPointer(float x, float y, bool down) override;
  int width() const override { return width_; }
  int height() const override { return height_; }

 private:
  void onWindowEvent(const SDL_WindowEvent& e);
  // F11 and Alt+Enter: the window's own keys, not the game's.
  bool windowKey(const SDL_KeyboardEvent& e);
  void setFullscreen(bool on);
  void onControllerDevice(const SDL_Event& e);
  void followWindowSize();
  void beginDrawing();
  // The presented frame goes to the screen: kept if a read asked for it, the frame cap's wait,
  // the swap.
  void finishPresent();
  void waitForFrameSlot();
  // Binds the framebuffer that holds the last presented frame for reading; false when no frame
  // was presented yet (reads then see black).
  bool bindPresented() const;
  void bindTargetForReading() const;
  // A framebuffer of our own for the frames (where the window has no buffers that follow its size).
  bool makeOwnTarget(int w, int h, std::string& error);
  bool ownsSystems() const { return installed_ && Runtime::exists() && &Runtime::current() == &runtime_; }
  GlRenderBackend* glBackend() const;

  Runtime& runtime_;
  SDL_Window* window_ = nullptr;
  Uint32 windowId_ = 0;
  SDL_GLContext context_ = nullptr;
  bool sdlVideo_ = false;
  bool sdlControllers_ = false;
  std::vector<SDL_GameController*> controllers_;
  bool fullscreen_ = false;
  ImGuiContext* imgui_ = nullptr;
  std::unique_ptr<ImGuiGlDraw> imguiGl_;
  int width_ = 0, height_ = 0;          // window pixels
  int drawWidth_ = 0, drawHeight_ = 0;  // back buffer pixels (more than the window's on a dense display)
  bool doubleBuffered_ = true;
  bool swapPending_ = false;  // present() has drawn a frame that is not swapped yet
  bool presentedAny_ = false;
  mutable bool readSincePresent_ = false;  // a read asked to keep the presented frame
  // Where frames are drawn: 0 (the window's back buffer), or a framebuffer of our own.
  GLuint targetFbo_ = 0, targetColour_ = 0, targetDepth_ = 0;
  // The kept copy of a presented frame: a framebuffer on one colour renderbuffer.
  GLuint keptFbo_ = 0, keptColour_ = 0;
  int keptWidth_ = 0, keptHeight_ = 0;
  bool keptIsLast_ = false;  // it holds the last presented frame
  // The frame cap: the wait before each swap (0: none), and when the next swap is due.
  Uint64 frameTicks_ = 0;
  Uint64 nextSwap_ = 0;
  GlRenderBackend* gl_ = nullptr;  // owned by the RenderSystem while installed
  SdlInputState input_;
  const ImGuiFonts& fonts_ = ImGuiFonts::shared();
  ImGuiFrame frame_;
  Vec2 lastInjected_{-1, -1};  // where the last injection not yet polled left the pointer
  bool installed_ = false;
  bool soundInstalled_ = false;
  bool lockWarned_ = false;
  int sleepTimeout_ = 0;  // the PlatformSystem's value last applied (0: none yet)
};

void WindowInputBackend::poll(InputFrame& frame) { window_.poll(frame); }
void WindowInputBackend::setCursorLocked(bool locked) { window_.setCursorLocked(locked); }
void WindowInputBackend::setCursorVisible(bool visible) { window_.setCursorVisible(visible); }

bool SdlWindowFrontEnd::create(const WindowOptions& options, std::string& error) {
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
    error = sdlError("SDL could not start its video");
    return false;
  }
  sdlVideo_ = true;
  // Game controllers are optional: without the subsystem the keyboard and mouse still play.
  sdlControllers_ = SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) == 0;
  if (!sdlControllers_) Log::write(std::string("Game controllers: not available (") + SDL_GetError() + ")");
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");  // the click that focuses the window counts
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);  // the 3D pass draws into the window's own buffers
  const int w = std::max(1, options.width), h = std::max(1, options.height);
  window_ = SDL_CreateWindow(options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, w, h,
                             SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_SHOWN);
  if (!window_) {
    error = sdlError("SDL could not open a window");
    return false;
  }
  windowId_ = SDL_GetWindowID(window_);
  SDL_StopTextInput();  // keys only: no text-input events or on-screen keyboards
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    error = sdlError("no OpenGL 3.3 core context");
    return false;
  }
  // The frame cap: --fps, else with vsync the display's rate. A driver that really waits for the
  // display (swap interval 1) makes the wait a no-op: the cap sits a little above its rate.
  const bool vsync = options.vsync && !options.fps;
  SDL_GL_SetSwapInterval(vsync ? 1 : 0);
  double capFps = 0;
  if (options.fps) {
    capFps = std::clamp(*options.fps, 1, 1000);
  } else if (vsync) {
    SDL_DisplayMode mode{};
    const int display = SDL_GetWindowDisplayIndex(window_);
    const int hz = display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0
                       ? mode.refresh_rate
                       : 60;
    capFps = hz * 1.05;
  }
  if (capFps > 0)
    frameTicks_ = static_cast<Uint64>(static_cast<double>(SDL_GetPerformanceFrequency()) / capFps);
  GLint major = 0, minor = 0;
  glGetIntegerv(GL_MAJOR_VERSION, &major);
  glGetIntegerv(GL_MINOR_VERSION, &minor);
  if (major * 10 + minor < 33) {
    error =
        "OpenGL " + std::to_string(major) + "." + std::to_string(minor) + " is too old (3.3 core is needed)";
    return false;
  }
  SDL_GetWindowSize(window_, &width_, &height_);
  SDL_GL_GetDrawableSize(window_, &drawWidth_, &drawHeight_);
  GLboolean doubleBuffered = GL_TRUE;
  glGetBooleanv(GL_DOUBLEBUFFER, &doubleBuffered);
  doubleBuffered_ = doubleBuffered == GL_TRUE;
  // SDL's offscreen driver has no window to show, and its surface keeps its first size: frames go
  // into a framebuffer of our own there.
  if (const char* driver = SDL_GetCurrentVideoDriver();
      driver && std::string(driver) == "offscreen" && !makeOwnTarget(drawWidth_, drawHeight_, error))
    return false;
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);

  IMGUI_CHECKVERSION();
  imgui_ = ImGui::CreateContext(fonts_.atlas());
  ImGuiIO& io = ImGui::GetIO();
  io.IniFilename = nullptr;
  io.LogFilename = nullptr;
  io.ConfigFlags |= ImGuiConfigFlags_NoMouseCursorChange;
  io.BackendFlags |= ImGuiBackendFlags_RendererHasVtxOffset;
  imguiGl_ = std::make_unique<ImGuiGlDraw>(*fonts_.atlas());

  try {
    auto gl = std::make_unique<GlRenderBackend>();
    gl->setViewport(drawWidth_, drawHeight_);
    gl_ = gl.get();
    if (auto* render = runtime_.findSystem<RenderSystem>())
      render->setBackend(std::move(gl));
    else
      gl_ = nullptr;
  } catch (const std::exception& e) {
    error = std::string("the 3D renderer did not start: ") + e.what();
    return false;
  }
  installed_ = true;  // the render backend is in; the destructor puts the null one back
  return true;
}

void SdlWindowFrontEnd::install(const WindowOptions& options) {
  if (Prefs::getInt(kFullscreenKey, 0) == 1) setFullscreen(true);
  if (auto* platform = runtime_.findSystem<PlatformSystem>()) {
    platform->resize(width_, height_);
    platform->dpi = windowDpi(width_, height_);
    if (options.safeArea) platform->setSafeArea(*options.safeArea);
  }
  if (auto* input = runtime_.findSystem<InputSystem>()) {
    input->setBackend(std::make_unique<WindowInputBackend>(*this));
    setCursorLocked(input->cursorLocked());
    setCursorVisible(input->cursorVisible());
  }
  if (auto* ui = runtime_.findSystem<UiSystem>())
    ui->setRenderer(std::make_unique<ImGuiUiRenderer>(fonts_, frame_));
  Gui::setBackend(std::make_unique<ImGuiGuiBackend>(fonts_, frame_));
  if (auto* audio = runtime_.findSystem<AudioSystem>()) {
    std::string why;
    if (auto sound = openSdlMixerAudioBackend(why)) {
      audio->setBackend(std::move(sound));
      soundInstalled_ = true;
    } else {
      Log::write("Sound: no audio device (" + why + "); the game plays silently");
    }
  }
}

SdlWindowFrontEnd::~SdlWindowFrontEnd() {
  Gui::setBackend(nullptr);
  if (ownsSystems()) {
    if (auto* ui = runtime_.findSystem<UiSystem>()) ui->setRenderer(std::make_unique<NullUiRenderer>());
    if (auto* input = runtime_.findSystem<InputSystem>())
      input->setBackend(std::make_unique<NullInputBackend>());
    if (soundInstalled_)
      if (auto* audio = runtime_.findSystem<AudioSystem>())
        audio->setBackend(std::make_unique<NullAudioBackend>());
    if (glBackend())  // destroyed here, while its context is current
      runtime_.system<RenderSystem>().setBackend(std::make_unique<NullRenderBackend>());
  }
  if (imgui_) {
    if (frame_.open) ImGui::EndFrame();
    ImGui::DestroyContext(imgui_);
  }
  if (context_) {
    imguiGl_.reset();
    if (keptFbo_) glDeleteFramebuffers(1, &keptFbo_);
    if (keptColour_) glDeleteRenderbuffers(1, &keptColour_);
    if (targetFbo_) glDeleteFramebuffers(1, &targetFbo_);
    if (targetColour_) glDeleteRenderbuffers(1, &targetColour_);
    if (targetDepth_) glDeleteRenderbuffers(1, &targetDepth_);
    SDL_GL_DeleteContext(context_);
  }
  for (SDL_GameController* c : controllers_) SDL_GameControllerClose(c);
  if (sdlControllers_) SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  if (window_) {
    SDL_SetRelativeMouseMode(SDL_FALSE);
    SDL_DestroyWindow(window_);
  }
  if (sdlVideo_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  g_windowOpen = false;
}

GlRenderBackend* SdlWindowFrontEnd::glBackend() const {
  if (!gl_ || !ownsSystems()) return nullptr;
  auto* render = runtime_.findSystem<RenderSystem>();
  return render && &render->backend() == gl_ ? gl_ : nullptr;  // someone may have swapped it out
}

// ---- frame

void SdlWindowFrontEnd::poll(InputFrame& frame) {
  if (swapPending_) finishPresent();
  input_.beginFrame();
  SDL_Event e;
  while (SDL_PollEvent(&e)) {
    switch (e.type) {
      case SDL_QUIT:
        runtime_.requestQuit();
        break;
      case SDL_WINDOWEVENT:
        if (e.window.windowID == windowId_) onWindowEvent(e.window);
        break;
      case SDL_KEYDOWN:
        if (!windowKey(e.key)) input_.handle(e);
        break;
      case SDL_CONTROLLERDEVICEADDED:
      case SDL_CONTROLLERDEVICEREMOVED:
        onControllerDevice(e);
        break;
      case SDL_KEYUP:
      case SDL_CONTROLLERAXISMOTION:
      case SDL_CONTROLLERBUTTONDOWN:
      case SDL_CONTROLLERBUTTONUP:
      case SDL_MOUSEMOTION:
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        input_.handle(e);
        break;
      default:
        break;
    }
  }
  lastInjected_ = {-1, -1};  // injected events are out of the queue now

  // The GUI pass's view of the pointer; a press on a GUI button that was on screen is the GUI's.
  frame_.nextFrame();
  GuiPointer& gp = frame_.pointer;
  const bool down = input_.pointerDown();
  gp.released = gp.down && !down;
  if (down && !gp.down) {
    gp.pressPosition = input_.pointer();
    gp.claimed = frame_.onLastButton(gp.pressPosition);
  } else if (!down && !gp.released) {
    gp.claimed = false;
  }
  gp.down = down;
  gp.position = input_.pointer();
  input_.fill(frame, gp.claimed);

  if (auto* platform = runtime_.findSystem<PlatformSystem>();
      platform && platform->sleepTimeout != sleepTimeout_) {
    sleepTimeout_ = platform->sleepTimeout;
    if (sleepTimeout_ == Screen::kNeverSleep)
      SDL_DisableScreenSaver();
    else
      SDL_EnableScreenSaver();
  }
  beginDrawing();
}

void SdlWindowFrontEnd::onWindowEvent(const SDL_WindowEvent& e) {
  switch (e.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      followWindowSize();
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      runtime_.setFocus(true);
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      input_.releaseAll();
      runtime_.setFocus(false);
      break;
    case SDL_WINDOWEVENT_CLOSE:
      runtime_.requestQuit();
      break;
    default:
      break;
  }
}

bool SdlWindowFrontEnd::windowKey(const SDL_KeyboardEvent& e) {
  const SDL_Keycode sym = e.keysym.sym;
  const bool altEnter = (sym == SDLK_RETURN || sym == SDLK_KP_ENTER) && (e.keysym.mod & KMOD_ALT);
  if (sym != SDLK_F11 && !altEnter) return false;
  if (!e.repeat) {
    setFullscreen(!fullscreen_);
    Prefs::setInt(kFullscreenKey, fullscreen_ ? 1 : 0);
  }
  return true;
}

void SdlWindowFrontEnd::setFullscreen(bool on) {
  if (SDL_SetWindowFullscreen(window_, on ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
    Log::write(std::string("Window: fullscreen ") + (on ? "on" : "off") + " refused (" + SDL_GetError() +
               ")");
    return;
  }
  fullscreen_ = on;
  followWindowSize();
}

void SdlWindowFrontEnd::onControllerDevice(const SDL_Event& e) {
  if (e.type == SDL_CONTROLLERDEVICEADDED) {
    if (SDL_GameController* c = SDL_GameControllerOpen(e.cdevice.which)) {
      controllers_.push_back(c);
      Log::write(std::string("Game controller: ") +
                 (SDL_GameControllerName(c) ? SDL_GameControllerName(c) : "unnamed"));
    }
    return;
  }
  // Removed (which is the instance id): what it held is let go.
  for (auto it = controllers_.begin(); it != controllers_.end(); ++it) {
    if (SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(*it)) != e.cdevice.which) continue;
    SDL_GameControllerClose(*it);
    controllers_.erase(it);
    input_.releaseAll();
    break;
  }
}

void SdlWindowFrontEnd::followWindowSize() {
  int w = 0, h = 0;
  SDL_GetWindowSize(window_, &w, &h);  // the window's own size, whatever the event says
  w = std::max(1, w);
  h = std::max(1, h);
  int dw = 0, dh = 0;
  SDL_GL_GetDrawableSize(window_, &dw, &dh);
  if (w == width_ && h == height_ && dw == drawWidth_ && dh == drawHeight_) return;
  width_ = w;
  height_ = h;
  drawWidth_ = std::max(1, dw);
  drawHeight_ = std::max(1, dh);
  keptIsLast_ = false;
  presentedAny_ = false;  // the target's old content is gone with its old size
  std::string error;
  if (targetFbo_ && !makeOwnTarget(drawWidth_, drawHeight_, error)) Log::write("Window: " + error);
  if (auto* platform = runtime_.findSystem<PlatformSystem>()) {
    platform->resize(w, h);
    platform->dpi = windowDpi(w, h);
  }
  if (GlRenderBackend* gl = glBackend()) gl->setViewport(drawWidth_, drawHeight_);
}

void SdlWindowFrontEnd::beginDrawing() {
  if (frame_.open) ImGui::EndFrame();  // the last frame was never presented: dropped
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
  glViewport(0, 0, drawWidth_, drawHeight_);
  glDisable(GL_SCISSOR_TEST);
  glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
  glDepthMask(GL_TRUE);
  glClearColor(0, 0, 0, 1);
  glClearDepth(1);
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);

  ImGuiIO& io = ImGui::GetIO();
  io.DisplaySize = ImVec2(static_cast<float>(width_), static_cast<float>(height_));
  io.DisplayFramebufferScale = ImVec2(static_cast<float>(drawWidth_) / static_cast<float>(width_),
                                      static_cast<float>(drawHeight_) / static_cast<float>(height_));
  io.DeltaTime = std::max(runtime_.clock().unscaledDeltaTime, 1e-4f);
  ImGui::NewFrame();
  frame_.open = true;
}

void SdlWindowFrontEnd::present() {
  if (frame_.open) {
    ImGui::Render();
    frame_.open = false;
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    imguiGl_->draw(*ImGui::GetDrawData(), drawWidth_, drawHeight_);
  } else if (swapPending_ || presentedAny_) {
    return;  // the last presented frame stays (to be swapped, or on screen)
  } else {
    // Nothing was drawn since the window opened: an empty frame.
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  swapPending_ = true;
  presentedAny_ = true;
  keptIsLast_ = false;
  readSincePresent_ = false;
}

void SdlWindowFrontEnd::finishPresent() {
  swapPending_ = false;
  if (readSincePresent_) {
    if (!keptFbo_ || keptWidth_ != drawWidth_ || keptHeight_ != drawHeight_) {
      if (!keptFbo_) {
        glGenFramebuffers(1, &keptFbo_);
        glGenRenderbuffers(1, &keptColour_);
      }
      glBindRenderbuffer(GL_RENDERBUFFER, keptColour_);
      glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, drawWidth_, drawHeight_);
      glBindRenderbuffer(GL_RENDERBUFFER, 0);
      glBindFramebuffer(GL_FRAMEBUFFER, keptFbo_);
      glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, keptColour_);
      keptWidth_ = drawWidth_;
      keptHeight_ = drawHeight_;
    }
    glDisable(GL_SCISSOR_TEST);
    bindTargetForReading();
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, keptFbo_);
    glBlitFramebuffer(0, 0, drawWidth_, drawHeight_, 0, 0, drawWidth_, drawHeight_, GL_COLOR_BUFFER_BIT,
                      GL_NEAREST);
    glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
    keptIsLast_ = true;
  }
  waitForFrameSlot();
  SDL_GL_SwapWindow(window_);
}

void SdlWindowFrontEnd::waitForFrameSlot() {
  if (frameTicks_ == 0) return;
  const Uint64 now = SDL_GetPerformanceCounter();
  if (nextSwap_ > now) {
    const double seconds =
        static_cast<double>(nextSwap_ - now) / static_cast<double>(SDL_GetPerformanceFrequency());
    std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
    nextSwap_ += frameTicks_;
  } else {
    nextSwap_ = now + frameTicks_;  // late (or the first frame): the cap counts from now
  }
}

// ---- reading the shown frame

bool SdlWindowFrontEnd::bindPresented() const {
  readSincePresent_ = true;
  if (swapPending_) {
    bindTargetForReading();
    return true;
  }
  if (keptIsLast_) {
    glBindFramebuffer(GL_READ_FRAMEBUFFER, keptFbo_);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    return true;
  }
  if (!presentedAny_) return false;
  // Swapped before any read asked for a copy: what the window shows.
  glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
  glReadBuffer(targetFbo_ ? GL_COLOR_ATTACHMENT0 : GL_FRONT);
  return true;
}

void SdlWindowFrontEnd::bindTargetForReading() const {
  glBindFramebuffer(GL_READ_FRAMEBUFFER, targetFbo_);
  glReadBuffer(targetFbo_ ? GL_COLOR_ATTACHMENT0 : doubleBuffered_ ? GL_BACK : GL_FRONT);
}

bool SdlWindowFrontEnd::makeOwnTarget(int w, int h, std::string& error) {
  if (!targetFbo_) {
    glGenFramebuffers(1, &targetFbo_);
    glGenRenderbuffers(1, &targetColour_);
    glGenRenderbuffers(1, &targetDepth_);
  }
  glBindRenderbuffer(GL_RENDERBUFFER, targetColour_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, targetDepth_);
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, w, h);
  glBindRenderbuffer(GL_RENDERBUFFER, 0);
  glBindFramebuffer(GL_FRAMEBUFFER, targetFbo_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, targetColour_);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, targetDepth_);
  if (const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER); status != GL_FRAMEBUFFER_COMPLETE) {
    error = "no " + std::to_string(w) + "x" + std::to_string(h) + " framebuffer (status " +
            std::to_string(status) + ")";
    return false;
  }
  return true;
}

bool SdlWindowFrontEnd::screenshot(const std::filesystem::path& file, std::string& error) {
  const int w = drawWidth_, h = drawHeight_;
  std::vector<unsigned char> rows(static_cast<size_t>(w) * h * 3);
  if (bindPresented()) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, w, h, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
    bindTargetForReading();
  }
  const size_t stride = static_cast<size_t>(w) * 3;
  for (int y = 0; y < h / 2; ++y)  // GL's rows go bottom-up, a PNG's top-down
    std::swap_ranges(rows.begin() + y * stride, rows.begin() + (y + 1) * stride,
                     rows.begin() + (h - 1 - y) * stride);
  if (!stbi_write_png(file.string().c_str(), w, h, 3, rows.data(), static_cast<int>(stride))) {
    error = "could not write " + file.string();
    return false;
  }
  return true;
}

bool SdlWindowFrontEnd::pixel(int x, int y, Color& out) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return false;
  // Window pixels to back buffer pixels (the same but on a dense display).
  const int px = x * drawWidth_ / width_, py = y * drawHeight_ / height_;
  unsigned char rgba[4] = {0, 0, 0, 255};
  if (bindPresented()) {
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(px, drawHeight_ - 1 - py, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    bindTargetForReading();
  }
  out = {rgba[0] / 255.0f, rgba[1] / 255.0f, rgba[2] / 255.0f, 1};  // the window shows no alpha
  return true;
}

// ---- input

void SdlWindowFrontEnd::injectPointer(float x, float y, bool down) {
  const int px = static_cast<int>(std::lround(x)), py = static_cast<int>(std::lround(y));
  const Vec2 from = lastInjected_.x >= 0 ? lastInjected_ : input_.pointer();
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.timestamp = SDL_GetTicks();
  motion.motion.windowID = windowId_;
  motion.motion.which = 0;
  motion.motion.state = input_.pointerDown() ? SDL_BUTTON_LMASK : 0;
  motion.motion.x = px;
  motion.motion.y = py;
  motion.motion.xrel = px - static_cast<int>(std::lround(from.x));
  motion.motion.yrel = py - static_cast<int>(std::lround(from.y));
  SDL_PushEvent(&motion);
  SDL_Event button{};
  button.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  button.button.timestamp = SDL_GetTicks();
  button.button.windowID = windowId_;
  button.button.which = 0;
  button.button.button = SDL_BUTTON_LEFT;
  button.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  button.button.clicks = 1;
  button.button.x = px;
  button.button.y = py;
  SDL_PushEvent(&button);
  lastInjected_ = {static_cast<float>(px), static_cast<float>(py)};
}

void SdlWindowFrontEnd::setCursorLocked(bool locked) {
  input_.setCursorLocked(locked);  // the mouse axes follow motion while locked, relative mode or not
  if (SDL_SetRelativeMouseMode(locked ? SDL_TRUE : SDL_FALSE) != 0 && locked && !lockWarned_) {
    lockWarned_ = true;
    Log::write(std::string("Cursor lock: the pointer cannot be captured here (") + SDL_GetError() +
               "); the mouse axes still follow its motion");
  }
}

void SdlWindowFrontEnd::setCursorVisible(bool visible) { SDL_ShowCursor(visible ? SDL_ENABLE : SDL_DISABLE); }

}  // namespace
}  // namespace eng

// The module's entry point (engine/window/WindowModule.h); WindowFrontEnd::open calls it.
extern "C" eng::WindowFrontEnd* gbOpenWindowFrontEnd(eng::Runtime& runtime, const eng::WindowOptions& options,
                                                     std::string& error) {
  assert(!eng::g_windowOpen && "one window front-end at a time: destroy the open one first");
  auto window = std::make_unique<eng::SdlWindowFrontEnd>(runtime);
  if (!window->create(options, error)) return nullptr;
  window->install(options);
  return window.release();
}
