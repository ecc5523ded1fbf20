/*
 * Follows the promo video widget from clip to clip as time passes: which game it picks, when its
 * areas show and hide, what a click opens and how it ends. The fixture assembles the widget from
 * plain panels; the test then steers it through the list of installed packages, one click and the
 * clock.
 */
#include "game/ads/VideoAdWidget.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CrossPromoTestSupport.h"
#include "engine/ui/UiDriver.h"
#include "game/ads/InstalledPackages.h"

namespace gb {
namespace {

using Strings = std::vector<std::string>;

class VideoAdWidgetTest : public gbtest::CrossPromoTest {
 protected:
  // Each id serves as the app id and, with ".clip" added, as the clip name: {"b", 3} gives a 3 s
  // clip "b.clip" for the app "b". The areas and the button start inactive, so a test sees the
  // widget itself switch them on.
  VideoAdWidget* makeWidget(const std::vector<std::pair<std::string, float>>& clips) {
    eng::SceneObject* object = eng::SceneObject::create("VideoAdWidget");
    eng::ui::makeCanvas("Canvas", 0, object);
    auto* w = object->addComponent<VideoAdWidget>();
    w->videoplayer = object->addComponent<PromoVideoPlayer>();
    w->adAread =
        &eng::ui::makePanel(object, "adAread", eng::ui::Place::fill(), eng::Color::white())->gameObject();
    w->videoArea =
        &eng::ui::makePanel(object, "videoArea", eng::ui::Place::fill(), eng::Color::black())->gameObject();
    w->videoplayer->screen =
        eng::ui::makePanel(w->videoArea.get(), "screen", eng::ui::Place::fill(), eng::Color::clear());
    w->clickableButton = eng::ui::makeButton(object, "clickableButton", eng::ui::Place::fill(), "");
    for (eng::SceneObject* o : {w->adAread.get(), w->videoArea.get(), &w->clickableButton->gameObject()})
      o->setActive(false);
    for (const auto& [id, length] : clips)
      w->customAds.push_back(
          {PromoVideoClip{id + ".clip", length, AdPicture::of({0.3f, 0.3f, 0.3f, 1}, id)}, id, ""});
    return w;
  }
};

// A clip plays, the areas show 1 s in and hide when it ends, then the next game not installed is
// played; the button opens the store page of the game playing.
TEST_F(VideoAdWidgetTest, EachClipPlaysToItsEndThenTheNextGameNotInstalledPlays) {
  make({});
  InstalledPackages::packages = Strings{"a"};
  VideoAdWidget* w = makeWidget({{"a", 3}, {"b", 3}, {"c", 5}});
  step();
  EXPECT_EQ(w->appId, "b");
  EXPECT_TRUE(w->videoplayer->isPlaying());
  EXPECT_TRUE(w->clickableButton->gameObject().activeSelf());
  EXPECT_FALSE(w->videoArea->activeSelf());
  runFor(1.1);
  EXPECT_TRUE(w->adAread->activeSelf());
  EXPECT_TRUE(w->videoArea->activeSelf());
  ASSERT_TRUE(eng::ui::click("//clickableButton"));
  EXPECT_EQ(adAnalysis(), Strings{"CP_WIDGET"});
  EXPECT_EQ(platform().openedUrls, Strings{"market://details?id=b"});

  // After the first 1.1 s, 1.8 more make 2.9, just short of the 3 s clip; the next 0.2 cross its
  // end.
  runFor(1.8);
  EXPECT_EQ(w->appId, "b");
  runFor(0.2);
  EXPECT_EQ(w->appId, "c") << "the clip ended after 3 s";
  EXPECT_EQ(w->videoplayer->clip.name, "c.clip");
  EXPECT_FALSE(w->videoArea->activeSelf());
  // c began at about 3 s and lasts 5, so it still plays at 7.9 s and is over at 8.3 s.
  runFor(4.8);
  EXPECT_EQ(w->appId, "c");
  runFor(0.4);
  EXPECT_EQ(w->appId, "b") << "a is installed: the first game from the top that is not";

  InstalledPackages::packages = Strings{"a", "b", "c"};
  runFor(3.5);
  // Looked up by path, because w must not be used once the widget has removed itself.
  EXPECT_EQ(rt().world().findByPath("//VideoAdWidget"), nullptr)
      << "every game installed: the widget removed itself";
}

}  // namespace
}  // namespace gb
