/*
 * Supplies the scene, the cards and the promotion prefab that the cross-promotion tests run on.
 * install() registers a builder for the prefab, and make() then creates the managers, so that a
 * later ShowCrossPromotion() has something to instantiate. From there dialog() gives access to the
 * promotion on screen, and adAnalysis() picks the ad entries out of the recorded analytics events.
 * make() has to run before dialog() or any of the manager pointers is used, and again after a
 * restart.
 */
#pragma once
// Shared fixture of the cross-promotion tests: an ad manager (held still: its start-up never
// runs) with a cross-promotion manager on its object, the analytics reporter, a promotion prefab
// registered under the real name with the widget names of the content's card, and cards of
// three made-up games.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Resources.h"
#include "engine/core/SceneObject.h"
#include "engine/platform/Platform.h"
#include "engine/ui/UiBuild.h"
#include "game/ads/AdController.h"
#include "game/ads/CrossPromoManager.h"
#include "game/ads/CrossPromotionDialog.h"
#include "game/analytics/AnalyticsTestSupport.h"

namespace gbtest {

// Derives every field from the two strings. "Sky Courier" with "com.t.sky" gives the description
// "Sky Courier is fun", the iOS id "ios.com.t.sky" and an icon marked "S". Each call returns a
// card of its own.
inline gb::CrossPromoCard testCard(const std::string& title, const std::string& bundle,
                                   eng::Color promo = {0.2f, 0.4f, 0.8f, 1}) {
  auto card = std::make_shared<gb::CrossPromoCreater>();
  card->game_Title = title;
  card->game_Discription = title + " is fun";
  card->bundle_Id = bundle;
  card->ios_GameID = "ios." + bundle;
  card->sprite_Promo = gb::AdPicture::of(promo, title);
  card->sprite_Icon = gb::AdPicture::of({1, 1, 0, 1}, title.substr(0, 1));
  return card;
}

class CrossPromoTest : public AnalyticsTest {
 protected:
  void install(eng::Runtime& runtime) override {
    // The base class sets up its part of the runtime first; the prefab is added on top.
    AnalyticsTest::install(runtime);
    runtime.resources().registerPrefab(gb::kCrossPromoPrefab, buildPromotion);
  }

  // The long-lived objects in a fresh scene "Boot"; the ad manager's object sits under "Managers"
  // when nested.
  void make(std::vector<gb::CrossPromoCard> list, bool nested = false) {
    loadScene("Boot", [&] {
      analytics = eng::SceneObject::create("Analytics")->addComponent<gb::TessikAnalysisManager>();
      eng::SceneObject* parent = nested ? eng::SceneObject::create("Managers") : nullptr;
      eng::SceneObject* object = eng::SceneObject::create("AdController", parent);
      manager = object->addComponent<gb::CrossPromoManager>();
      // Filled in while the scene is being built. An entry may be null, which the tests use as an
      // empty slot.
      manager->crossPromos = std::move(list);
      ads = object->addComponent<gb::AdController>();
      ads->showLogs = false;
      ads->Active_DontdestroyOnLoad = false;
      ads->setEnabled(false);  // awake only: no internet probe, no SDK
    });
  }

  // Null while no promotion is up, so callers check it before reading a widget.
  gb::CrossPromotionDialog* dialog() const {
    return manager->CPObbject ? manager->CPObbject->getComponent<gb::CrossPromotionDialog>() : nullptr;
  }
  // The ad analytics values sent, in order.
  static std::vector<std::string> adAnalysis() {
    std::vector<std::string> out;
    // Takes the value of the first parameter only. The check for an empty list comes before the
    // access, so an event without parameters is skipped.
    for (const auto& e : events())
      if (e.name == "Ads_Analysis" && !e.parameters.empty()) out.push_back(e.parameters[0].second);
    return out;
  }
  eng::PlatformSystem& platform() { return rt().system<eng::PlatformSystem>(); }

  // The scene owns these objects. The pointers are set by make() and refer to the latest scene it
  // built.
  gb::TessikAnalysisManager* analytics = nullptr;
  gb::CrossPromoManager* manager = nullptr;
  gb::AdController* ads = nullptr;

 private:
  // Builds the widget tree and wires each widget to its field on the dialog. The name strings
  // matter as much as the fields, since tests find buttons by path, such as //btn_Cross.
  static void buildPromotion(eng::SceneObject& root) {
    using eng::ui::Place;
    root.setName("TessikCrossPromotions");
    root.addComponent<eng::UiCanvas>()->sortOrder = 500;
    auto* d = root.addComponent<gb::CrossPromotionDialog>();
    auto* card = eng::ui::makePanel(&root, "crossPromoObj", Place::center({840, 540}), eng::Color::black());
    d->crossPromoObj = card->gameObject().getComponent<eng::UiRect>();
    d->crossPromoBG = eng::ui::makePanel(card, "crossPromoBG", Place::fill(), eng::Color::clear());
    d->img_BG =
        eng::ui::makePanel(card, "img_BG", Place::at({0, 0}, {0, 0}, {400, 400}), eng::Color::clear());
    // Not stored in a field of the dialog, so it can be reached only by its name under img_BG.
    eng::ui::makeText(d->img_BG.get(), "Caption", Place::fill(), "");
    d->img_Icon =
        eng::ui::makePanel(card, "img_Icon", Place::at({1, 0}, {0, 0}, {100, 100}), eng::Color::clear());
    d->txt_Title = eng::ui::makeText(card, "txt_Title", Place::at({1, 0}, {0, 100}, {300, 40}), "");
    d->txt_Discription =
        eng::ui::makeText(card, "txt_Discription", Place::at({1, 0}, {0, 150}, {300, 80}), "");
    d->btn_Get = eng::ui::makeButton(card, "btn_Get", Place::at({1, 1}, {0, 0}, {300, 70}), "GET");
    d->btn_Cross = eng::ui::makeButton(card, "btn_Cross", Place::at({1, 0}, {0, 0}, {60, 60}), "");
    // A child of the close button, so it fills the button and is shown or hidden along with it.
    d->crossImage = eng::ui::makePanel(d->btn_Cross.get(), "crossImage", Place::fill(), eng::Color::white());
    d->btn_cross_Menu =
        eng::ui::makeButton(card, "btn_cross_Menu", Place::at({1, 1}, {0, 0}, {300, 40}), "No");
    d->closeText = eng::ui::makeText(card, "closeText", Place::at({1, 0}, {-70, 0}, {100, 40}), "Close");
    auto* gift =
        eng::ui::makePanel(card, "giftIcon", Place::at({1, 0}, {-200, 0}, {50, 50}), eng::Color::white());
    // This field holds the scene object and not the panel component, hence the address of
    // gameObject().
    d->giftIcon = &gift->gameObject();
    d->rewardedTimer = eng::ui::makeText(card, "rewardedTimer", Place::at({1, 0}, {-140, 0}, {150, 40}), "");
    // Only the card starts inactive. The root with its canvas and dialog stays active, so the
    // dialog can run while its widgets are still hidden.
    card->gameObject().setActive(false);
  }
};

}  // namespace gbtest
