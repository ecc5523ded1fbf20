/*
 * Builds the scene registered as "MainMenu" in code and runs its controller. The builder makes the
 * camera, light, floor, hero and canvas, then ties the coin text and the three buttons to the
 * controller. On start it shows the stored coins, asks the ad controller for a banner and leaves a
 * sequence that keeps asking. A coin reward takes two steps that share RewardVideoCoins: the
 * button raises the flag and requests the ad, and GiveRewardAfterAd reads it to pay out.
 */
#include "content/standin/StandInMenu.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Runtime.h"
#include "engine/core/SceneObject.h"
#include "engine/prefs/Prefs.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/MeshRenderer.h"
#include "engine/ui/UiBuild.h"
#include "game/ads/AdController.h"
#include "game/state/PlayerPrefsKeys.h"

namespace content {

using eng::ui::Place;

void StandInMenu::start() {
  updateCoins();
  if (gb::AdController* ads = gb::AdController::instance.get().get()) {
    ads->CheckMyInternet();
    ads->ShowBannerAd();
    ads->updateUI(0);
  }
  startSequence(keepBanner());
}

// Loops for as long as an ad controller exists: every 3 seconds it requests the banner again if
// none is available, and it goes on checking after one has appeared.
eng::Sequence StandInMenu::keepBanner() {
  while (true) {
    co_await eng::WaitRealtime{3};
    // Fetched afresh after each wait, because a pointer kept across the co_await could outlive the
    // controller.
    gb::AdController* ads = gb::AdController::instance.get().get();
    if (!ads) co_return;
    if (!ads->IsBannerAdAvailable()) ads->ShowBannerAd();
  }
}

void StandInMenu::WatchVideoForCoins() {
  gb::AdController* ads = gb::AdController::instance.get().get();
  if (!ads) return;
  // Raised before ShowAd so that it is already set whenever the answer comes; GiveRewardAfterAd
  // pays nothing without it.
  RewardVideoCoins = true;
  if (ads->RewardConfirmationText)
    ads->RewardConfirmationText->text =
        "Are You Sure You Want To Watch Reward Video Ad ? \n To Get 500 Coins";
  ads->ShowAd(gb::AdController::AdType::REWARDED_INTERSTITIAL);
}

void StandInMenu::ShowInterstitial() {
  if (gb::AdController* ads = gb::AdController::instance.get().get())
    ads->ShowAd(gb::AdController::AdType::INTERSTITIAL);
}

void StandInMenu::OpenDemo() { eng::Scenes::load("Demo"); }

void StandInMenu::GiveRewardAfterAd(bool earned) {
  // Clearing the flag with the payout makes one request pay once: 200 stored coins become 700, and
  // a second earned call leaves 700. An earned call with no coin request pending just redraws the
  // count.
  if (earned && RewardVideoCoins) {
    RewardVideoCoins = false;
    eng::Prefs::setInt(gb::keys::kCoins, eng::Prefs::getInt(gb::keys::kCoins, 0) + 500);
    eng::Log::write("Reward granted: 500 coins");
  } else if (!earned) {
    // A refusal drops all three reward flags, so a later earned answer cannot pay for this
    // request.
    RewardVideoCoins = RewardUnlockLevel = RewardVideoCharacter = false;
    eng::Log::write("Reward refused");
  }
  updateCoins();
}

void StandInMenu::updateCoins() {
  // The builder adds the controller before it makes the text, so coinText can be empty until then;
  // a missing balance counts as 0.
  if (coinText) coinText->text = "Coins: " + std::to_string(eng::Prefs::getInt(gb::keys::kCoins, 0));
}

namespace {

void buildStandInMenu() {
  eng::SceneObject* cameraObject = eng::SceneObject::create("Main Camera");
  cameraObject->tag = eng::Camera::kMainTag;
  cameraObject->transform().localPosition = {0, 2.5f, -6};
  cameraObject->transform().lookAt({0, 0.8f, 0});
  cameraObject->addComponent<eng::Camera>()->backgroundColor = {0.16f, 0.22f, 0.34f, 1};
  eng::SceneObject* sun = eng::SceneObject::create("Sun");
  sun->transform().setEulerAngles({45, -35, 0});
  sun->addComponent<eng::Light>()->intensity = 1.1f;
  eng::SceneObject* floor = eng::SceneObject::create("Floor");
  floor->transform().localScale = {2, 1, 2};
  auto* floorMesh = floor->addComponent<eng::MeshRenderer>();
  floorMesh->mesh = eng::MeshKind::Plane;
  floorMesh->material.color = {0.3f, 0.34f, 0.4f, 1};
  eng::SceneObject* hero = eng::SceneObject::create("Hero");
  hero->transform().localPosition = {0, 1, 0};
  hero->transform().localScale = {1.2f, 2, 1.2f};
  auto* heroMesh = hero->addComponent<eng::MeshRenderer>();
  heroMesh->mesh = eng::MeshKind::Capsule;
  heroMesh->material.color = {0.95f, 0.55f, 0.12f, 1};

  eng::UiCanvas* canvas = eng::ui::makeCanvas("Canvas");
  // Made ahead of the widgets, since the coin text is stored in it and the buttons bind to its
  // methods.
  auto* menu = eng::SceneObject::create("MenuController")->addComponent<StandInMenu>();
  auto* main = eng::ui::makePanel(canvas, "mainPnl", Place::fill(), eng::Color::clear());
  eng::ui::makeText(main, "Title", Place::at({0.5f, 0}, {0, 40}, {800, 90}), "GEARBOLT", 72,
                    {1, 0.82f, 0.2f, 1})
      ->bold = true;
  eng::ui::makeText(main, "Subtitle", Place::at({0.5f, 0}, {0, 125}, {800, 40}),
                    "Menus arrive with the next update - ads and rewards work now", 24, {0.85f, 0.9f, 1, 1});
  auto* coinsPanel =
      eng::ui::makePanel(main, "CoinsPanel", Place::at({0, 0}, {30, 30}, {260, 60}), {0, 0, 0, 0.45f});
  menu->coinText =
      eng::ui::makeText(coinsPanel, "mainCoinTxt", Place::fill(), "Coins: 0", 30, {1, 0.85f, 0.25f, 1});
  eng::ui::makeButton(main, "WatchVideoForCoins", Place::at({0.5f, 1}, {-330, -150}, {300, 90}),
                      "+500 COINS (VIDEO)", {0.2f, 0.72f, 0.35f, 1})
      ->onClick.add(menu, &StandInMenu::WatchVideoForCoins);
  eng::ui::makeButton(main, "ShowInterstitial", Place::at({0.5f, 1}, {0, -150}, {300, 90}), "INTERSTITIAL",
                      {0.25f, 0.5f, 0.9f, 1})
      ->onClick.add(menu, &StandInMenu::ShowInterstitial);
  eng::ui::makeButton(main, "OpenDemo", Place::at({0.5f, 1}, {330, -150}, {300, 90}), "ENGINE DEMO",
                      {0.55f, 0.4f, 0.85f, 1})
      ->onClick.add(menu, &StandInMenu::OpenDemo);
}

}  // namespace

void registerStandInMenu(eng::Runtime& runtime) { eng::Scenes::registerScene("MainMenu", buildStandInMenu); }

}  // namespace content
