#pragma once
// Headless rendering: frames are received and dropped; there are no pixels to capture.
#include "engine/render/RenderBackend.h"

namespace eng {

class NullRenderBackend final : public RenderBackend {
 public:
  void drawFrame(const FrameDescription&) override {}
  bool screenshot(const std::filesystem::path&, std::string& error) override {
    error = "the headless renderer draws no pixels (screenshots need window mode)";
    return false;
  }
};

}  // namespace eng
