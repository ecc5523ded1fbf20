#pragma once
// Shared set-up of the HUD's tests: the gameplay scene's HUD object with its three panels (all
// hidden), the doubled-reward button and the reward label on the level-complete panel, the pause
// panel's sound handler, and a looping engine sound that pause must silence.
#include <map>
#include <string>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiText.h"
#include "game/audio/PausePanelSoundHandler.h"
#include "game/gameplay/GamePlayHud.h"
#include "game/state/PlayerPrefsKeys.h"
#include "services/remote_config/RemoteConfig.h"

namespace gbtest {

struct HudScene {
  gb::GamePlayHud* hud = nullptr;
  eng::AudioSource* engineSound = nullptr;
};

// Builds the HUD under the scene being built; its awake reads the store as it is now.
inline HudScene buildHud() {
  using eng::SceneObject;
  auto hidden = [](const char* name, SceneObject* parent) {
    SceneObject* o = SceneObject::create(name, parent);
    o->setActive(false);
    return o;
  };
  HudScene s;
  SceneObject* root = SceneObject::create("GamePlayHud");
  s.hud = root->addComponent<gb::GamePlayHud>();
  s.hud->PauseDialog = hidden("PauseDialog", root);
  s.hud->PauseDialog->addComponent<gb::PausePanelSoundHandler>();
  s.hud->LevelComplete = hidden("LevelComplete", root);
  s.hud->LevelFail = hidden("LevelFail", root);
  s.hud->TwoXRewardButton = SceneObject::create("TwoXreward", s.hud->LevelComplete.get());
  s.hud->TwoXRewardButton->addComponent<eng::UiButton>();
  s.hud->LevelWinReward =
      SceneObject::create("LevelWinReward", s.hud->LevelComplete.get())->addComponent<eng::UiText>();
  s.engineSound = SceneObject::create("EngineSound")->addComponent<eng::AudioSource>();
  s.engineSound->playOnAwake = false;
  s.engineSound->setLoop(true);
  s.engineSound->setClip(eng::AudioClip::tone("engine", 110, 5.0f));
  return s;
}

// Remote switches as the remote configuration would answer them ("true"/"false"); keys left out
// read false.
inline void setSwitches(std::map<std::string, std::string> values) {
  services::remote_config::RemoteConfig::defaultInstance().setDefaults(std::move(values));
}

inline void storeLevel(int mode, int level, int furthest, int coins = 0) {
  eng::Prefs::setInt(gb::keys::kMode, mode);
  eng::Prefs::setInt(gb::keys::kSelectedLevel, level);
  eng::Prefs::setInt(gb::keys::clearLevelsModeKey(mode), furthest);
  eng::Prefs::setInt(gb::keys::kCoins, coins);
}

}  // namespace gbtest
