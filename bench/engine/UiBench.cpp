#include <benchmark/benchmark.h>

#include <string>

#include "engine/Engine.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/ui/UiBuild.h"
#include "engine/ui/UiSystem.h"

namespace {

namespace ui = eng::ui;

// A menu of panels of buttons, `buttons` in all (each an image with a label: two widgets), in
// an in-memory runtime.
class MenuRuntime {
 public:
  explicit MenuRuntime(int buttons) : runtime_(eng::withEngine({})) {
    runtime_.world().registerScene("Menu", [buttons] {
      auto* canvas = ui::makeCanvas("Canvas");
      for (int p = 0; p < buttons / 10; ++p) {
        auto* panel =
            ui::makePanel(canvas, "Panel" + std::to_string(p), ui::Place::fill(20), {0, 0, 0, 0.4f});
        for (int b = 0; b < 10; ++b)
          ui::makeButton(panel, "B" + std::to_string(b),
                         ui::Place::at({0, 0}, {20.0f + b * 110, 40}, {100, 60}), "GO");
      }
    });
    runtime_.world().loadNow("Menu");
  }
  eng::UiSystem& ui() { return runtime_.system<eng::UiSystem>(); }

 private:
  eng::Runtime runtime_;
};

// The UI's drawing phase of one frame (the draw list rebuilt; the null renderer draws nothing).
void BM_UiDrawPhase(benchmark::State& state) {
  MenuRuntime menu(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    menu.ui().drawUi();
    benchmark::DoNotOptimize(menu.ui().drawList().data());
  }
  state.SetItemsProcessed(state.iterations() * state.range(0) * 2);
}
BENCHMARK(BM_UiDrawPhase)->Arg(50)->Arg(500);

// One hit test (a press or a release of the pointer).
void BM_UiHitTest(benchmark::State& state) {
  MenuRuntime menu(static_cast<int>(state.range(0)));
  for (auto _ : state) benchmark::DoNotOptimize(menu.ui().hitTest({95, 90}));
}
BENCHMARK(BM_UiHitTest)->Arg(50)->Arg(500);

}  // namespace
