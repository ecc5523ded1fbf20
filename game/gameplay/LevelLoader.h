#pragma once
// LevelLoader: builds the chosen level of the gameplay scene from named resources and puts the
// banners into their play state. Nothing calls it; the engine runs its two hooks.
//  - awake() (creation, before the scene's first frame): instantiates "Assets/All_Environment",
//    then, by stored "Mode" (default 1), the level content "Mode<e>/Level0" + (stored
//    "selectedLevel" + 1) for episodes 1 to 3 (the digit 0 belongs to the prefix: index 9 would
//    append 10), and for episode 2 from "selectedLevel" 2 on also "Assets/ShopData", after the
//    level. Any other episode builds the environment only. Each piece is a root object of the
//    active scene at the template's own pose. Then asks the engine to release unused assets.
//    A resource that is not registered is logged ("LevelLoader: missing resource " + name) and
//    skipped; the other pieces are still built.
//  - start() (first frame): with a live ad manager only: when stored "selectedLevel" is greater
//    than 0 and a multiple of 4, starts the ad manager's internet check (not waited for); then the
//    standard banner up and the native banner down.
// It keeps no state; every value is read from the store at the moment of use. Main thread.
#include <string>

#include "engine/core/Component.h"

namespace eng {
class SceneObject;
}

namespace gb {

class LevelLoader : public eng::Component {
 public:
  static constexpr const char* kEnvironment = "Assets/All_Environment";
  static constexpr const char* kShopData = "Assets/ShopData";

  void awake() override;
  void start() override;

  // The level content's resource name for an episode and a 0-based level index:
  // levelResourceName(1, 0) is "Mode1/Level01".
  static std::string levelResourceName(int mode, int levelIndex);

 private:
  static eng::SceneObject* build(const std::string& resource);
};

}  // namespace gb
