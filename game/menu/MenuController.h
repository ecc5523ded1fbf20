#pragma once
// MenuController: the main menu scene's controller ("MainMenu"). It owns every panel of the menu,
// the coin displays, the vehicle list and the level buttons: the start-up sequence of the first
// entry in a run (splash panel 7 s, loading panel 6 s with the app-open offer at 7 s), the panel
// set-up of later entries, navigation and the back action, settings, links and clicks, vehicle
// browsing and purchase, episode and level choice and the level start through "Splash", and the
// menu's three reward videos (coins, vehicle, level) with their grant.
//
// Every call into the ad manager (AdController::instance) and the sound manager
// (soundManager::instance) is made only when that manager exists; without them the menu works
// without ads or sound. Stored keys come from game/state/PlayerPrefsKeys.h. Main thread.
//
// The implementation is split by concern: MenuController.cpp (creation, start, panels, back
// action, settings, links, clicks, volumes), MenuControllerVehicles.cpp (browsing, purchase,
// messages, reset), MenuControllerLevels.cpp (episode and level choice, the refresh, the level
// start) and MenuControllerRewards.cpp (reward requests, GiveRewardAfterAd, coin displays).
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Sequence.h"
#include "game/ads/RewardReceivers.h"
#include "game/state/MenuFlags.h"

namespace eng {
class SceneObject;
class UiButton;
class UiSlider;
class UiText;
}  // namespace eng

namespace gb {

class AdController;
class soundManager;

// The pending-reward flags RewardVideoCoins, RewardVideoCharacter and RewardUnlockLevel are the
// receiver's (MenuRewardReceiver); ShowAppOpenOnceOnly is MenuControllerStatics'.
class MenuController : public MenuRewardReceiver, public MenuControllerStatics {
 public:
  // ---- panels
  eng::Ref<eng::SceneObject> SplashLoadingPanel, LoadingPanel, mainPnl, VahicleSelectPnl,
      EpisodeSelectionPanel, LevelSelectPnl, settingPnl, ExitPanel;
  // ---- coin displays and the vehicle panel's message line
  eng::Ref<eng::UiText> mainCoinTxt, vahicleCoinTxt, lvlCoinTxt, warnningEnoughCoinVahicleTxt;
  // ---- vehicle panel
  eng::Ref<eng::UiButton> buyBtn, WatchVideoForCharacter, SelectBtn;
  eng::Ref<eng::SceneObject> VahiclePrice;
  eng::Ref<eng::UiText> VahiclePriceText;
  std::vector<eng::Ref<eng::SceneObject>> vahicles;  // one model per vehicle index
  std::vector<int> vahiclePricesValue;               // same length; entry 0 unused (always owned)
  // ---- level panel: one button per level index; children 0..3 are the markers locked, cleared,
  // current and reward video (the first button has no child 3)
  std::vector<eng::Ref<eng::UiButton>> levels;
  // ---- settings
  eng::Ref<eng::UiSlider> volumeSlider, musicSlider;
  // ---- links (settings)
  std::string rateUsUrl, moreAppsUrl, privacyUrl;

  // ---- hooks
  void awake() override;  // the creation step
  void start() override;  // the start step

  // ---- panels and navigation (MenuController.cpp)
  void gotoVahicleSelection();
  void CharSectionBackButton();
  void GoToCustomizePanel(std::string panelName);
  void settingBtn();
  void exitBtnAction();
  void QuitApp();
  void rateUsBtn();
  void moreAppsBtn();
  void Privacy();
  void buttonClick();
  void buttonClick(std::string soundName);
  void OnVolumeChange();
  void OnMusicVolumeChange();

  // ---- vehicles (MenuControllerVehicles.cpp)
  void NextCharacter();
  void PreviousCharacter();
  void CharacterChangeCheck(int index);
  void selectVahicleBtn();
  void buyVahicleBtn();
  void WatchVideoForCharacterUnlock();
  void ResetCharacter();
  void ItemUnlocked();
  void NotEnoughCoins(std::string itemName);
  int shownVehicle() const { return vahicleIndx; }

  // ---- episodes and levels (MenuControllerLevels.cpp)
  void GoToEpisodeSelection();
  void gotoLevelSelection(int episode);
  void selectLevelBtn(int level);
  void UnlockLevelAsReward(int level);
  void WatchVideoAdToUnlockLevel();
  void gotoGamePlay();
  void checkClearLevels();

  // ---- rewards and coins (MenuControllerRewards.cpp)
  void WatchVideoForCoins();
  void GiveRewardAfterAd(bool earned) override;
  void updateCoins() override;

 private:
  eng::Sequence StartUpSequence();
  eng::Sequence LoadingToMainSequence();
  eng::Sequence WaitForWarnningOffTxt();
  eng::Sequence waitLoadingScreen();
  eng::Sequence CoinsUpdator(int shown, int left);
  // The panel set-up of a later entry.
  void setUpPanels(bool showMain);
  void writeCoins();

  // The live managers, or nullptr when they are missing.
  static AdController* adManager();
  static soundManager* sounds();
  // Shows or hides an object; a reference that is none is skipped.
  static void setShown(const eng::Ref<eng::SceneObject>& object, bool shown);
  static void setShown(const eng::Ref<eng::Component>& widget, bool shown);  // the widget's object
  static bool isShown(const eng::Ref<eng::SceneObject>& object);
  static void setText(const eng::Ref<eng::UiText>& text, const std::string& value);
  // Owned layout (select shown) or for-sale layout (buy, video and price shown).
  void ownedLayout();
  void forSaleLayout(int price);
  // Hides every vehicle model, then shows model `index` (none when it is out of range).
  void showOnlyVehicle(int index);
  // The stored selected vehicle, held within the vehicle list (a stored index past the list
  // is logged and read as 0).
  int storedSelectedVehicle() const;
  int priceOf(int index) const;
  // Marker `child` of level button `level`; nullptr when the button or the child is missing.
  eng::SceneObject* levelMarker(int level, int child) const;
  void setLevelMarker(int level, int child, bool shown);
  void setLevelInteractable(int level, bool value);
  // Shows the message line with `text` and starts its 3 s timer.
  void showMessage(const std::string& text);

  int vahicleIndx = 0;
  int levelToUnlockAsReward = 0;
};

}  // namespace gb
