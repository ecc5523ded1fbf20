#include "content/Content.h"

#include <cstdlib>

#include "content/boot/BootScene.h"
#include "content/demo/AdsDemo.h"
#include "content/demo/DemoScene.h"
#include "content/standin/StandInMenu.h"

namespace content {

std::filesystem::path contentPath(std::string_view relative) {
  const char* dir = std::getenv("GEARBOLT_CONTENT_DIR");
  const std::filesystem::path root = dir && *dir ? std::filesystem::path(dir) : std::filesystem::path(GB_CONTENT_DIR);
  return root / relative;
}

void registerContent(eng::Runtime& runtime) {
  registerBootScene(runtime);
  registerStandInMenu(runtime);
  registerDemoScene(runtime);
  registerAdsDemoScene(runtime);
}

}  // namespace content
