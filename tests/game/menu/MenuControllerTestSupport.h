#pragma once
// Shared fixture of the main menu's tests: a "MainMenu" scene with every panel as a plain object,
// the coin texts, the vehicle panel's controls, four vehicles priced 0/500/1500/3000, five level
// buttons with their markers (locked, cleared, current, reward video; the first has no reward
// marker) and the two sliders; a dummy "Splash" scene to leave to; the remote-configuration client
// with empty defaults, so that a test turns a switch on with setSwitches().
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/ui/UiButton.h"
#include "engine/ui/UiSlider.h"
#include "engine/ui/UiText.h"
#include "game/menu/MenuController.h"
#include "game/state/PlayerPrefsKeys.h"
#include "game/state/currentSceneChangeDetails.h"
#include "services/remote_config/RemoteConfig.h"
#include "services/remote_config/RemoteConfigSystem.h"
#include "support/RuntimeFixture.h"

namespace gbtest {

// Builds the menu's objects under the scene being built and wires them into `menu`.
inline void buildMenuObjects(gb::MenuController& menu) {
  using eng::SceneObject;
  auto panel = [](const char* name, bool shown) {
    SceneObject* o = SceneObject::create(name);
    o->setActive(shown);
    return o;
  };
  auto text = [](const char* name, SceneObject* parent) {
    return SceneObject::create(name, parent)->addComponent<eng::UiText>();
  };
  menu.SplashLoadingPanel = panel("SplashLoadingPanel", false);
  menu.LoadingPanel = panel("LoadingPanel", false);
  menu.mainPnl = panel("mainPnl", true);
  menu.VahicleSelectPnl = panel("VahicleSelectPnl", false);
  menu.EpisodeSelectionPanel = panel("EpisodeSelectionPanel", false);
  menu.LevelSelectPnl = panel("LevelSelectPnl", false);
  menu.settingPnl = panel("settingPnl", false);
  menu.ExitPanel = panel("ExitPanel", false);

  menu.mainCoinTxt = text("mainCoinTxt", menu.mainPnl.get());
  menu.vahicleCoinTxt = text("vahicleCoinTxt", menu.VahicleSelectPnl.get());
  menu.lvlCoinTxt = text("lvlCoinTxt", menu.LevelSelectPnl.get());
  menu.warnningEnoughCoinVahicleTxt = text("warnningEnoughCoinVahicleTxt", menu.VahicleSelectPnl.get());
  menu.warnningEnoughCoinVahicleTxt->gameObject().setActive(false);

  SceneObject* vehiclePanel = menu.VahicleSelectPnl.get();
  menu.buyBtn = SceneObject::create("buyVahicleBtn", vehiclePanel)->addComponent<eng::UiButton>();
  menu.WatchVideoForCharacter =
      SceneObject::create("WatchVideoForCharacterUnlock", vehiclePanel)->addComponent<eng::UiButton>();
  menu.SelectBtn = SceneObject::create("selectVahicleBtn", vehiclePanel)->addComponent<eng::UiButton>();
  menu.VahiclePrice = SceneObject::create("VahiclePrice", vehiclePanel);
  menu.VahiclePriceText = text("VahiclePriceText", menu.VahiclePrice.get());
  for (int i = 0; i < 4; ++i) menu.vahicles.push_back(SceneObject::create("Vehicle" + std::to_string(i)));
  menu.vahiclePricesValue = {0, 500, 1500, 3000};

  for (int i = 0; i < 5; ++i) {
    SceneObject* button =
        SceneObject::create("selectLevelBtn" + std::to_string(i), menu.LevelSelectPnl.get());
    menu.levels.push_back(button->addComponent<eng::UiButton>());
    for (const char* marker : {"locked", "cleared", "current", "rewardVideo"}) {
      if (i == 0 && std::string(marker) == "rewardVideo") break;
      SceneObject::create(marker, button);
    }
  }

  menu.volumeSlider =
      SceneObject::create("volumeSlider", menu.settingPnl.get())->addComponent<eng::UiSlider>();
  menu.musicSlider = SceneObject::create("musicSlider", menu.settingPnl.get())->addComponent<eng::UiSlider>();
}

class MenuControllerTest : public RuntimeTest {
 protected:
  void install(eng::Runtime& runtime) override {
    runtime.world().registerScene("Splash", [] { eng::SceneObject::create("SplashRoot"); });
    services::remote_config::install(runtime, "");
  }

  // Loads "MainMenu" holding the menu (its awake runs here; its start in the next step()).
  // `before` runs inside the builder after the objects are wired.
  gb::MenuController* loadMenu(const std::function<void(gb::MenuController&)>& before = {}) {
    gb::MenuController* menu = nullptr;
    loadScene("MainMenu", [&] {
      menu = eng::SceneObject::create("MenuController")->addComponent<gb::MenuController>();
      buildMenuObjects(*menu);
      if (before) before(*menu);
    });
    return menu;
  }

  // A later entry in the run (back from gameplay) of an installation that has started before.
  gb::MenuController* enterAgain(int coins = 1000) {
    gb::currentSceneChangeDetails::firstOpen = false;
    eng::Prefs::setInt(gb::keys::kFirtTime, 1);
    eng::Prefs::setInt(gb::keys::kWasFirstTime, 1);
    eng::Prefs::setInt(gb::keys::kCoins, coins);
    gb::MenuController* menu = loadMenu();
    step();
    return menu;
  }

  static void setSwitches(std::map<std::string, std::string> values) {
    services::remote_config::RemoteConfig::defaultInstance().setDefaults(std::move(values));
  }

 public:
  static bool shown(const eng::Ref<eng::SceneObject>& o) { return o && o->activeSelf(); }
  template <class C>
  static bool shown(const eng::Ref<C>& c) {
    return c && c->gameObject().activeSelf();
  }

  // The names of the menu's panels that are shown, in declaration order.
  static std::string shownPanels(const gb::MenuController& m) {
    std::string out;
    const std::pair<const char*, const eng::Ref<eng::SceneObject>*> panels[] = {
        {"splash", &m.SplashLoadingPanel},
        {"loading", &m.LoadingPanel},
        {"main", &m.mainPnl},
        {"vehicle", &m.VahicleSelectPnl},
        {"episode", &m.EpisodeSelectionPanel},
        {"level", &m.LevelSelectPnl},
        {"settings", &m.settingPnl},
        {"exit", &m.ExitPanel}};
    for (const auto& [name, ref] : panels) {
      if (!shown(*ref)) continue;
      if (!out.empty()) out += ' ';
      out += name;
    }
    return out;
  }

  // One word per level button: the letters of its shown markers (L locked, C cleared, * current,
  // R reward video) and + when interactable, - when not. "*+ R+ L- L- L-" is a fresh episode.
  static std::string levelLayout(const gb::MenuController& m) {
    std::string out;
    for (const auto& ref : m.levels) {
      if (!out.empty()) out += ' ';
      const eng::Transform& t = ref->transform();
      for (int c = 0; c < t.childCount(); ++c)
        if (t.child(c)->gameObject().activeSelf()) out += "LC*R"[c];
      out += ref->interactable ? '+' : '-';
    }
    return out;
  }

  // "SBPV": select, buy, price and video controls, upper case when shown.
  static std::string vehicleControls(const gb::MenuController& m) {
    std::string out;
    out += shown(m.SelectBtn) ? 'S' : 's';
    out += shown(m.buyBtn) ? 'B' : 'b';
    out += shown(m.VahiclePrice) ? 'P' : 'p';
    out += shown(m.WatchVideoForCharacter) ? 'V' : 'v';
    return out;
  }

  // Indices of the vehicle models that are shown.
  static std::vector<int> shownVehicles(const gb::MenuController& m) {
    std::vector<int> out;
    for (size_t i = 0; i < m.vahicles.size(); ++i)
      if (m.vahicles[i]->activeSelf()) out.push_back(static_cast<int>(i));
    return out;
  }

  static std::string coinTexts(const gb::MenuController& m) {
    return m.mainCoinTxt->text + "/" + m.vahicleCoinTxt->text + "/" + m.lvlCoinTxt->text;
  }

  static int storedInt(std::string_view key, int def = 0) { return eng::Prefs::getInt(key, def); }
};

}  // namespace gbtest
