#include "game/ads/AdWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CrossPromoTestSupport.h"
#include "engine/ui/UiDriver.h"
#include "game/ads/InstalledPackages.h"

namespace gb {
namespace {

using Strings = std::vector<std::string>;

class AdWidgetTest : public gbtest::CrossPromoTest {
 protected:
  // A picture widget in the scene; custom entries when given, else the manager's cards.
  AdWidget* makeWidget(std::vector<AdWidget::CustomAdWidget> custom = {}) {
    AdWidget* w = nullptr;
    eng::SceneObject* object = eng::SceneObject::create("AdWidget");
    eng::ui::makeCanvas("Canvas", 0, object);
    w = object->addComponent<AdWidget>();
    w->isCustomWidget = !custom.empty();
    w->customAds = std::move(custom);
    w->renderImage = eng::ui::makePanel(object, "renderImage", eng::ui::Place::fill(), eng::Color::clear());
    w->adLogo =
        eng::ui::makePanel(object, "adLogo", eng::ui::Place::at({0, 0}, {}, {40, 20}), eng::Color::white());
    w->downloadButton = eng::ui::makePanel(object, "downloadButton", eng::ui::Place::at({1, 1}, {}, {80, 30}),
                                           eng::Color::white());
    w->clickableButton = eng::ui::makeButton(object, "clickableButton", eng::ui::Place::fill(), "");
    for (eng::Component* c : std::vector<eng::Component*>{w->renderImage.get(), w->adLogo.get(),
                                                          w->downloadButton.get(), w->clickableButton.get()})
      c->gameObject().setActive(false);
    return w;
  }
  static std::vector<AdWidget::CustomAdWidget> entries(const Strings& ids) {
    std::vector<AdWidget::CustomAdWidget> out;
    for (const auto& id : ids) out.push_back({AdPicture::of({0.5f, 0.5f, 0.5f, 1}, id), id, "ios." + id});
    return out;
  }
};

// The pick, cycle after cycle: installed games are skipped for the first entry from the top that
// is not installed, the sequence goes on from there, and a widget with nothing left removes itself.
TEST_F(AdWidgetTest, PickSkipsInstalledGamesAndRemovesTheWidgetWhenNoneIsLeft) {
  const struct {
    Strings ids, installed;
    int start;
    Strings picks;  // "-" : the widget removed itself
  } cases[] = {
      {{"a", "b", "c"}, {}, 0, {"b", "c", "a"}},
      {{"a", "b", "c", "d"}, {"c"}, 1, {"a", "b", "a", "b"}},
      {{"a", "b"}, {"a", "b"}, 0, {"-"}},
      {{"a", "", "c"}, {"a", "c"}, 0, {"", "-"}},  // an entry without a package id is never skipped
  };
  for (const auto& c : cases) {
    restart();
    make({});
    InstalledPackages::packages = c.installed;
    AdWidget::customWidetSequence = c.start;
    AdWidget* w = makeWidget(entries(c.ids));
    Strings picks;
    for (size_t i = 0; i < c.picks.size(); ++i) {
      const bool ok = w->CreateNewAdWidget();
      picks.push_back(ok ? w->appId : "-");
      if (!ok) EXPECT_TRUE(w->gameObject().destroying());
    }
    EXPECT_EQ(picks, c.picks) << "case starting at " << c.start;
  }
}

TEST_F(AdWidgetTest, CardWidgetFollowsTheSharedCardIndexAndShowsThePromotionPicture) {
  make({gbtest::testCard("A", "a", {1, 0, 0, 1}), gbtest::testCard("B", "b", {0, 1, 0, 1}),
        gbtest::testCard("C", "c", {0, 0, 1, 1})});
  InstalledPackages::packages = Strings{"b"};
  CrossPromoManager::seq_CrossPromo = 1;
  AdWidget* w = makeWidget();
  step();  // start: the cards are taken from the manager, the first pick is made
  EXPECT_EQ(w->appId, "c");
  EXPECT_EQ(CrossPromoManager::seq_CrossPromo, 2);
  EXPECT_EQ(w->renderImage->color, (eng::Color{0, 0, 1, 1}));
  EXPECT_TRUE(w->CreateNewAdWidget());
  EXPECT_EQ(w->appId, "a");
  EXPECT_TRUE(w->CreateNewAdWidget());
  EXPECT_EQ(w->appId, "a") << "b is installed: the first game not installed again";

  InstalledPackages::packages = Strings{"a", "b", "c"};
  EXPECT_FALSE(w->CreateNewAdWidget());
  step();
  EXPECT_EQ(rt().world().findByPath("//AdWidget"), nullptr);
}

// One cycle in real time: button after 0.2 s, pictures 1 s later for 60 s, then the next pick.
TEST_F(AdWidgetTest, CycleShowsEachPromotionForAMinuteAndItsButtonOpensTheStorePage) {
  make({});
  AdWidget* w = makeWidget(entries({"a", "b"}));
  eng::Time::setTimeScale(0.0001f);
  step();
  EXPECT_EQ(w->appId, "b");
  EXPECT_FALSE(w->clickableButton->gameObject().activeSelf());
  runFor(0.3);
  EXPECT_TRUE(w->clickableButton->gameObject().activeSelf());
  EXPECT_FALSE(w->renderImage->gameObject().activeSelf());
  runFor(1.0);
  EXPECT_TRUE(w->renderImage->gameObject().activeSelf());
  EXPECT_TRUE(w->adLogo->gameObject().activeSelf());
  EXPECT_TRUE(w->downloadButton->gameObject().activeSelf());

  ASSERT_TRUE(eng::ui::click("//clickableButton"));
  EXPECT_EQ(adAnalysis(), Strings{"CP_WIDGET"});
  EXPECT_EQ(platform().openedUrls, Strings{"market://details?id=b"});

  runFor(59.8);
  EXPECT_EQ(w->appId, "b");
  runFor(0.3);
  EXPECT_EQ(w->appId, "a") << "the next cycle picked the next entry";
  EXPECT_FALSE(w->renderImage->gameObject().activeSelf());
}

}  // namespace
}  // namespace gb
