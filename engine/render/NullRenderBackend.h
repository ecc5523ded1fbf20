#pragma once
// Headless rendering: nothing is drawn, so no frame is handed over; there are no pixels to capture.
#include "engine/render/RenderBackend.h"

namespace eng {

class NullRenderBackend final : public RenderBackend {
 public:
  void drawFrame(const FrameDescription&) override {}
  bool drawsFrames() const override { return false; }
  bool screenshot(const std::filesystem::path&, std::string& error) override {
    error = "the headless renderer draws no pixels (screenshots need window mode)";
    return false;
  }
};

}  // namespace eng
