#include "content/Content.h"

#include "content/demo/DemoScene.h"

namespace content {

void registerContent(eng::Runtime& runtime) { registerDemoScene(runtime); }

}  // namespace content
